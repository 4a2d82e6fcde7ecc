// Tile graphics, colours, palettes and the blocks composed from them.

#include "data/MapLoad.h"
#include "data/Tileset.h"
#include "fixtures/MapFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

RomImage ImageOf(const TRomBuilder& rom) {
    RomImage image;
    image.Data() = rom.Bytes;
    return image;
}

TEST(Colours, Rgb15To24) {
    const struct {
        uint16_t value;
        TColor24 color;
    } cases[] = {
        {0x7FFF, 0x00FFFFFF}, {0x001F, 0x000000FF}, {0x03E0, 0x0000FF00}, {0x7C00, 0x00FF0000},
        {0x8000, 0x00000000}, {0x0421, 0x00080808}, {0xFFFF, 0x00FFFFFF}, {0x0003, 0x00000019},
        {0x000F, 0x0000007B}, {0x0010, 0x00000084}, {0x0015, 0x000000AD}, {0x02A0, 0x0000AD00},
        {0x4000, 0x00840000}, {0x3C00, 0x007B0000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorFromRgb15(c.value), c.color) << std::hex << c.value;
    // Every channel value rounds c * 255 / 31 to the nearest integer.
    for (unsigned c = 0; c < 32; ++c) {
        const auto c8 = TColor24(std::lround(c * 255.0 / 31.0));
        EXPECT_EQ(ColorFromRgb15(uint16_t(c | c << 5 | c << 10)), c8 | c8 << 8 | c8 << 16) << c;
    }
}

constexpr TPalette4 Distinct = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF};

TEST(Tiles, RowsDecodeToColourIndexes) {
    const struct {
        uint8_t lo, hi;
        std::array<int, 8> indexes;
    } rows[] = {
        {0x80, 0x00, {1, 0, 0, 0, 0, 0, 0, 0}},
        {0x00, 0x01, {0, 0, 0, 0, 0, 0, 0, 2}},
        {0xFF, 0xFF, {3, 3, 3, 3, 3, 3, 3, 3}},
        {0xC3, 0x5A, {1, 3, 0, 2, 2, 0, 3, 1}},
    };
    // Eight rows of one tile: row y takes case y % 4.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 8; ++y)
        bytes.insert(bytes.end(), {rows[y % 4].lo, rows[y % 4].hi});
    bytes.push_back(0x99);
    RomImage image;
    image.Data() = bytes;
    QImage target = NewBitmap(16, 16);
    DecodeTile(image, Distinct, target, 8, 4);
    EXPECT_EQ(image.Position, 16);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.pixel(8 + x, 4 + y), PixelFromColor(Distinct[rows[y % 4].indexes[x]]))
                << x << "," << y;
    EXPECT_EQ(target.pixel(7, 4), qRgb(255, 255, 255)); // outside the tile: untouched
    EXPECT_EQ(target.pixel(8, 3), qRgb(255, 255, 255));
}

