// Connections added, shifted, re-pointed and removed: each change mirrored
// on the neighbour, both records as the game's formulas make them from the
// two maps' sizes, the strips drawn right on both maps, the header growing
// in place or moving into free space of its bank (the directory following),
// every refusal with its reason, and undo giving back every byte.

#include "data/ConnectionEdits.h"
#include "data/MapLayout.h"
#include "fixtures/StructureFixtures.h"

#include <gtest/gtest.h>

namespace {

// Map 0 (8 x 6) and maps that can lie beyond its edges, none connected:
// 1 (5 x 4), 2 (12 x 3, longer than 0's edge), 3 (3 x 9), 4 (4 x 4), 5 (6 x 6,
// whose south edge leads to 1 and back) and 6 (2 x 2).
const char* const NeighboursMaps = R"(map 0 8x6 tileset 0 border ,
,,,,,,,,
,,,,,,,,
,,,,,,,,
,,,,,,,,
,,,,,,,,
,,,,,,,,
map 1 5x4 tileset 0 border ,
,,,,,
,,,,,
,,,,,
,,,,,
map 2 12x3 tileset 0 border ,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
map 3 3x9 tileset 0 border ,
,,,
,,,
,,,
,,,
,,,
,,,
,,,
,,,
,,,
map 4 4x4 tileset 0 border ,
,,,,
,,,,
,,,,
,,,,
map 5 6x6 tileset 0 border ,
,,,,,,
,,,,,,
,,,,,,
,,,,,,
,,,,,,
,,,,,,
map 6 2x2 tileset 0 border ,
,,
,,
connect 5 south 1 0
connect 1 north 5 0
)";
const std::string NeighboursText = std::string(PlainTilesetText) + NeighboursMaps;

struct TEdited {
    TConnectionPlan Plan;
    std::vector<uint8_t> Before, After;
};

TEdited Edit(TEditorDocument& doc, TDocumentView& view, int map, const TConnectionSet& wanted) {
    TEdited e;
    e.Before = doc.Rom->Data();
    e.Plan = PlanConnections(doc, map, wanted);
    if (auto edit = ApplyStructuralEdit(doc, view, e.Plan))
        doc.History.Push(edit.release());
    e.After = doc.Rom->Data();
    return e;
}

// The record the game's formulas give for map's edge d leading to the link.
TConnectionBytes Formula(const TImageLayout& layout, int map, int d, const TConnectionLink& to) {
    const TMapHeader& h = layout.Maps[size_t(map)].Header;
    const TMapHeader& n = layout.Maps[size_t(to.Neighbour)].Header;
    return ConnectionRecord(
        {d, h.Width, h.Height, n.Width, n.Height, n.DataPtr, uint8_t(to.Neighbour)}, to.Offset);
}

// The map's stored records by direction, as its header holds them now.
std::array<std::optional<TConnectionBytes>, DirectionCount> Records(const TImageLayout& layout,
                                                                    int map) {
    std::array<std::optional<TConnectionBytes>, DirectionCount> records;
    const TMapHeader& h = layout.Maps[size_t(map)].Header;
    for (int d = North; d <= East; ++d)
        if (h.HasConnection(d))
            records[size_t(d)] = RecordBytes(h.Connections[size_t(d)]);
    return records;
}

struct Neighbours : ::testing::Test {
    TRomBuilder rom = FromText(NeighboursText.c_str());
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 0);
    TDocumentView view{*doc};
};

