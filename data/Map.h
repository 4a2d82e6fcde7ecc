#pragma once

#include "rom/RomAddress.h"
#include "rom/RomImage.h"
#include "rom/RomLocations.h"

#include <array>
#include <cstdint>

// Connection directions, always handled in this order (flag bits 3, 2, 1, 0).
enum TDirection { North = 0, South = 1, West = 2, East = 3 };
constexpr int DirectionCount = 4;
constexpr uint8_t DirectionFlag(int direction) { return uint8_t(8 >> direction); }

#pragma pack(push, 1)
// One map connection, 11 bytes as stored.
struct TMapConnection {
    uint8_t MapIndex;
    uint16_t StripSourcePtr; // into the connected map's block array (same bank)
    uint16_t StripDestPtr;   // into the block buffer at 0xC6E8
    uint8_t StripLength;
    uint8_t Unused[5];
};
#pragma pack(pop)
static_assert(sizeof(TMapConnection) == 11);

// The variable-length stored header turned into fixed slots, plus the border
// block taken from the first byte of the object data.
struct TMapHeader {
    uint8_t TilesetNumber = 0;
    uint8_t Height = 0;
    uint8_t Width = 0;
    uint16_t DataPtr = 0;
    uint16_t TextPtr = 0;
    uint16_t OtherPtr = 0;
    uint8_t ConnectionFlags = 0;
    std::array<TMapConnection, DirectionCount> Connections{};
    uint16_t ObjectPtr = 0;
    uint8_t BorderBlock = 0;

    bool HasConnection(int direction) const {
        return (ConnectionFlags & DirectionFlag(direction)) != 0;
    }
};

// The game's map directory: bank and header pointer of maps 0..248.
struct TMapDirectory {
    std::array<uint8_t, RomLocations::MapDirectoryEntries> MapBankTable{};
    std::array<uint16_t, RomLocations::MapDirectoryEntries> MapPointerTable{};

    bool HasEntry(int mapIndex) const {
        return mapIndex >= 0 && mapIndex < RomLocations::MapDirectoryEntries;
    }
    // Maps 249..255 have no entry; their bank reads as 0.
    uint8_t Bank(int mapIndex) const { return HasEntry(mapIndex) ? MapBankTable[mapIndex] : 0; }
};

void ReadMapPointers(RomImage& rom, TMapDirectory& directory);

// Reads header i and its border block. A map without a directory entry
// (249..255) yields an all-zero header, which the map loader refuses.
TMapHeader ReadMapHeader(RomImage& rom, const TMapDirectory& directory, uint8_t mapIndex,
                         TAddressing addressing = TAddressing::Game);
