// How far a tileset's graphics reach, which tilesets share graphics or a
// blockset, and where a block is used over the maps of the directory.

#include "data/BlockUses.h"
#include "data/MapEdits.h"
#include "data/TilesetLayout.h"
#include "fixtures/MapFixtures.h"
#include "testkit/Edits.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tileset 5 lives in bank $10 with its graphics at $5000 (file $41000) and
// its blockset far behind them; each case puts one thing after the graphics.
constexpr uint8_t Bank = 0x10;
constexpr uint16_t Graphics = 0x5000;
// A bank is 0x4000 bytes in the file and its pointers start at 0x4000, so bank 0x10 with pointer
// 0x5000 gives 0x10 * 0x4000 + 0x1000 = 0x41000.
constexpr int32_t GraphicsAt = 0x41000;
// Address, within the bank, of the tile with this index, at 16 bytes a tile: TileAt(12) is 0x50C0.
// Putting something there leaves room for exactly that many tiles before it.
constexpr uint16_t TileAt(int tiles) { return uint16_t(Graphics + 16 * tiles); }

TRomBuilder TilesetFiveRom() {
    TRomBuilder rom = StandardRom();
    // The blockset pointer comes before the graphics pointer in this call.
    rom.PutTilesetHeader(5, Bank, 0x7000, Graphics);
    return rom;
}

// A map in bank $10 with its header at $7800.
TRomBuilder::TMapSpec MapInBank(uint16_t dataPtr, uint16_t objectPtr = 0x7900) {
    TRomBuilder::TMapSpec spec;
    spec.Width = 2, spec.Height = 2, spec.DataPtr = dataPtr, spec.ObjectPtr = objectPtr;
    return spec;
}