// Each direction with its neighbour: added, shifted so that the neighbour
// overhangs the corner, shifted the other way, removed.
TEST_F(Neighbours, EachDirectionAddedShiftedAndRemovedMirroredOnTheNeighbour) {
    const int neighbour[DirectionCount] = {1, 2, 3, 4};
    const std::optional<int> steps[] = {1, -3, 4, std::nullopt};
    for (int d = North; d <= East; ++d) {
        const int n = neighbour[d], back = OppositeDirection(d);
        for (const std::optional<int>& offset : steps) {
            SCOPED_TRACE(testing::Message() << DirectionName(d).toStdString() << " to map " << n
                                            << " offset " << (offset ? *offset : 99));
            TConnectionSet wanted;
            if (offset)
                wanted[size_t(d)] = TConnectionLink{n, *offset};
            const TImageLayout before = LayoutOf(*doc);
            const TEdited e = Edit(*doc, view, 0, wanted);
            ASSERT_FALSE(e.Plan.IsRefused()) << e.Plan.Refusal->toStdString();
            EXPECT_EQ(e.Plan.Maps, (std::vector<int>{0, n}));

            // The two records the formulas give; the neighbour's others as they were.
            const TImageLayout layout = LayoutOf(*doc);
            auto own = Records(layout, 0), theirs = Records(layout, n);
            auto theirsBefore = Records(before, n);
            EXPECT_EQ(layout.Maps[0].HeaderBytes.Size(), offset ? 23 : 12);
            const int grown = layout.Maps[size_t(n)].HeaderBytes.Size() -
                              before.Maps[size_t(n)].HeaderBytes.Size();
            EXPECT_EQ(grown, 11 * (int(theirs[size_t(back)].has_value()) -
                                   int(theirsBefore[size_t(back)].has_value())));
            if (offset) {
                EXPECT_EQ(own[size_t(d)], Formula(layout, 0, d, {n, *offset}));
                EXPECT_EQ(theirs[size_t(back)], Formula(layout, n, back, {0, -*offset}));
            } else {
                EXPECT_EQ(theirs[size_t(back)], std::nullopt);
            }
            own[size_t(d)].reset(), theirs[size_t(back)].reset(),
                theirsBefore[size_t(back)].reset();
            EXPECT_EQ(own, decltype(own){}); // nothing else
            EXPECT_EQ(theirs, theirsBefore);

            // Both maps show each other where they lie.
            std::map<std::pair<int, int>, int> shifts;
            if (offset)
                shifts = {{{0, d}, *offset}, {{n, back}, -*offset}};
            EXPECT_EQ(ShiftsAround(*doc, 0), shifts);
            if (n == 1) { // its other neighbour stays where it was
                EXPECT_EQ(ShiftsAround(*doc, 5),
                          (std::map<std::pair<int, int>, int>{{{5, South}, 0}, {{1, North}, 0}}));
            }
            EXPECT_EQ(doc->MapHeader.ConnectionFlags, offset ? DirectionFlag(d) : 0);

            doc->History.Undo();
            EXPECT_EQ(doc->Rom->Data(), e.Before);
            doc->History.Redo();
            EXPECT_EQ(doc->Rom->Data(), e.After);
        }
    }
}

// A header that grows moves into free space of its bank unless the bank's
// free space begins right after it; the directory follows.
TEST_F(Neighbours, AGrowingHeaderMovesIntoFreeSpaceAndTheDirectoryFollows) {
    const TImageLayout before = LayoutOf(*doc);
    const TMapPlace& place = before.Maps[0];
    const auto free = FreeRunOf(doc->Rom->Data(), place.Bank, before.InUse());
    ASSERT_TRUE(free);
    TConnectionSet wanted;
    wanted[East] = TConnectionLink{4, 0};
    const TEdited e = Edit(*doc, view, 0, wanted);
    ASSERT_FALSE(e.Plan.IsRefused()) << e.Plan.Refusal->toStdString();
    EXPECT_EQ(e.Plan.MovedHeaders, (std::vector<int>{0, 4}));

    const TImageLayout after = LayoutOf(*doc);
    const TMapPlace& now = after.Maps[0];
    EXPECT_EQ(now.HeaderBytes.Start, free->Start);
    EXPECT_EQ(doc->MapDirectory.MapPointerTable[0], BankPointer(free->Start));
    const auto at = [](const std::vector<uint8_t>& image, int32_t offset, int count) {
        return std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + count);
    };
    // The same fixed fields and object pointer, the flags naming the east.
    EXPECT_EQ(at(e.After, now.HeaderBytes.Start, 9), at(e.Before, place.HeaderBytes.Start, 9));
    EXPECT_EQ(e.After[size_t(now.HeaderBytes.Start + 9)], 0x01);
    EXPECT_EQ(now.Header.ObjectPtr, place.Header.ObjectPtr);
    EXPECT_EQ(now.Events.BorderBlock, place.Events.BorderBlock);
    // The old header is left where it was: nothing points at it.
    EXPECT_EQ(at(e.After, place.HeaderBytes.Start, 12), at(e.Before, place.HeaderBytes.Start, 12));
    // Map 4 lies in the same bank: its header takes the room after map 0's.
    EXPECT_EQ(after.Maps[4].HeaderBytes.Start, free->Start + 23);
}