// Tiles 16 and 95 are colour 3, all others colour 0; the target starts grey.
TEST(Tiles, SheetPlacesSixteenTilesToARow) {
    TRomBuilder rom(0x8000);
    rom.PutTilesetHeader(4, 1, 0x5000, 0x4100); // graphics at file 0x4100
    for (int t : {16, 95})
        rom.PutSolidTile(0x4100 + 16 * t, 3);
    rom.Put(0x4100 + 1536, {0xFF, 0xFF}); // the 97th tile is never read
    RomImage image = ImageOf(rom);
    TTilesetHeader header{};
    ReadTilesetHeader(image, 4, header);
    ASSERT_EQ(uint16_t(header.GraphicsPtr), 0x4100);

    QImage target(256, 96, BitmapFormat);
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    target.fill(grey);
    DrawTileGraphics(image, header, Distinct, target);
    EXPECT_EQ(image.Position, 0x4100 + 1536);
    const QRect tile16(0, 8, 8, 8), tile95(120, 40, 8, 8);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 256; ++x) {
            QRgb expected = grey;
            if (tile16.contains(x, y) || tile95.contains(x, y))
                expected = PixelFromColor(Distinct[3]);
            else if (x < 128 && y < 48)
                expected = PixelFromColor(Distinct[0]);
            ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Tiles, HeaderTableAndGraphicsPastTheEnd) {
    TRomBuilder rom(0xC7BE + 12 * 23 + 12);
    rom.PutTilesetHeader(23, 0x2C, 0x7654, 0x7FFE);
    RomImage image = ImageOf(rom);
    TTilesetHeader header{};
    ReadTilesetHeader(image, 23, header);
    EXPECT_EQ(header.Bank, 0x2C);
    EXPECT_EQ(uint16_t(header.BlocksetPtr), 0x7654);
    EXPECT_EQ(uint16_t(header.GraphicsPtr), 0x7FFE);

    // Header 24 lies beyond the image: nothing is read into it.
    TTilesetHeader beyond{};
    beyond.Bank = 0x77;
    ReadTilesetHeader(image, 24, beyond);
    EXPECT_EQ(beyond.Bank, 0x77);

    // Graphics whose 1536 bytes start three bytes before the end.
    const int64_t start = image.Size() - 3;
    const uint16_t graphics = uint16_t(0x4000 + start % 0x4000);
    rom.PutTilesetHeader(23, uint8_t(start / 0x4000), graphics, graphics);
    rom.Put(int32_t(rom.Bytes.size()) - 3, {0x80, 0x80, 0x00});
    image = ImageOf(rom);
    ReadTilesetHeader(image, 23, header);
    QImage target = NewBitmap(128, 48);
    DrawTileGraphics(image, header, Distinct, target);
    EXPECT_EQ(image.Position, image.Size());
    EXPECT_EQ(target.pixel(0, 0), PixelFromColor(Distinct[3]));
    EXPECT_EQ(target.pixel(1, 0), PixelFromColor(Distinct[0]));
}

TEST(Palettes, TableAndChoiceByMapNumber) {
    TRomBuilder rom(0x72660 + 96);
    for (int p = 0; p < 12; ++p)
        rom.PutPalette(p, {uint16_t(p), uint16_t(0x20 * p), uint16_t(0x400 * p), uint16_t(0x7FFF)});
    RomImage image = ImageOf(rom);
    TPaletteTable table;
    ReadPalettes(image, table);
    EXPECT_EQ(table.Colour(11, 2), 0x400 * 11);
    EXPECT_EQ(table.Colour(3, 1), 0x20 * 3);

    const struct {
        int map, palette;
    } cases[] = {{0, 1}, {1, 2}, {10, 11}, {11, 0}, {0x24, 0}, {248, 0}, {255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(PaletteNumberForMap(c.map), c.palette);
        const TPalette4 colours = PaletteColors(table, PaletteNumberForMap(c.map));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(colours[k], ColorFromRgb15(table.Colour(c.palette, k)));
    }

    // An image too short for the table supplies nothing.
    RomImage shortImage;
    shortImage.Data().assign(0x72660 + 3, 0x11);
    TPaletteTable kept;
    kept.Bytes.fill(0x22);
    ReadPalettes(shortImage, kept);
    EXPECT_EQ(kept.Bytes[0], 0x11);
    EXPECT_EQ(kept.Bytes[2], 0x11);
    EXPECT_EQ(kept.Bytes[3], 0x22);
}

// ---- Blocksets and block images ----

// StandardRom with numbered tiles (tile t shows t in base 4 along its top
// row) and these tilesets besides tileset 0:
//   1: bank 0, blockset 0x4000 -> offset 0 (refused)
//   2: bank 0, graphics 0x4000 -> offset 0 (refused)
//   3: twelve zero bytes (both offsets 0x4000, accepted)
//   17: tileset 0's graphics, its own blockset at file 0x6000
//   40: blockset in the image's last 16 bytes
constexpr int32_t Blockset17 = 0x6000;

TRomBuilder BlocksRom() {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);
    rom.PutTilesetHeader(1, 0, 0x4000, 0x4100);
    rom.PutTilesetHeader(2, 0, 0x4100, 0x4000);
    rom.Put(0xC7BE + 12 * 3, std::vector<uint8_t>(12, 0));
    rom.PutTilesetHeader(17, 1, 0x6000, 0x4000);
    std::array<uint8_t, 16> fold{}, mid{}, low{}, last{};
    for (int i = 0; i < 16; ++i) {
        fold[i] = uint8_t(i);
        mid[i] = uint8_t(0x60 + 6 * i); // 0x60 .. 0xBA
        low[i] = uint8_t(0xC0 + 4 * i); // 0xC0 .. 0xFC
        last[i] = 0x5F;
    }
    mid[15] = 0xBF, low[15] = 0xFF;
    rom.PutBlock(Blockset17, 0, fold);
    rom.PutBlock(Blockset17, 1, mid);
    rom.PutBlock(Blockset17, 2, low);
    rom.PutBlock(Blockset17, 3, last);
    for (int b = 4; b < 129; ++b) {
        std::array<uint8_t, 16> tiles;
        tiles.fill(uint8_t(95 - b % 96));
        rom.PutBlock(Blockset17, b, tiles);
    }
    // Tileset 40 lives in the last bank: tileset 0's tiles at its start,
    // its blockset in the image's last 16 bytes.
    const int32_t end = int32_t(rom.Bytes.size());
    const uint8_t lastBank = uint8_t(end / 0x4000 - 1);
    rom.PutTilesetHeader(40, lastBank, 0x7FF0, 0x4000);
    rom.Put(lastBank * 0x4000,
            std::vector<uint8_t>(rom.Bytes.begin() + 0x4000, rom.Bytes.begin() + 0x4000 + 1536));
    rom.Put(end - 16, std::vector<uint8_t>(16, 0x01));
    return rom;
}

