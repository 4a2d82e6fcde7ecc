// Map loading on a document, no window: the three checks in their order,
// the palette by map number, the map's blocks and the connected maps' arrays.

#include "data/MapLoad.h"
#include "fixtures/MapFixtures.h"
#include "testkit/Edits.h"

#include <gtest/gtest.h>

namespace {

// Each refused plan names its first failed check and changes nothing; the
// header's size alone decides whether the load counts as started (logged).
TEST(MapLoadPlan, RefusesAtTheFirstFailedCheckAndChangesNothing) {
    const struct {
        int map;
        QString message;
        TMessage::TKind kind;
        bool passedSize;
    } cases[] = {
        {20, HeaderErrorText, TMessage::Warning, false},
        {21, TilesetErrorText, TMessage::Error, true},
        {22, TooBigErrorText, TMessage::Warning, true},
        {24, HeaderErrorText, TMessage::Warning, false},
        {25, TilesetErrorText, TMessage::Error, true},
        {249, HeaderErrorText, TMessage::Warning, false},
        {254, HeaderErrorText, TMessage::Warning, false},
    };
    const auto doc = DocumentWithMap(RefusingRom(), 0);
    SetCells(*doc, {{3, 77}}); // an edit in progress
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        const TMapLoadPlan plan = PlanMapLoad(*doc, uint8_t(c.map));
        ASSERT_TRUE(plan.Refusal);
        EXPECT_EQ(plan.Refusal->Text, c.message);
        EXPECT_EQ(plan.Refusal->Kind, c.kind);
        EXPECT_EQ(plan.PassedSizeCheck, c.passedSize);
        EXPECT_FALSE(LoadMapData(*doc, uint8_t(c.map)) == std::nullopt);
        EXPECT_EQ(doc->MapDataOffset, StandardMap0Data);
        EXPECT_EQ(doc->MapHeader.Width, 10);
        EXPECT_EQ(doc->MapBlocks[3], 77);
        EXPECT_TRUE(doc->MapDirty());
        EXPECT_EQ(doc->ShownMap, 0);
    }
}

TEST(MapLoadPlan, SizeCheckAcceptsAnArrayEndingExactlyAtTheEnd) {
    const auto doc = DocumentWithMap(RefusingRom(), 23);
    EXPECT_EQ(doc->MapDataOffset, 0x1F * 0x4000 + 0x3FF4);
    EXPECT_EQ(doc->MapDataOffset + 12, doc->Rom->Size());
    EXPECT_EQ(doc->MapBlocks.size(), 12u);
}

TEST(MapLoadCommit, PaletteFollowsTheMapNumber) {
    const struct { int map, palette; } cases[] = {{0, 1}, {10, 11}, {11, 0}, {0x24, 0}, {5, 6}};
    const auto doc = DocumentOf(RefusingRom());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        ASSERT_FALSE(LoadMapData(*doc, uint8_t(c.map))); // unlisted maps point at map 0's header
        EXPECT_EQ(doc->TilePalette4, PaletteColors(doc->PaletteTable, c.palette));
        // The tile sheet is decoded in that palette: tile 0 is colour 0 throughout.
        EXPECT_EQ(doc->TileSheet.pixel(0, 0) & 0xFFFFFF,
                  PixelFromColor(doc->TilePalette4[0]) & 0xFFFFFF);
        EXPECT_EQ(doc->ShownMap, c.map);
    }
}