TEST(ConnectionHeaders, TheLastHeaderOfABankGrowsWhereItIs) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec last;
    last.Width = 4, last.Height = 4, last.DataPtr = 0x4300, last.ObjectPtr = 0x4310;
    rom.AddMap(2, 6, 0x4320, last, std::vector<uint8_t>(16, 3), 9);
    auto doc = DocumentWithMap(rom, 2);
    TDocumentView view(*doc);
    TConnectionSet wanted;
    wanted[South] = TConnectionLink{1, 0};
    const TEdited e = Edit(*doc, view, 2, wanted);
    ASSERT_FALSE(e.Plan.IsRefused()) << e.Plan.Refusal->toStdString();
    // Map 1's header lies before other data: it moves; map 2's grows in place.
    EXPECT_EQ(e.Plan.MovedHeaders, std::vector<int>{1});
    EXPECT_EQ(doc->MapDirectory.MapPointerTable[2], 0x4320);
    EXPECT_EQ(LayoutOf(*doc).Maps[2].HeaderBytes.Size(), 23);
    EXPECT_EQ(ShiftsAround(*doc, 2),
              (std::map<std::pair<int, int>, int>{{{2, South}, 0}, {{1, North}, 0}}));
}

// Pallet Town (10 x 9, bank $06, header at $42A1, blocks at $42FD) with Route 1
// (map 12, 10 x 18, blocks at $40FC in bank $07) to the north and Route 21
// (map 32, 10 x 45, blocks at $506D in bank $15) to the south: the game's own
// records, from the maps' sizes alone.
TRomBuilder PalletTownRom(bool connected) {
    TRomBuilder rom = StandardRom();
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m)
        rom.SetMapEntry(m, 0x1E, 0x4000); // a header of size 0
    TRomBuilder::TMapSpec pallet;
    pallet.Width = 10, pallet.Height = 9, pallet.DataPtr = 0x42FD, pallet.ObjectPtr = 0x4360;
    if (connected) { // shifted by one, as another editor may have left them
        pallet.Flags = 0x0C;
        for (const auto& [d, n, nH, blocks] :
             {std::tuple{North, 12, 18, 0x40FC}, std::tuple{South, 32, 45, 0x506D}}) {
            const TConnectionBytes r =
                ConnectionRecord({d, 10, 9, 10, nH, uint16_t(blocks), uint8_t(n)}, 1);
            pallet.Connections.push_back(
                {r[0], RecordWord(r, 1), RecordWord(r, 3), r[5], {r[6], r[7], r[8], r[9], r[10]}});
        }
    }
    rom.AddMap(0, 6, 0x42A1, pallet, std::vector<uint8_t>(90, 1), 5);
    TRomBuilder::TMapSpec route1;
    route1.Width = 10, route1.Height = 18, route1.DataPtr = 0x40FC, route1.ObjectPtr = 0x41C0;
    rom.AddMap(12, 7, 0x4000, route1, std::vector<uint8_t>(180, 2), 5);
    TRomBuilder::TMapSpec route21;
    route21.Width = 10, route21.Height = 45, route21.DataPtr = 0x506D, route21.ObjectPtr = 0x5240;
    rom.AddMap(32, 0x15, 0x5000, route21, std::vector<uint8_t>(450, 3), 5);
    return rom;
}