struct Blocks : ::testing::Test {
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(BlocksRom());
    void Load(uint8_t n) {
        const std::optional<TMessage> refused = LoadTileset(*doc, n);
        ASSERT_FALSE(refused) << refused->Text.toStdString();
    }

    QImage Cell(const QImage& image, int col, int row) const {
        return image.copy(8 * col, 8 * row, 8, 8);
    }
};

TEST_F(Blocks, BadHeaderIsRefusedAndChangesNothing) {
    for (uint8_t n : {1, 2}) {
        SCOPED_TRACE(int(n));
        const QImage sheet = doc->TileSheet.copy();
        std::vector<QImage> blocks;
        for (int b = 0; b <= 128; ++b)
            blocks.push_back(doc->BlockImages[b].copy());

        const std::optional<TMessage> refused = LoadTileset(*doc, n);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Kind, TMessage::Error);
        EXPECT_EQ(refused->Text, "Tileset information in rom seem to be corrupted. Loading will be "
                                 "cancelled.");
        EXPECT_EQ(doc->BlocksetOffset, StandardBlocksetOffset);
        EXPECT_EQ(doc->BlockCount, 128);
        EXPECT_EQ(doc->CurrentTileset, 0);
        EXPECT_EQ(doc->TileSheet, sheet);
        for (int b = 0; b <= 128; ++b)
            ASSERT_EQ(doc->BlockImages[b], blocks[size_t(b)]) << b;
    }
}

TEST_F(Blocks, TwelveZeroBytesPass) {
    Load(3);
    EXPECT_EQ(doc->BlocksetOffset, 0x4000);
    EXPECT_EQ(doc->CurrentTileset, 3);
}

TEST_F(Blocks, BlocksAreFoldedFromTheSheet) {
    Load(17);
    EXPECT_EQ(doc->BlocksetOffset, Blockset17);
    const QImage& sheet = doc->TileSheet;
    ASSERT_EQ(sheet.size(), QSize(256, 96));

    // Block 0 holds tiles 0..15: 0..3 across its top row, 4..7 the next...
    std::vector<QImage> cells;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int t = 4 * r + c;
            const QImage cell = Cell(doc->BlockImages[0], c, r);
            EXPECT_EQ(cell, Cell(sheet, t & 0x0F, t >> 4)) << t;
            cells.push_back(cell);
        }
    }
    for (size_t i = 1; i < cells.size(); ++i) // the tiles really are distinct
        EXPECT_NE(cells[i], cells[i - 1]) << i;

    // Block 3 is the tileset's last tile, 0x5F, at (120, 40) of the sheet.
    const QImage tile95 = sheet.copy(120, 40, 8, 8);
    EXPECT_NE(tile95.pixel(0, 7), qRgb(255, 255, 255));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(doc->BlockImages[3], c, r), tile95);

    // 0x60..0xBF address the sheet's empty rows, 0xC0..0xFF lie below it.
    QImage white = NewBitmap(32, 32);
    EXPECT_EQ(doc->BlockImages[1], white);
    EXPECT_EQ(doc->BlockImages[2], white);
    EXPECT_EQ(sheet.copy(0, 48, 256, 48), NewBitmap(256, 48));
    EXPECT_EQ(sheet.copy(128, 0, 128, 48), NewBitmap(128, 48));
}

