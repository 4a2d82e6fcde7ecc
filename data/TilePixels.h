#pragma once

#include "rom/RomImage.h"

#include <array>
#include <cstdint>

// A tile as the game stores it: 8 rows, top first, two bytes a row (the low
// bit plane, then the high one; bit 7 is the leftmost pixel), 16 bytes. Its
// pixels are shades 0..3 (low bit + 2 x high bit), 0 the lightest in every
// palette the game uses for maps.
constexpr int TileSide = 8;
constexpr int TileBytes = 16;
constexpr int TileShades = 4;

// The 64 shades of a tile, row-major: pixel (x, y) at 8 y + x.
using TTilePixels = std::array<uint8_t, TileSide * TileSide>;
using TTileData = std::array<uint8_t, TileBytes>;

TTilePixels TilePixelsOf(const TTileData& bytes);
// Shades above 3 keep their low two bits.
TTileData TileBytesOf(const TTilePixels& pixels);

// The tile's 16 bytes at offset; bytes the image cannot supply read as 0, as
// the tile sheet is decoded.
TTileData ReadTileData(RomImage& rom, int64_t offset);
