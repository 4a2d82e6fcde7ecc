#pragma once

#include "Tileset.h"
#include "rom/RomAddress.h"
#include "rom/RomImage.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// The overworld sprite table: per sprite id from 1 up, 4 bytes (16-bit
// pointer, size of the sprite's tiles in bytes, bank). The game keeps no
// count of its entries; it has 72.
constexpr int32_t SpriteTableOffset = 0x17B27;
constexpr int SpriteTableEntrySize = 4;
constexpr int SpriteCount = 0x48;

// The first frame, the character standing and facing down, is the sprite's
// first four tiles: top-left, top-right, bottom-left, bottom-right.
constexpr int SpriteFrameSize = 16;
constexpr int SpriteFrameBytes = 4 * 16;

// One entry of the sprite table and where its tiles lie in the file.
struct TSpriteEntry {
    uint16_t Pointer = 0;
    uint8_t Size = 0;
    uint8_t Bank = 0;
    int32_t Offset = 0; // of the tiles, through the entry's bank
};

struct TSpriteFrame {
    TSpriteEntry Entry;             // as far as it could be read
    QImage Image;                   // 16 x 16 ARGB32; null when Problem is set
    std::optional<QString> Problem; // why the frame cannot be shown
};

// Sprite id's first frame: colour 0 fully transparent, colours 1..3 those of
// palette. Refused with a message, reading nothing outside the image, when
// the id lies outside the table, its entry or the frame's 64 bytes lie
// outside the image, or the entry's size is less than the frame's 64 bytes.
TSpriteFrame ReadSpriteFrame(RomImage& rom, uint8_t sprite, const TPalette4& palette,
                             TAddressing addressing = TAddressing::Game);