TEST_F(Blocks, ImagesForBlocksZeroTo128Only) {
    Load(17);
    EXPECT_EQ(doc->BlockCount, 128);
    for (int b = 0; b <= 128; ++b)
        ASSERT_EQ(doc->BlockImages[b].size(), QSize(32, 32)) << b;
    for (int b = 129; b < 256; ++b)
        ASSERT_TRUE(doc->BlockImages[b].isNull()) << b;
    // Block 128 is composed although the palette lists only 0..127.
    EXPECT_EQ(Cell(doc->BlockImages[128], 0, 0), Cell(doc->TileSheet, 63 & 0x0F, 63 >> 4));
}

TEST_F(Blocks, ASecondLoadReusesTheBitmaps) {
    std::array<const uchar*, 129> bits{};
    for (int b = 0; b <= 128; ++b)
        bits[size_t(b)] = doc->BlockImages[b].constBits();
    const QImage before = doc->BlockImages[0].copy();
    Load(17);
    EXPECT_NE(doc->BlockImages[0], before); // redrawn in place
    for (int b = 0; b <= 128; ++b)
        ASSERT_EQ(doc->BlockImages[b].constBits(), bits[size_t(b)]) << b;
    EXPECT_EQ(doc->CurrentTileset, 17);
}

TEST_F(Blocks, BlocksetRunningPastTheEndReadsWhatThereIs) {
    Load(40);
    EXPECT_EQ(doc->Rom->Position, doc->Rom->Size());
    // Block 0 comes from the last 16 bytes (tile 1 throughout); the rest read
    // nothing and show tile 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(Cell(doc->BlockImages[0], c, r), Cell(doc->TileSheet, 1, 0));
            EXPECT_EQ(Cell(doc->BlockImages[128], c, r), Cell(doc->TileSheet, 0, 0));
        }
}

// A tileset header that lies partly or wholly beyond a short image.
TEST(BlocksShortImage, TilesetHeaderPastTheEnd) {
    TRomBuilder rom = StandardRom();
    rom.Bytes.resize(0xC7BE + 12 * 200 + 2);
    const auto doc = DocumentOf(rom); // map 0's data lie beyond the cut
    for (uint8_t n : {200, 255}) {
        SCOPED_TRACE(int(n));
        EXPECT_FALSE(LoadTileset(*doc, n));
        EXPECT_EQ(doc->CurrentTileset, n);
        EXPECT_EQ(doc->BlockImages[128].size(), QSize(32, 32));
    }
}

// A block's definition read and written at its offset: bytes past the end
// read as zero, and a definition the image cannot hold whole is refused
// whole, without a byte written or the image grown.
TEST(BlockDefinitions, ReadAndWriteWithinTheImageOnly) {
    const int64_t size = 0x100;
    TBlockDefinition definition{};
    for (int i = 0; i < 16; ++i)
        definition[size_t(i)] = uint8_t(0xA0 + i);
    const struct {
        int32_t offset;
        int readable; // bytes of the definition inside the image
        bool written;
    } cases[] = {
        {0x40, 16, true},  {0xF0, 16, true},  {0xF8, 8, false},
        {0x100, 0, false}, {0x200, 0, false}, {-4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        RomImage rom;
        rom.Data().assign(size_t(size), 0x11);
        const std::vector<uint8_t> before = rom.Data();
        const TBlockDefinition read = ReadBlockDefinition(rom, c.offset);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(read[size_t(i)], i < c.readable ? 0x11 : 0) << i;
        const std::optional<QString> refused = WriteBlockDefinition(rom, c.offset, definition);
        EXPECT_EQ(!refused, c.written);
        EXPECT_EQ(rom.Size(), size);
        if (c.written) {
            EXPECT_EQ(ReadBlockDefinition(rom, c.offset), definition);
            EXPECT_TRUE(
                std::equal(rom.Data().begin(), rom.Data().begin() + c.offset, before.begin()));
        } else {
            EXPECT_EQ(rom.Data(), before);
            EXPECT_TRUE(refused->contains("past the end of the file"));
        }
    }
}

} // namespace
