/*
 * Turns tile data from the ROM image into RGB32 bitmaps, and reads and writes block definitions. A
 * tileset's header gives the bank and pointer of its graphics, the palette table gives four
 * colours, and DrawTileGraphics combines them into a tile sheet from which ComposeBlock copies
 * cells without touching the image again. The functions that use the image share its Position:
 * each sets it before reading or writing, except DecodeTile, which goes on from where the last
 * read stopped.
 */
#include "Tileset.h"

#include <algorithm>
#include <cstring>

QImage NewBitmap(int width, int height) {
    QImage image(width, height, BitmapFormat);
    // QImage leaves the pixels of a new image uninitialised, so they must be filled before
    // anything reads them.
    image.fill(Qt::white);
    return image;
}

void ReadTilesetHeader(RomImage& rom, uint8_t index, TTilesetHeader& header) {
    // Tileset 2, for example, has its header at 0xC7BE + 24 = 0xC7D6. The bytes go straight into
    // the packed struct, so its layout must stay that of the file.
    rom.Position = RomLocations::TilesetHeaders + RomLocations::TilesetHeaderSize * index;
    rom.Read(&header, sizeof header);
}

TColor24 ColorFromRgb15(uint16_t value) {
    // Adding 15, half of 31 rounded down, turns the truncating division into rounding: 16 gives
    // 4095 / 31 = 132, where 4080 / 31 would give 131.
    const auto scale = [](unsigned c5) { return (c5 * 255 + 15) / 31; }; // nearest, no ties
    const unsigned r = scale(value & 0x1F);
    const unsigned g = scale((value >> 5) & 0x1F);
    const unsigned b = scale((value >> 10) & 0x1F);
    return r + 256 * g + 65536 * b;
}

void ReadPalettes(RomImage& rom, TPaletteTable& table) {
    rom.Position = RomLocations::PaletteTable;
    rom.Read(table.Bytes.data(), RomLocations::PaletteTableSize);
}

int PaletteNumberForMap(int mapIndex) { return mapIndex <= 10 ? mapIndex + 1 : 0; }

// paletteNumber must be 0 to 11: Colour indexes the 96 bytes without a check.
TPalette4 PaletteColors(const TPaletteTable& table, int paletteNumber) {
    TPalette4 colors{};
    for (int k = 0; k < 4; ++k)
        colors[k] = ColorFromRgb15(table.Colour(paletteNumber, k));
    return colors;
}

// The whole 8x8 cell must lie inside target, which must have 32-bit pixels: they are written
// through raw pointers.
void DecodeTile(RomImage& rom, const TPalette4& palette, QImage& target, int x, int y) {
    QRgb pixels[4];
    for (int k = 0; k < 4; ++k)
        pixels[k] = PixelFromColor(palette[k]);
    // Bytes the image cannot supply are taken as zero.
    uint8_t data[16] = {};
    rom.Read(data, sizeof data);
    const qsizetype stride = target.bytesPerLine();
    uchar* first = target.bits() + y * stride; // one check for sharing per tile
    for (int row = 0; row < 8; ++row) {
        // Each row is two bytes, the low bits of its eight pixels and then the high bits, with the
        // leftmost pixel in bit 7. With lo = 0x80 and hi = 0x80 the first pixel is 1 + 2 = colour
        // 3 and the others colour 0.
        const uint8_t lo = data[2 * row], hi = data[2 * row + 1];
        auto* line = reinterpret_cast<QRgb*>(first + row * stride) + x;
        for (int col = 0; col < 8; ++col) {
            const int b = 7 - col;
            line[col] = pixels[((lo >> b) & 1) + 2 * ((hi >> b) & 1)];
        }
    }
}

void DrawTileGraphics(RomImage& rom, const TTilesetHeader& header, const TPalette4& palette,
                      QImage& target, TAddressing addressing) {
    // Set once for all 96 tiles, which are stored one behind another. Nothing in the loop may move
    // the position. Tile 17 lands at (8, 8).
    rom.Position = RomAddress(addressing, header.Bank, header.GraphicsPtr);
    for (int i = 0; i < 96; ++i)
        DecodeTile(rom, palette, target, 8 * (i % 16), 8 * (i / 16));
}

// block must be at least 32x32 and tileSheet at least 128 pixels wide, both with 32-bit pixels. On
// a sheet 48 high, tile 0x5F is the last cell, at (120, 40); tile 0x60 starts at row 48 and comes
// out white.
void ComposeBlock(const QImage& tileSheet, const uint8_t definition[16], QImage& block) {
    static const QRgb white[8] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                  0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // The lines are addressed from the first one: scanLine() on a writable
    // image checks for sharing on every call, bits() once for the block.
    uchar* out = block.bits();
    const qsizetype outStride = block.bytesPerLine();
    const uchar* sheet = tileSheet.constBits();
    const qsizetype sheetStride = tileSheet.bytesPerLine();
    const int sheetHeight = tileSheet.height();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const uint8_t t = definition[4 * r + c];
            const int sx = 8 * (t & 0x0F), sy = 8 * (t >> 4);
            uchar* to = out + 8 * r * outStride + 8 * c * sizeof(QRgb);
            if (sy + 8 <= sheetHeight) {
                // The usual case: the whole tile lies on the sheet.
                const uchar* from = sheet + sy * sheetStride + sx * sizeof(QRgb);
                for (int row = 0; row < 8; ++row)
                    std::memcpy(to + row * outStride, from + row * sheetStride, sizeof white);
                continue;
            }
            // Decided row by row, so a sheet whose height is no multiple of 8 still gives the rows
            // it has.
            for (int row = 0; row < 8; ++row) {
                const void* from = sy + row < sheetHeight
                                       ? static_cast<const void*>(sheet + (sy + row) * sheetStride +
                                                                  sx * sizeof(QRgb))
                                       : static_cast<const void*>(white);
                std::memcpy(to + row * outStride, from, sizeof white);
            }
        }
    }
}

TBlockDefinition ReadBlockDefinition(RomImage& rom, int32_t offset) {
    TBlockDefinition definition{};
    rom.Position = offset;
    rom.Read(definition.data(), int64_t(definition.size()));
    return definition;
}

std::optional<QString> BlockDefinitionRoom(const RomImage& rom, int32_t offset) {
    // A file of 20 bytes takes offsets 0 to 4. With a bare sizeof the subtraction would be
    // unsigned and wrap round for a file shorter than 16 bytes.
    if (offset < 0 || offset > rom.Size() - int64_t(sizeof(TBlockDefinition)))
        return QStringLiteral("The block's definition at $%1 would run past the end of the file "
                              "(%2 bytes long): it was not written.")
            .arg(QString::number(offset, 16).toUpper())
            .arg(rom.Size());
    return std::nullopt;
}

std::optional<QString> WriteBlockDefinition(RomImage& rom, int32_t offset,
                                            const TBlockDefinition& definition) {
    // Checked before the position moves, so a refusal leaves the image as it was.
    if (auto refused = BlockDefinitionRoom(rom, offset))
        return refused;
    rom.Position = offset;
    rom.Write(definition.data(), int64_t(definition.size()));
    return std::nullopt;
}