// Each case changes a fresh ROM, then checks how many whole tiles fit between the graphics and the
// nearest thing after them. With nothing in the way the count stops at 96.
TEST(TilesetExtent, EndsAtTheNearestThingATablePointsAt) {
    const struct {
        const char* Name;
        std::function<void(TRomBuilder&)> Put;
        int Tiles;
        const char* EndsAt;
    } cases[] = {
        {"nothing near", [](TRomBuilder&) {}, 96, nullptr},
        {"its own blockset",
         [](TRomBuilder& r) { r.PutTilesetHeader(5, Bank, TileAt(60), Graphics); }, 60,
         "the blockset of tileset 5"},
        {"another tileset's graphics",
         [](TRomBuilder& r) { r.PutTilesetHeader(7, Bank, 0x7100, TileAt(40)); }, 40,
         "the graphics of tileset 7"},
        {"a tileset sharing them bounds nothing",
         [](TRomBuilder& r) { r.PutTilesetHeader(7, Bank, 0x7100, Graphics); }, 96, nullptr},
        {"a blockset where they begin",
         [](TRomBuilder& r) { r.PutTilesetHeader(7, Bank, Graphics, 0x7200); }, 0,
         "the blockset of tileset 7"},
        {"a collision list",
         [](TRomBuilder& r) {
             r.PutTilesetHeader(7, Bank, 0x7100, 0x7200);
             // Headers are 12 bytes long with the collision list pointer at byte 5, so tileset 7's
             // pointer is at 0xC7BE + 84 + 5 = 0xC817.
             r.PutWord(0xC7BE + 12 * 7 + 5, TileAt(12));
         },
         12, "the collision list of tileset 7"},
        {"a collision list in bank 0 is elsewhere",
         [](TRomBuilder& r) {
             r.PutTilesetHeader(7, Bank, 0x7100, 0x7200);
             // 0x50C0 - 0x4000 = 0x10C0 lies below 0x4000 and so addresses bank 0, whatever bank
             // the header names.
             r.PutWord(0xC7BE + 12 * 7 + 5, uint16_t(TileAt(12) - 0x4000));
         },
         96, nullptr},
        {"a map's blocks, mid-tile",
         [](TRomBuilder& r) {
             // The blocks start 30 * 16 + 8 = 488 bytes in, so tile 30 is cut in half and only
             // tiles 0 to 29 count.
             r.AddMap(40, Bank, 0x7800, MapInBank(TileAt(30) + 8), {1, 2, 3, 4}, 0);
         },
         30, "the blocks of map 40"},
        {"a map's header",
         [](TRomBuilder& r) {
             r.AddMap(40, Bank, TileAt(33), MapInBank(0x7A00), {1, 2, 3, 4}, 0);
         },
         33, "the header of map 40"},
        {"a map's object data",
         [](TRomBuilder& r) {
             r.AddMap(40, Bank, 0x7800, MapInBank(0x7A00, TileAt(21)), {1, 2, 3, 4}, 0);
         },
         21, "the object data of map 40"},
        {"a text its sign shows",
         [](TRomBuilder& r) {
             TRomBuilder::TMapSpec spec = MapInBank(0x7A00);
             spec.TextPtr = 0x7B00;
             r.AddMap(40, Bank, 0x7800, spec, {1, 2, 3, 4}, 0);
             TRomBuilder::TObjectData events;
             // The sign shows text 2, so it is the second word of the table at 0x7B00 that must
             // bound the graphics; text 1 points well past them.
             events.Signs = {{1, 1, 2}};
             // 0x7900 is MapInBank's default object pointer, so this is the object data that map
             // 40 leads to.
             r.PutObjectData(Bank, 0x7900, events);
             r.PutWord(TRomBuilder::Offset(Bank, 0x7B00), 0x7C00);     // text 1
             r.PutWord(TRomBuilder::Offset(Bank, 0x7B02), TileAt(50)); // text 2
         },
         50, "a text of map 40"},
        {"a sprite's picture", [](TRomBuilder& r) { r.PutSpriteEntry(3, Bank, TileAt(20), 64); },
         20, "the picture of sprite 3"},
        {"the end of the bank", [](TRomBuilder& r) { r.PutTilesetHeader(5, Bank, 0x4000, 0x7F00); },
         16, "the end of bank $10"},
        {"the end of the file", [](TRomBuilder& r) { r.Bytes.resize(GraphicsAt + 16 * 25 + 5); },
         25, "the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRomBuilder rom = TilesetFiveRom();
        c.Put(rom);
        const auto doc = DocumentOf(rom);
        // Read back from the document instead of using GraphicsAt, because the bank-end case moves
        // the graphics to 0x7F00, where 0x100 bytes, or 16 tiles, remain.
        const int32_t graphics = TilesetGraphicsOffset(*doc, 5);
        const TTilesetExtent extent = GraphicsExtent(*doc, graphics);
        EXPECT_EQ(extent.Graphics, graphics);
        EXPECT_EQ(extent.Tiles, c.Tiles);
        // An extent of no tiles has no last tile to ask about, hence the exception for zero.
        EXPECT_TRUE(extent.Holds(c.Tiles - 1) || c.Tiles == 0);
        EXPECT_FALSE(extent.Holds(c.Tiles));
        // A null EndsAt marks the cases where nothing cuts the graphics short, so there is no end
        // to name or explain.
        if (!c.EndsAt)
            continue;
        EXPECT_EQ(extent.EndsAt, c.EndsAt);
        // The end must fall before the first missing tile is complete: for the blocks put
        // mid-tile, 488 is less than 16 * 31 = 496.
        EXPECT_LT(extent.End - graphics, 16 * (c.Tiles + 1));
        const QString why = PastTheEndText(extent, 5, c.Tiles);
        EXPECT_TRUE(why.contains(TileName(c.Tiles))) << why.toStdString();
        EXPECT_TRUE(why.contains(c.EndsAt)) << why.toStdString();
        // The message gives the end as a file offset in upper-case hex, such as $411E8 for the
        // blocks of map 40.
        EXPECT_TRUE(why.contains(QStringLiteral("$") + QString::number(extent.End, 16).toUpper()))
            << why.toStdString();
    }
}

// Two checks are compared: TilesWriteRefusal decides on writing tiles, and TilesetTableRefusal is
// the looser one. Tilesets 9 and 10 pass the second and fail the first.
TEST(TilesetWrites, RefusedForTilesetsTheEditorCannotWrite) {
    TRomBuilder rom = TilesetFiveRom();
    // Bank 0 with blockset pointer 0x4000 works out to file offset 0.
    rom.PutTilesetHeader(8, 0, 0x4000, 0x4100); // the tileset check refuses it
    rom.PutTilesetHeader(9, 0, 0x5000, 0x5100); // bank 0: not where the game reads them
    // The bank is fine here, but graphics pointer 0x3000 lies below 0x4000 and so outside the
    // window a bank is seen through.
    rom.PutTilesetHeader(10, Bank, 0x5000, 0x3000);
    const auto doc = DocumentOf(rom);
    const struct {
        int Tileset;
        const char* Said; // nullptr: written
        // True where TilesetTableRefusal has no objection, even if writing is refused.
        bool Exported;
    } cases[] = {
        {5, nullptr, true},
        {0, nullptr, true},
        {24, "There is no tileset 24", false},
        {-1, "There is no tileset -1", false},
        {8, "Tileset information in rom seem to be corrupted", false},
        {9, "does not lead into a bank", true},
        {10, "does not lead into a bank", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tileset);
        const std::optional<QString> write = TilesWriteRefusal(*doc, c.Tileset);
        EXPECT_EQ(bool(write), c.Said != nullptr);
        if (write) {
            EXPECT_TRUE(write->contains(c.Said)) << write->toStdString();
        }
        EXPECT_EQ(!TilesetTableRefusal(*doc, c.Tileset), c.Exported);
    }
    TRomBuilder cut = TilesetFiveRom();
    // Keeps 6 of header 5's 12 bytes. The bank and both pointers are still there, yet a header
    // that is not whole must be refused.
    cut.Bytes.resize(0xC7BE + 12 * 5 + 6);
    EXPECT_TRUE(TilesetTableRefusal(*DocumentOf(cut), 5)->contains("too short"));
}

// Sharing means the same bank and the same pointer. Tileset 0 has its graphics at 0x4000 and its
// blockset at 0x5000 in bank 1, so 1 and 4 share the first and 9 the second.
TEST(SharedTilesets, NamedByGraphicsAndByBlockset) {
    TRomBuilder rom = StandardRom();
    rom.PutTilesetHeader(1, 1, 0x6000, 0x4000);
    rom.PutTilesetHeader(4, 1, 0x6800, 0x4000);
    rom.PutTilesetHeader(9, 1, 0x5000, 0x4600);
    rom.PutTilesetHeader(12, 0, 0x1000, 0x0000); // bank 0, below the window: another place
    const auto doc = DocumentOf(rom);
    EXPECT_EQ(TilesetsSharingGraphics(*doc, 0), (std::vector<int>{1, 4}));
    // The tileset asked about is left out of its own list, and the rest come in ascending order.
    EXPECT_EQ(TilesetsSharingGraphics(*doc, 4), (std::vector<int>{0, 1}));
    EXPECT_EQ(TilesetsSharingBlockset(*doc, 0), (std::vector<int>{9}));
    // Tileset 1 shares graphics with 0 and 4 but has a blockset pointer of its own; the two kinds
    // of sharing are independent.
    EXPECT_TRUE(TilesetsSharingBlockset(*doc, 1).empty());
    // Not a pointer into a bank: not tiles anyone paints, shared with nothing.
    EXPECT_TRUE(TilesetsSharingGraphics(*doc, 12).empty());

    const struct {
        std::vector<int> Tilesets;
        const char* Text;
    } texts[] = {
        {{}, ""},
        {{4}, "also used by tileset 4"},
        {{1, 4}, "also used by tilesets 1 and 4"},
        {{9, 10, 12}, "also used by tilesets 9, 10 and 12"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(AlsoUsedByText(t.Tilesets), t.Text);
}

// StandardRom's map 0 (block (x + y) % 128, border 5) and map 1 (block 7
// throughout, border 9), with tileset 0; the other directory entries lead to
// map 0's header. Added: map 2 of tileset 9, which shares tileset 0's
// blockset, on map 1's block array; map 3 of tileset 5, another blockset.
struct BlockUsesTest : ::testing::Test {
    // Must be declared before doc, which is built from it: members are initialised in order of
    // declaration.
    TRomBuilder rom = [] {
        TRomBuilder r = StandardRom();
        r.PutTilesetHeader(9, 1, 0x5000, 0x4600);
        r.PutTilesetHeader(5, 1, 0x6000, 0x4000);
        TRomBuilder::TMapSpec two;
        two.Tileset = 9, two.Width = 4, two.Height = 3, two.DataPtr = 0x4200;
        two.ObjectPtr = 0x4098;
        // The entry and header are put separately, without a block list, because map 2 has to
        // reuse the blocks map 1 already has.
        r.SetMapEntry(2, 6, 0x4060);
        r.PutMapHeader(6, 0x4060, two);
        // The first byte of the object data is the border block, which makes 7 the border of map
        // 2.
        r.Put(TRomBuilder::Offset(6, 0x4098), {7});
        TRomBuilder::TMapSpec three;
        three.Tileset = 5, three.Width = 2, three.Height = 2, three.DataPtr = 0x4600;
        three.ObjectPtr = 0x40A0;
        // Block 7 fills this map and its border, so counting a map of another blockset by mistake
        // would show up as a fourth map and four extra cells.
        r.AddMap(3, 6, 0x4070, three, {7, 7, 7, 7}, 7);
        return r;
    }();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 0);

    // Works the count out from the block formula, apart from the code under test. Map 0 is 10 by
    // 9, so block 7 lies on the diagonal x + y = 7, which has 8 cells.
    static int OnMapZero(uint8_t block) {
        int n = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x)
                n += (x + y) % 128 == block;
        return n;
    }
};

TEST_F(BlockUsesTest, CountedOverEveryMapOfTheBlockset) {
    const TBlockUses uses = BlockUses(*doc, 7);
    // Maps 0, 1 and 2. The many directory entries that lead to map 0's header must not count its
    // cells again, and map 3 must not appear.
    ASSERT_EQ(uses.Maps.size(), 3u);
    const struct {
        int Map, Cells;
        bool Border;
    } expected[] = {{0, OnMapZero(7), false}, {1, 12, false}, {2, 12, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(uses.Maps[i].Map, expected[i].Map);
        EXPECT_EQ(uses.Maps[i].Cells, expected[i].Cells);
        EXPECT_EQ(uses.Maps[i].Border, expected[i].Border);
    }
    // 8 cells on map 0 and 12 on each of maps 1 and 2 make 32.
    EXPECT_EQ(uses.Cells, OnMapZero(7) + 24);
    EXPECT_EQ(uses.MapsWithCells(), 3);
    EXPECT_EQ(BlockUsesText(uses, [](int m) { return QStringLiteral("M%1").arg(m); }),
              QStringLiteral("used %1 times on 3 maps: M0 (%2), M1 (12), M2 (12); the border "
                             "block of M2")
                  .arg(OnMapZero(7) + 24)
                  .arg(OnMapZero(7)));

    // Block 9 is the border of map 1 but fills none of its cells, so map 1 is named as a border
    // and left out of the count of maps: 9 times on 1 map.
    const TBlockUses border = BlockUses(*doc, 9);
    EXPECT_EQ(BlockUsesText(border), QStringLiteral("used %1 times on 1 map: map 0 (%1); the "
                                                    "border block of map 1")
                                         .arg(OnMapZero(9)));
    // With no naming function maps are called by number. The limit of 2 shortens only the list:
    // the totals still cover all three maps, and map 2 is still named for its border.
    EXPECT_EQ(BlockUsesText(uses, {}, 2), QStringLiteral("used %1 times on 3 maps: map 0 (%2), "
                                                         "map 1 (12) and 1 more; the border "
                                                         "block of map 2")
                                              .arg(OnMapZero(7) + 24)
                                              .arg(OnMapZero(7)));
    EXPECT_EQ(BlockUsesText(BlockUses(*doc, 200)), "not used on any map");
    // Only the corner x = 9, y = 8 adds up to 17, which gives the single use that the singular
    // wording needs.
    ASSERT_EQ(OnMapZero(17), 1);
    EXPECT_EQ(BlockUsesText(BlockUses(*doc, 17)), "used 1 time on 1 map: map 0 (1)");
}

TEST_F(BlockUsesTest, TheShownMapCountsAsItIsNow) {
    // Map 1 shown and painted, not saved: map 2 shares its block array and
    // shows the same cells once saved, so it counts them as they are now.
    ASSERT_FALSE(LoadMapData(*doc, 1));
    const int before = BlockUses(*doc, 7).Cells;
    // Paints cells 0 and 5 with block 3. Both held block 7, so each of the two maps on this array
    // loses two: 32 becomes 28.
    SetCells(*doc, {{0, 3}, {5, 3}});
    const TBlockUses uses = BlockUses(*doc, 7);
    EXPECT_EQ(uses.Cells, before - 4);
    EXPECT_EQ(uses.Maps[1].Cells, 10);
    EXPECT_EQ(uses.Maps[2].Cells, 10);
    // Block 3 gains those two cells on both maps, on top of its 4 on map 0.
    EXPECT_EQ(BlockUses(*doc, 3).Cells, OnMapZero(3) + 4);

    // Shown through a later directory entry of map 0's header: named by it.
    ASSERT_FALSE(LoadMapData(*doc, 100));
    // Changes the open document only. All 10 * 9 = 90 cells become block 7, so a count taken from
    // the ROM would still give 8.
    doc->MapBlocks.assign(doc->MapBlocks.size(), 7);
    const TBlockUses all = BlockUses(*doc, 7);
    // The shared header is listed once, under the entry it was opened by, and so comes last
    // instead of first.
    EXPECT_EQ(all.Maps.back().Map, 100);
    EXPECT_EQ(all.Maps.back().Cells, 90);
}

} // namespace