TEST(ConnectionRecordsWritten, PalletTownsOwnRecords) {
    const TConnectionBytes north = {0x0C, 0x92, 0x41, 0xEB, 0xC6, 0x0A,
                                    0x0A, 0x23, 0x00, 0x09, 0xC8};
    const TConnectionBytes south = {0x20, 0x6D, 0x50, 0xAB, 0xC7, 0x0A,
                                    0x0A, 0x00, 0x00, 0xF9, 0xC6};
    TConnectionSet wanted;
    wanted[North] = TConnectionLink{12, 0};
    wanted[South] = TConnectionLink{32, 0};
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "shifted" : "added");
        const TRomBuilder rom = PalletTownRom(connected);
        auto doc = DocumentWithMap(rom, 0);
        TDocumentView view(*doc);
        const TEdited e = Edit(*doc, view, 0, wanted);
        ASSERT_FALSE(e.Plan.IsRefused()) << e.Plan.Refusal->toStdString();
        const TImageLayout layout = LayoutOf(*doc);
        const TMapPlace& pallet = layout.Maps[0];
        // Added, the header of 12 bytes grows to 34 and moves; shifted, it stays.
        EXPECT_EQ(pallet.HeaderBytes.Start == TRomBuilder::Offset(6, 0x42A1), connected);
        EXPECT_EQ(e.After[size_t(pallet.HeaderBytes.Start + 9)], 0x0C);
        EXPECT_EQ(Records(layout, 0)[North], north);
        EXPECT_EQ(Records(layout, 0)[South], south);
        EXPECT_EQ(Records(layout, 12)[South], Formula(layout, 12, South, {0, 0}));
        EXPECT_EQ(Records(layout, 32)[North], Formula(layout, 32, North, {0, 0}));
        EXPECT_EQ(ReadConnections(*doc->Rom, doc->MapDirectory, 0), wanted);
    }
}

// Map 0 leads north to 4, which leads back; then north to 2 instead: 4's
// record back goes (its header shrinks where it is), 2's comes.
TEST_F(Neighbours, ANewNeighbourTakesTheOldOnesRecordBack) {
    TConnectionSet wanted;
    wanted[North] = TConnectionLink{4, 0};
    ASSERT_FALSE(Edit(*doc, view, 0, wanted).Plan.IsRefused());
    const int32_t fourAt = LayoutOf(*doc).Maps[4].HeaderBytes.Start;
    wanted[North] = TConnectionLink{2, -1};
    const TEdited e = Edit(*doc, view, 0, wanted);
    ASSERT_FALSE(e.Plan.IsRefused()) << e.Plan.Refusal->toStdString();
    EXPECT_EQ(e.Plan.Text, QStringLiteral("Change Connection"));
    const TImageLayout layout = LayoutOf(*doc);
    EXPECT_EQ(layout.Maps[4].HeaderBytes, (TByteRange{fourAt, fourAt + 12}));
    EXPECT_EQ(Records(layout, 4), decltype(Records(layout, 4)){});
    EXPECT_EQ(ReadConnections(*doc->Rom, doc->MapDirectory, 2)[South], (TConnectionLink{0, 1}));
    EXPECT_EQ(ShiftsAround(*doc, 0),
              (std::map<std::pair<int, int>, int>{{{0, North}, -1}, {{2, South}, 1}}));
}