TEST(MapLoadCommit, ConnectionsReadOnlyForTheirFlags) {
    TRomBuilder rom = ConnectedRom();
    auto doc = DocumentWithMap(rom, 0);
    EXPECT_EQ(doc->ConnectedHeaders[East].Width, 4);
    EXPECT_EQ(doc->ConnectionBlocks[South].size(), 15u);

    // Map 5: flags 0x0A (north to map 3, west to map 1); south and east keep
    // what the previous load left.
    TRomBuilder::TMapSpec spec;
    spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x4600, spec.ObjectPtr = 0x4094,
    spec.Flags = 0x0A;
    spec.Connections = {{3, 0x4400, 0xC6E8, 2, {}}, {1, 0x4200, 0xC6E8 + 8 * 3, 2, {}}};
    rom.AddMap(5, 6, 0x4700, spec, {1, 2, 3, 4}, 5);
    doc->Rom->Data() = rom.Bytes;
    ReadMapPointers(*doc->Rom, doc->MapDirectory); // the new entry
    ASSERT_FALSE(LoadMapData(*doc, 5));
    EXPECT_EQ(doc->ConnectedHeaders[North].Width, 3);
    EXPECT_EQ(doc->ConnectionBlocks[North].size(), 12u);
    EXPECT_EQ(doc->ConnectedHeaders[West].Width, 4);
    EXPECT_EQ(doc->ConnectionBlocks[West][0], 20);
    EXPECT_EQ(doc->ConnectionBlocks[South].size(), 15u); // from map 0's load
    EXPECT_EQ(doc->ConnectedHeaders[East].Width, 4);
}

TEST(MapLoadCommit, ConnectedMapWithoutSizeOrEntryGivesAnEmptyArray) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x4600, spec.ObjectPtr = 0x4094,
    spec.Flags = 0x0C;
    // North names map 20 (size 0), south map 250 (no directory entry).
    spec.Connections = {{20, 0x4100, 0xC6E8, 2, {}}, {250, 0x4100, 0xC6E8 + 8 * 5, 2, {}}};
    rom.AddMap(0, 6, 0x4000, spec, {1, 2, 3, 4}, 5);
    TRomBuilder::TMapSpec empty;
    empty.Width = 0, empty.Height = 4, empty.DataPtr = 0x4100;
    rom.SetMapEntry(20, 6, 0x4300);
    rom.PutMapHeader(6, 0x4300, empty);
    const auto doc = DocumentWithMap(rom, 0);
    EXPECT_EQ(doc->MapDataOffset, TRomBuilder::Offset(6, 0x4600));
    EXPECT_TRUE(doc->ConnectionBlocks[North].empty());
    EXPECT_TRUE(doc->ConnectionBlocks[South].empty());
    (void)RenderCanvas(*doc); // drawing reads nothing outside the empty arrays
}

// SaveMap writes the blocks back where they were read, into the image only.
TEST(MapLoadCommit, SaveMapWritesTheBlocksBackIntoTheImage) {
    const auto doc = DocumentWithMap(StandardRom(), 0);
    SetCells(*doc, {{7, 0x42}});
    ASSERT_TRUE(doc->MapDirty());
    const int session = doc->MapSession;
    SaveMap(*doc);
    EXPECT_EQ(doc->Rom->Data()[StandardMap0Data + 7], 0x42);
    EXPECT_EQ(doc->Rom->Size(), int64_t(StandardRom().Bytes.size()));
    EXPECT_FALSE(doc->MapDirty()); // the map is the image's now: a new session of it begins
    EXPECT_EQ(doc->MapEditBalance, 0);
    EXPECT_EQ(doc->MapSession, session + 1);
}

// A malformed file may let the map's block array overlap a block definition:
// writing the map back puts down the cells that were painted, and leaves
// the bytes another edit changed since the load as that edit made them.
TEST(MapLoadCommit, SaveMapWritesOnlyThePaintedCells) {
    const auto doc = DocumentWithMap(StandardRom(), 0);
    RomImage& rom = *doc->Rom;
    rom.Position = StandardMap0Data + 2;
    const uint8_t other[3] = {0x61, 0x62, 0x63};
    rom.Write(other, 3);         // a block edit of bytes that lie in the map's array
    SetCells(*doc, {{3, 0x42}}); // the user paints the middle one of them
    SaveMap(*doc);
    EXPECT_EQ(rom.Data()[StandardMap0Data + 2], 0x61);
    EXPECT_EQ(rom.Data()[StandardMap0Data + 3], 0x42);
    EXPECT_EQ(rom.Data()[StandardMap0Data + 4], 0x63);
    // Painted back to what it held at the load, the cell is written again.
    SetCells(*doc, {{3, StandardRom().Bytes[StandardMap0Data + 3]}});
    SaveMap(*doc);
    EXPECT_EQ(rom.Data()[StandardMap0Data + 3], StandardRom().Bytes[StandardMap0Data + 3]);
}

} // namespace
