// Overworld sprites: the table entry of a sprite id and its first 16 x 16
// frame, bounded by the table and the file.

#include "data/Sprites.h"
#include "fixtures/Bytes.h"
#include "testkit/RomBuilder.h"

#include <gtest/gtest.h>

namespace {

// Four different values, so a wrongly decoded index shows as a wrong pixel. The first must not
// appear in a frame, where index 0 is transparent.
constexpr TPalette4 Colours = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF};

using TTiles = std::array<TRomBuilder::TTileRows, 4>;

// Tile t's pixel (x, y) has colour index (x + 2y + t) % 4: every tile and
// every quadrant of the frame differs from the others.
TTiles PatternTiles() {
    TTiles tiles{};
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tiles[size_t(t)][size_t(y)][size_t(x)] = uint8_t((x + 2 * y + t) % 4);
    return tiles;
}

// The frame of a walking sprite (192 bytes: 12 tiles), its fifth tile solid
// colour 3: only the first four make the frame, in reading order.
TEST(Sprites, FirstFrameIsDecodedWithColourZeroTransparent) {
    TRomBuilder rom = StandardRom();
    const int32_t at = rom.PutSprite(3, 5, 0x4000, 0xC0, PatternTiles());
    // Bank 5 begins at 5 * 0x4000 = 0x14000, and pointer 0x4000 is the first address of a
    // switchable bank, so it adds nothing.
    ASSERT_EQ(at, 0x14000);
    // Four tiles of 16 bytes come first; a decoder that strayed past them would bring this tile's
    // colour into the frame.
    rom.PutSolidTile(at + 64, 3);
    RomImage image = ImageOf(rom);

    const TSpriteFrame frame = ReadSpriteFrame(image, 3, Colours);
    ASSERT_FALSE(frame.Problem) << frame.Problem->toStdString();
    EXPECT_EQ(frame.Entry.Pointer, 0x4000);
    EXPECT_EQ(frame.Entry.Size, 0xC0);
    EXPECT_EQ(frame.Entry.Bank, 5);
    EXPECT_EQ(frame.Entry.Offset, 0x14000);
    ASSERT_EQ(frame.Image.size(), QSize(16, 16));
    EXPECT_EQ(frame.Image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The quadrant picks the tile and the remainders the pixel in it. Frame pixel (10, 3)
            // is pixel (2, 3) of tile 1: (2 + 6 + 1) % 4 = 1, so Colours[1].
            const int t = 2 * (y / 8) + x / 8;
            const int index = (x % 8 + 2 * (y % 8) + t) % 4;
            const QRgb expected =
                index == 0 ? qRgba(0, 0, 0, 0) : PixelFromColor(Colours[size_t(index)]);
            EXPECT_EQ(frame.Image.pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(image.Data() == rom.Bytes);
}

TEST(Sprites, IdsOutsideTheTableAreRefused) {
    TRomBuilder rom = StandardRom();
    // Entries beyond the table are filled in too, so 73 and 255 must be refused for their number,
    // not for unusable bytes behind them. Ids count from 1, so 0 has no entry to fill.
    for (int id : {0, 1, SpriteCount, SpriteCount + 1, 255})
        if (id > 0 && id < 256)
            rom.PutSprite(id, 5, uint16_t(0x4000 + 64 * (id % 8)), 64, PatternTiles());
    RomImage image = ImageOf(rom);
    for (int id : {1, SpriteCount})
        EXPECT_FALSE(ReadSpriteFrame(image, uint8_t(id), Colours).Problem) << id;
    for (int id : {0, SpriteCount + 1, 255}) {
        SCOPED_TRACE(id);
        const TSpriteFrame frame = ReadSpriteFrame(image, uint8_t(id), Colours);
        EXPECT_EQ(frame.Problem, QStringLiteral("Sprite %1 is not in the sprite table, which "
                                                "holds sprites 1 to 72.")
                                     .arg(id));
        EXPECT_TRUE(frame.Image.isNull());
    }
}

TEST(Sprites, EntriesLeadingOutsideTheFileAreRefused) {
    // Entries take four bytes, so sprite 5's is at 0x17B27 + 4 * 4 = 0x17B37. The last two bank
    // $1F cases straddle the limit: pointer $7FC1 gives 0x7FFC1, whose 64 bytes end one past
    // 0x80000, while $7FC0 ends exactly there and is read. The Beta case needs a lower bound as
    // well, its offset being negative.
    const struct {
        const char* name;
        uint8_t bank;
        uint16_t pointer;
        uint8_t size;
        size_t imageSize;       // 0: the whole ROM
        TAddressing addressing; // how the entry's pointer becomes an offset
        const char* problem;    // nullptr: the frame is read
    } cases[] = {
        {"entry cut by the end", 5, 0x4000, 64, 0x17B27 + 4 * 4 + 3, TAddressing::Game,
         "The entry of sprite 5 in the sprite table lies past the end of the file (offset "
         "$17B37)."},
        {"tiles past the end", 0x7F, 0x4000, 64, 0, TAddressing::Game,
         "The tiles of sprite 5 lie outside the file (pointer $4000 in bank $7F, offset "
         "$1FC000)."},
        {"tiles cut by the end", 0x1F, 0x7FC1, 64, 0, TAddressing::Game,
         "The tiles of sprite 5 lie outside the file (pointer $7FC1 in bank $1F, offset "
         "$7FFC1)."},
        {"tiles before the start", 0, 0x0000, 64, 0, TAddressing::Beta,
         "The tiles of sprite 5 lie outside the file (pointer $0 in bank $0, offset -$4000)."},
        {"fewer bytes than a frame", 5, 0x4000, 63, 0, TAddressing::Game,
         "Sprite 5 has 63 bytes of tiles, fewer than the 64 of its first frame."},
        {"frame ending at the end", 0x1F, 0x7FC0, 64, 0, TAddressing::Game, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRomBuilder rom = StandardRom();
        rom.PutSpriteEntry(5, c.bank, c.pointer, c.size);
        // The last 64 bytes of the file.
        ASSERT_EQ(rom.PutSprite(6, 0x1F, 0x7FC0, 64, PatternTiles()) + 64, 0x80000);
        // The file is cut only now, with both entries already written, so in the first case sprite
        // 5 keeps three of its entry's four bytes.
        RomImage image = ImageOf(rom, c.imageSize);
        // Copied from the image and not from rom.Bytes, which is longer when the case cuts the
        // file.
        const std::vector<uint8_t> before = image.Data();
        const TSpriteFrame frame = ReadSpriteFrame(image, 5, Colours, c.addressing);
        if (c.problem) {
            EXPECT_EQ(frame.Problem, QLatin1String(c.problem));
            EXPECT_TRUE(frame.Image.isNull());
        } else {
            EXPECT_FALSE(frame.Problem);
            // Here entries 5 and 6 point at the same last 64 bytes, so sprite 6 supplies the
            // expected picture.
            EXPECT_EQ(frame.Image, ReadSpriteFrame(image, 6, Colours).Image);
        }
        EXPECT_TRUE(image.Data() == before);
    }
}

} // namespace
