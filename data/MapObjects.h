#pragma once

#include "Map.h"
#include "rom/RomAddress.h"
#include "rom/RomImage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A map's events as its object data stores them, at the header's object
// pointer in the map's bank: the border block, then warps, signs and objects,
// each list a count byte followed by its records. Positions count 16 x 16
// pixel steps, two to a block side.

enum class TEventKind { Warp, Sign, Object };

// A warp's destination map that stands for the map the player came from.
constexpr uint8_t PreviousMapWarp = 255;

// Objects store their position 4 steps further right and down than the map
// shows it: one byte each, so they lie between -4 and 251 on the map.
constexpr int ObjectPositionBias = 4;

// Bits of an object's text byte that say what follows its 6 bytes.
constexpr uint8_t TrainerTextBit = 0x40; // trainer class and number
constexpr uint8_t ItemTextBit = 0x80;    // item id
constexpr uint8_t TextIdMask = 0x3F;

// 4 bytes: y, x, the destination's warp (counted from 0), destination map.
struct TWarp {
    uint8_t Y = 0;
    uint8_t X = 0;
    uint8_t DestWarp = 0;
    uint8_t DestMap = 0;
    int32_t PositionOffset = 0; // file offset of y; x follows

    bool operator==(const TWarp&) const = default;
};

// 3 bytes: y, x, text id.
struct TSign {
    uint8_t Y = 0;
    uint8_t X = 0;
    uint8_t Text = 0;
    int32_t PositionOffset = 0;

    bool operator==(const TSign&) const = default;
};

// 6 bytes: sprite, y + 4, x + 4, movement, range or direction, text byte;
// then trainer class and number when the text byte has bit 6, else the item
// when it has bit 7. With both bits set the game takes it for a trainer.
struct TMapObject {
    uint8_t Sprite = 0;
    int Y = 0; // as the map shows it: the stored byte - 4
    int X = 0;
    uint8_t Movement = 0;
    uint8_t Range = 0;
    uint8_t Text = 0;     // the text id, without the trainer and item bits
    uint8_t TextByte = 0; // as stored
    std::optional<uint8_t> TrainerClass;
    std::optional<uint8_t> TrainerNumber;
    std::optional<uint8_t> Item;
    int32_t PositionOffset = 0; // file offset of y + 4; x + 4 follows

    bool IsTrainer() const { return (TextByte & TrainerTextBit) != 0; }
    bool IsItem() const { return !IsTrainer() && (TextByte & ItemTextBit) != 0; }
    bool operator==(const TMapObject&) const = default;
};

struct TMapObjects {
    uint8_t MapIndex = 0;
    int32_t Offset = 0; // of the object data, its border block
    uint8_t BorderBlock = 0;
    std::vector<TWarp> Warps;
    std::vector<TSign> Signs;
    std::vector<TMapObject> Objects;
    // Set when the map has no directory entry, or its object data lies
    // outside the file or is cut short by its end; the lists then hold the
    // records read whole before it.
    std::optional<QString> Problem;
};

// Reads the object data of map mapIndex, whose header has been read. Never
// reads outside the image: what lies beyond its end is left out, and Problem
// says how much was read.
TMapObjects ReadMapObjects(RomImage& rom, const TMapDirectory& directory, uint8_t mapIndex,
                           const TMapHeader& header, TAddressing addressing = TAddressing::Game);

// Writes the two position bytes of event index of the given kind, and nothing
// else: y then x as the map shows them (objects store both + 4). Refuses, with
// the message for the user and the image unchanged, an event that does not
// exist, a position a byte cannot hold, and position bytes outside the image.
// Writing back an event's position as read leaves every byte as it was.
// EventPositionProblem gives the refusal alone, for an image of that size.
std::optional<QString> EventPositionProblem(int64_t imageSize, const TMapObjects& objects,
                                            TEventKind kind, int index, int x, int y);
std::optional<QString> WriteEventPosition(RomImage& rom, const TMapObjects& objects,
                                          TEventKind kind, int index, int x, int y);
