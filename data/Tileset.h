#pragma once

#include "rom/RomAddress.h"
#include "rom/RomImage.h"
#include "rom/RomLocations.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Every bitmap of the editor is 24-bit colour held as QImage::Format_RGB32:
// the raster engine copies RGB32 onto a widget's backing store without any
// conversion, which makes it the fastest format to draw blocks from.
constexpr QImage::Format BitmapFormat = QImage::Format_RGB32;

// A new bitmap of the editor's format, white.
QImage NewBitmap(int width, int height);

#pragma pack(push, 1)
// 12 bytes as stored at 0xC7BE + 12 * n; only the first five are used.
struct TTilesetHeader {
    uint8_t Bank;
    uint16_t BlocksetPtr;
    uint16_t GraphicsPtr;
    uint8_t Unused[7];
};
#pragma pack(pop)
static_assert(sizeof(TTilesetHeader) == 12);

void ReadTilesetHeader(RomImage& rom, uint8_t index, TTilesetHeader& header);

// Colours are $00BBGGRR: red in the lowest byte.
using TColor24 = uint32_t;
using TPalette4 = std::array<TColor24, 4>;

// The four tile colours in force before any map has been loaded.
constexpr TPalette4 InitialTilePalette4 = {0x00F8E8F8, 0x0058E0A8, 0x00F8D0A0, 0x00101018};

// Game 15-bit colour (bits 0-4 red, 5-9 green, 10-14 blue) to $00BBGGRR.
TColor24 ColorFromRgb15(uint16_t value);

// $00BBGGRR to the pixel value of an RGB32 bitmap.
inline QRgb PixelFromColor(TColor24 color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The twelve four-colour palettes, 96 bytes as stored at 0x72660.
struct TPaletteTable {
    std::array<uint8_t, RomLocations::PaletteTableSize> Bytes{};
    uint16_t Colour(int palette, int k) const {
        return uint16_t(Bytes[8 * palette + 2 * k] | (Bytes[8 * palette + 2 * k + 1] << 8));
    }
};

void ReadPalettes(RomImage& rom, TPaletteTable& table);

// Maps 0..10 (the towns) have palettes 1..11 of their own; all others use 0.
int PaletteNumberForMap(int mapIndex);
TPalette4 PaletteColors(const TPaletteTable& table, int paletteNumber);

// Reads the next 16 bytes (one 2bpp tile) and sets the 8x8 pixels of target
// whose top-left corner is (x, y).
void DecodeTile(RomImage& rom, const TPalette4& palette, QImage& target, int x, int y);

// Decodes the 96 tiles of a tileset, 16 to a row, into the top-left 128x48 of
// target; the rest of target is left as it is.
void DrawTileGraphics(RomImage& rom, const TTilesetHeader& header, const TPalette4& palette,
                      QImage& target, TAddressing addressing = TAddressing::Game);

// A block's definition: its 16 tile numbers, row-major 4x4, as the blockset
// stores them at blockset + 16 * block.
using TBlockDefinition = std::array<uint8_t, 16>;

// Reads the definition at offset; bytes past the end of the image read as 0.
TBlockDefinition ReadBlockDefinition(RomImage& rom, int32_t offset);

// Whether a whole definition fits at offset: nothing, or the message the
// user must see when it would run past the end of the image.
std::optional<QString> BlockDefinitionRoom(const RomImage& rom, int32_t offset);

// Writes the definition at offset. One that would run past the end of the
// image (or lies before its start) is refused whole, with the message the user
// must see: a block the file cannot hold is never half written.
std::optional<QString> WriteBlockDefinition(RomImage& rom, int32_t offset,
                                            const TBlockDefinition& definition);

// Composes a 32x32 block from 16 tile numbers (row-major 4x4). Tile t is the
// sheet cell at column t & 0x0F, row t >> 4; cells below the sheet are white.
void ComposeBlock(const QImage& tileSheet, const uint8_t definition[16], QImage& block);