TEST(ConnectionRefusals, EachSaysWhyAndWritesNothing) {
    const TRomBuilder neighbours = FromText(NeighboursText.c_str());
    // Bank of map 0 full but for a few bytes.
    TRomBuilder full = neighbours;
    {
        auto doc = DocumentOf(full);
        const TImageLayout layout = LayoutOf(*doc);
        const auto run = FreeRunOf(full.Bytes, layout.Maps[0].Bank, layout.InUse());
        ASSERT_TRUE(run);
        std::fill(full.Bytes.begin() + run->RunStart, full.Bytes.begin() + run->End - 20, 0x11);
    }
    const auto link = [](int d, int n, int offset) {
        TConnectionSet set;
        set[size_t(d)] = TConnectionLink{n, offset};
        return set;
    };
    TConnectionSet self;
    self[North] = TConnectionLink{0, 0};
    // Map 100's header in bank 3 ends on the map directory's banks: the last
    // byte of its record to map 5 (map 0's header) is map 0's bank, its
    // object pointer the banks of maps 1 and 2.
    TRomBuilder onDirectory = StandardRom();
    TRomBuilder::TMapSpec hundred;
    hundred.Width = 4, hundred.Height = 4, hundred.DataPtr = 0x4400, hundred.ObjectPtr = 0x0606;
    hundred.Flags = 0x01;
    hundred.Connections = {{5, 0x4100, 0xC6F0, 3, {10, 0, 0, 0, 6}}};
    onDirectory.PutMapHeader(3, 0x4229, hundred);
    onDirectory.SetMapEntry(100, 3, 0x4229);
    // Map 2 reads map 1's header through bank 5: its blocks lie elsewhere.
    TRomBuilder sameBytes = StandardRom();
    TRomBuilder::TMapSpec one;
    one.Width = 4, one.Height = 3, one.DataPtr = 0x4200, one.ObjectPtr = 0x4090, one.Flags = 0x01;
    const TConnectionBytes r = ConnectionRecord({East, 4, 3, 10, 9, 0x4100, 0}, 0);
    one.Connections = {ConnectionFrom(r)};
    sameBytes.PutMapHeader(6, 0x4040, one);
    sameBytes.SetMapEntry(2, 5, 0x0040);
    const struct {
        const TRomBuilder& Rom;
        int Map;
        TConnectionSet Wanted;
        const char* Said;
    } cases[] = {
        {neighbours, 0, link(North, 100, 0),
         "The north edge of map 0 cannot lead to map 100: its header cannot be read"},
        {neighbours, 0, link(North, 5, 0),
         "The south edge of map 5 already leads to map 1: remove that connection first."},
        {neighbours, 0, link(East, 4, 9),
         "The east edge of map 0 cannot lead to map 4 shifted by 9: shifted so far, it does not "
         "meet map 0 at all."},
        {neighbours, 0, link(West, 4, -7), "does not meet map 0 at all"},
        {neighbours, 0, link(North, 6, 0),
         "map 6 is 2 blocks high, and the strip the game shows of it is three blocks deep."},
        {neighbours, 6, link(South, 0, 0),
         "The north edge of map 0 cannot lead back to map 6 shifted by 0, as the south "
         "connection of map 6 to map 0 shifted by 0 needs: map 6 is 2 blocks high"},
        {neighbours, 0, link(South, 2, -2), "for a shift of -2 the game's record begins the strip"},
        {neighbours, 0, link(West, 3, 2),
         "The east edge of map 3 cannot lead back to map 0 shifted by -2, as the west connection "
         "of map 0 to map 3 shifted by 2 needs: for a shift of -2"},
        {neighbours, 0, self, "These connections contradict one another: the south edge of map 0"},
        {neighbours, 100, {}, "There seems be error in map header"},
        {onDirectory, 100, link(East, 5, 1),
         "The connections of map 100 cannot be changed: a header rewritten overlaps the map "
         "directory in this file, which would be damaged."},
        {sameBytes, 1, link(East, 0, 1),
         "The connections of map 1 cannot be changed: a header rewritten overlaps data of map 2 "
         "in this file, which would be damaged."},
        {full, 0, link(East, 4, 0),
         "There is not enough free space in bank $0A for map 0's header of 23 bytes, which grows "
         "by a connection and must move: the bank has 16 bytes free, 7 bytes missing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        auto doc = DocumentOf(c.Rom);
        TDocumentView view(*doc);
        const TConnectionPlan plan = PlanConnections(*doc, c.Map, c.Wanted);
        ASSERT_TRUE(plan.IsRefused());
        EXPECT_TRUE(plan.Refusal->contains(QString::fromUtf8(c.Said)))
            << plan.Refusal->toStdString();
        EXPECT_TRUE(plan.Writes.empty());
        EXPECT_FALSE(ApplyStructuralEdit(*doc, view, plan));
        EXPECT_EQ(doc->Rom->Data(), c.Rom.Bytes);
    }
}

// The same connections as now, and a shift to the offset a record has,
// write nothing: the records stay as the file has them.
TEST_F(Neighbours, WhatTheMapHasAlreadyChangesNothing) {
    auto doc5 = DocumentWithMap(rom, 5);
    const TConnectionSet now = ReadConnections(*doc5->Rom, doc5->MapDirectory, 5);
    ASSERT_TRUE(now[South]);
    EXPECT_TRUE(PlanConnections(*doc5, 5, now).ChangesNothing());
    EXPECT_TRUE(PlanConnectionShift(*doc5, 5, South, now[South]->Offset).ChangesNothing());
    const TConnectionPlan shifted = PlanConnectionShift(*doc5, 5, South, 1);
    ASSERT_FALSE(shifted.IsRefused()) << shifted.Refusal->toStdString();
    EXPECT_EQ(shifted.Text, QStringLiteral("Change Connection"));
    EXPECT_EQ(shifted.Maps, (std::vector<int>{5, 1}));
    EXPECT_TRUE(PlanConnectionShift(*doc5, 5, North, 1).ChangesNothing()); // none there
}

} // namespace
