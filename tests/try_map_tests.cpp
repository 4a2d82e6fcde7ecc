// Try Map: block bytes at an address no header names, shown with a tileset,
// read-only; a size, an address or a tileset outside what the file holds,
// refused with the reason.

#include "data/TryMap.h"
#include "fixtures/MapFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(TryMap, BankAndPointerAsTheGameReadsThem) {
    const auto doc = DocumentOf(StandardRom()); // 0x80000 bytes: banks $00 to $1F
    const struct {
        int Bank, Pointer;
        std::optional<int32_t> Offset;
        const char* Said;
    } cases[] = {
        {6, 0x4100, StandardMap0Data, ""},
        {0x1F, 0x7FFF, 0x7FFFF, ""},
        {0, 0x0150, 0x150, ""},
        {6, 0x8000, {}, "A pointer into bank $6 lies from $4000 to $7FFF, not at $8000."},
        {6, 0x3FFF, {}, "not at $3FFF"},
        {0, 0x4000, {}, "A pointer into bank $0 lies from $0 to $3FFF, not at $4000."},
        {0x20, 0x4000, {}, "There is no bank $20: the file holds banks $00 to $1F."},
        {-1, 0x4000, {}, "There is no bank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bank << ":" << c.Pointer);
        QString refusal;
        EXPECT_EQ(TriedMapOffset(*doc, c.Bank, c.Pointer, &refusal), c.Offset);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.Said))) << refusal.toStdString();
    }
}

TEST(TryMap, RefusalsSayWhy) {
    TRomBuilder rom = StandardRom();
    rom.PutTilesetHeader(1, 0, 0x4000, 0x4000); // a blockset at offset 0: refused
    const auto doc = DocumentOf(rom);
    const int32_t end = int32_t(rom.Bytes.size());
    const struct {
        TTryMapRequest Request;
        const char* Said;
    } cases[] = {
        {{StandardMap0Data, 0, 9, 0}, "A width and a height must each be 1 to 255 blocks."},
        {{StandardMap0Data, 10, 256, 0}, "must each be 1 to 255"},
        {{end, 1, 1, 0}, "The offset $80000 lies outside the file, which holds $1 to $7FFFF."},
        {{0, 1, 1, 0}, "The offset $0 lies outside the file"},
        {{end - 10, 4, 3, 0},
         "A map of 4 x 3 blocks at $7FFF6 would end 2 bytes past the end "
         "of the file."},
        {{StandardMap0Data, 10, 9, 24}, "There is no tileset 24"},
        {{StandardMap0Data, 10, 9, 1}, "Tileset information in rom seem to be corrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        const TTryMapPlan plan = PlanTryMap(*doc, c.Request);
        ASSERT_TRUE(plan.Refusal);
        EXPECT_TRUE(plan.Refusal->contains(QString::fromUtf8(c.Said)))
            << plan.Refusal->toStdString();
    }
    EXPECT_FALSE(PlanTryMap(*doc, {end - 12, 4, 3, 0}).Refusal); // ends at the end
}

// Map 0's blocks read as a 5 x 18 map: the bytes in that order, shown with
// the tileset's blocks, and never written back, however painted.
TEST(TryMap, TheBytesAreShownAndNeverWritten) {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);
    auto doc = DocumentWithMap(rom, 1);
    const TTryMapPlan plan = PlanTryMap(*doc, {StandardMap0Data, 5, 18, 0});
    ASSERT_FALSE(plan.Refusal) << plan.Refusal->toStdString();
    CommitTriedMap(*doc, plan);
    EXPECT_TRUE(doc->ReadOnlyMap);
    EXPECT_EQ(doc->ShownMap, -1);
    EXPECT_EQ(doc->MapHeader.Width, 5);
    EXPECT_EQ(doc->MapHeader.Height, 18);
    EXPECT_EQ(doc->MapHeader.ConnectionFlags, 0);
    EXPECT_EQ(doc->MapBlocks, std::vector<uint8_t>(rom.Bytes.begin() + StandardMap0Data,
                                                   rom.Bytes.begin() + StandardMap0Data + 90));
    const QImage canvas = RenderCanvas(*doc);
    EXPECT_EQ(canvas.size(), QSize(11 * 32, 24 * 32));
    for (int i = 0; i < 90; ++i)
        EXPECT_EQ(BlockShownAt(*doc, canvas, 3 + i % 5, 3 + i / 5), doc->MapBlocks[size_t(i)]);
    EXPECT_EQ(BlockShownAt(*doc, canvas, 0, 0), 0);

    doc->MapBlocks[0] = 0x55;
    EXPECT_EQ(ImageWithMap(*doc).Data(), rom.Bytes);
    SaveMap(*doc);
    EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
    // A map loaded is editable again.
    ASSERT_FALSE(LoadMapData(*doc, 1));
    EXPECT_FALSE(doc->ReadOnlyMap);
}

} // namespace
