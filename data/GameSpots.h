#pragma once

#include "RomSpace.h"

#include <QString>

#include <cstdint>
#include <vector>

// The spots of bank 1 that place the player after special warps: 6 bytes
// each, the block buffer pointer for the map's width, y and x, then y & 1 and
// x & 1 (see WarpArrival.h).
//  - the dungeon warp list at $63BF: (map, warp number) pairs ended by $FF,
//    and one spot per entry at $63D8, in the same order;
//  - the new-game, two trade-centre and two colosseum spots at $6420, 8 bytes
//    each: map, the spot, a tileset byte;
//  - the fly spots: the list at $6448 of (map, 0, pointer to a spot in bank
//    1), ended by $FF.
namespace SpotLocations {
constexpr int32_t DungeonWarps = 0x63BF;
constexpr int32_t DungeonSpots = 0x63D8;
constexpr int DungeonWarpsMax = (DungeonSpots - DungeonWarps - 1) / 2;
constexpr int32_t StartSpots = 0x6420; // new game, trade centre x 2, colosseum x 2
constexpr int StartSpotCount = 5;
constexpr int StartSpotSize = 8;
constexpr int32_t FlyList = 0x6448;
constexpr int FlyListMax = 13;
constexpr uint8_t ListEnd = 0xFF;
} // namespace SpotLocations

enum class TSpotKind { DungeonWarp, NewGame, TradeCentre, Colosseum, Fly };

struct TSpecialSpot {
    TSpotKind Kind = TSpotKind::Fly;
    int Index = 0; // in its list, from 0
    uint8_t Map = 0;
    int Warp = -1;       // a dungeon warp's warp number
    int32_t Offset = 0;  // of the 6-byte spot
    int32_t EntryAt = 0; // of the list entry naming the map
    uint16_t Pointer = 0;
    uint8_t Y = 0, X = 0;

    // The spot's pointer is the one the game computes from its y and x for
    // a map this wide.
    bool FitsWidth(int width) const;
    // "the fly spot", "dungeon warp 1's spot", "the new-game spot", ...
    QString Name() const;
};

// Every spot the image holds at the game's places, whose bytes lie in the
// image; a list without its closing $FF where it must end is not read.
std::vector<TSpecialSpot> ReadSpecialSpots(const std::vector<uint8_t>& image);
