// A map's resize on the demo ROM and on small built ROMs: planned as the
// bytes it writes, applied as one edit whose undo gives every byte back; the
// block array in place, grown into the free space after it, moved into free
// space or copied out when shared; connection records, the warp arrival
// table and the special spots following; every refusal with its reason; and
// every other map reading as before.

#include "data/ConnectionRecords.h"
#include "data/DocumentEdits.h"
#include "data/GameSpots.h"
#include "data/MapLayout.h"
#include "data/MapResize.h"
#include "data/MapStrips.h"
#include "data/WarpArrival.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/StructureFixtures.h"
#include "tools/DemoRom.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// The map's blocks as the image holds them now.
std::vector<uint8_t> BlocksOf(TEditorDocument& doc, int map) {
    const TMapPlace p = LayoutOf(doc).Maps[size_t(map)];
    const auto& data = doc.Rom->Data();
    return {data.begin() + p.Blocks.Start, data.begin() + p.Blocks.End};
}

// What the resize of map should give: old cells where they fit, fill elsewhere.
std::vector<uint8_t> Resized(const std::vector<uint8_t>& old, int W, int H, int newW, int newH,
                             uint8_t fill) {
    std::vector<uint8_t> cells(size_t(newW * newH), fill);
    for (int y = 0; y < std::min(H, newH); ++y)
        for (int x = 0; x < std::min(W, newW); ++x)
            cells[size_t(y * newW + x)] = old[size_t(y * W + x)];
    return cells;
}

// Every map but map reads as before, its connection records to map aside.
void ExpectOthersAsBefore(const std::vector<uint8_t>& before, TEditorDocument& doc, int map) {
    RomImage was;
    was.Data() = before;
    const TImageLayout then = ReadImageLayout(was, doc.MapDirectory, doc.Addressing);
    const TImageLayout now = LayoutOf(doc);
    const auto bytes = [](const std::vector<uint8_t>& image, const TByteRange& r) {
        return std::vector<uint8_t>(image.begin() + r.Start, image.begin() + r.End);
    };
    for (const TMapPlace& p : then.Maps) {
        if (!p.Readable || p.HeaderBytes == then.Maps[size_t(map)].HeaderBytes)
            continue;
        SCOPED_TRACE(testing::Message() << "map " << p.Map);
        const TMapPlace& q = now.Maps[size_t(p.Map)];
        EXPECT_EQ(q.HeaderBytes, p.HeaderBytes);
        EXPECT_EQ(q.Blocks, p.Blocks);
        EXPECT_EQ(q.Objects, p.Objects);
        EXPECT_EQ(bytes(doc.Rom->Data(), q.Blocks), bytes(before, p.Blocks));
        EXPECT_EQ(bytes(doc.Rom->Data(), q.Objects), bytes(before, p.Objects));
        TMapHeader a = p.Header, b = q.Header;
        for (int d = North; d <= East; ++d)
            if (a.HasConnection(d) && a.Connections[d].MapIndex == map)
                a.Connections[d] = b.Connections[d] = {};
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
}

struct TApplied {
    TResizePlan Plan;
    std::vector<uint8_t> Before, After;
};

// Plans the resize and, unless refused, applies it as an edit on the history.
TApplied Resize(TEditorDocument& doc, TDocumentView& view, int map, int W, int H,
                std::optional<uint8_t> fill = {}) {
    TApplied a;
    a.Before = doc.Rom->Data();
    a.Plan = PlanResize(doc, {map, W, H, fill});
    if (auto edit = ApplyStructuralEdit(doc, view, a.Plan))
        PushEdit(doc, std::move(edit));
    a.After = doc.Rom->Data();
    return a;
}

// ---- Where the block array goes ----

struct DemoResize : ::testing::Test {
    TRomBuilder rom = BuiltDemo();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 0);
    TDocumentView view{*doc};
};

TEST_F(DemoResize, GrowingMovesTheArrayIntoFreeSpaceOfTheHeadersBankAndTheStripsFollow) {
    const std::vector<uint8_t> old = BlocksOf(*doc, 0);
    const auto shiftsBefore = ShiftsAround(*doc, 0);
    const TMapPlace before = LayoutOf(*doc).Maps[0];
    const auto free = FreeRunOf(doc->Rom->Data(), before.Bank, LayoutOf(*doc).InUse());
    ASSERT_TRUE(free);

    const TApplied a = Resize(*doc, view, 0, 14, 11, 0x03);
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    EXPECT_EQ(a.Plan.Place, TArrayPlace::Moved);
    EXPECT_EQ(a.Plan.ArrayOffset, free->Start);
    EXPECT_EQ(a.Plan.ArrayBytes, 14 * 11);
    // The new array, and the guard after its last byte.
    EXPECT_EQ(a.Plan.BankFreeBefore - a.Plan.BankFreeAfter, 14 * 11 + FreeSpaceGuard);
    EXPECT_EQ(a.Plan.Neighbours, (std::vector<int>{12, 32, 33, 14}));

    // The map as the editor reads it now, with the view's copy of it.
    EXPECT_EQ(doc->MapHeader.Width, 14);
    EXPECT_EQ(doc->MapHeader.Height, 11);
    EXPECT_EQ(doc->MapDataOffset, free->Start);
    EXPECT_EQ(doc->MapBlocks, Resized(old, 12, 10, 14, 11, 0x03));
    EXPECT_EQ(BlocksOf(*doc, 0), doc->MapBlocks);
    // Bytes of the old array lie inside the bank: they stay, and are not free.
    EXPECT_EQ(std::vector<uint8_t>(a.After.begin() + before.Blocks.Start,
                                   a.After.begin() + before.Blocks.End),
              old);
    EXPECT_EQ(ShiftsAround(*doc, 0), shiftsBefore);
    ExpectOthersAsBefore(a.Before, *doc, 0);
}

TEST_F(DemoResize, ShrinkingKeepsTheArrayWhereItIs) {
    const std::vector<uint8_t> old = BlocksOf(*doc, 0);
    const auto shiftsBefore = ShiftsAround(*doc, 0);
    const TApplied a = Resize(*doc, view, 0, 9, 6);
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    EXPECT_EQ(a.Plan.Place, TArrayPlace::InPlace);
    EXPECT_EQ(doc->MapDataOffset, LayoutOf(*doc).Maps[0].Blocks.Start);
    EXPECT_EQ(doc->MapBlocks, Resized(old, 12, 10, 9, 6, 0));
    EXPECT_EQ(a.Plan.BankFreeAfter, a.Plan.BankFreeBefore);
    EXPECT_EQ(ShiftsAround(*doc, 0), shiftsBefore);
    ExpectOthersAsBefore(a.Before, *doc, 0);
}

// Maps 37 and 39 share one array: the one resized gets a copy of its own.
TEST_F(DemoResize, ASharedArrayIsCopiedOutForTheMapResized) {
    ASSERT_EQ(LayoutOf(*doc).SharingBlocks(39), std::vector<int>{37});
    for (const int map : {39, 37}) {
        SCOPED_TRACE(map);
        const TMapPlace shared = LayoutOf(*doc).Maps[size_t(map)];
        const std::vector<uint8_t> old = BlocksOf(*doc, map);
        for (const auto& [W, H] : {std::pair{2, 4}, std::pair{6, 5}}) {
            const TApplied a = Resize(*doc, view, map, W, H, 0x01);
            ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
            EXPECT_EQ(a.Plan.Place, TArrayPlace::CopiedOut);
            EXPECT_EQ(BlocksOf(*doc, map), Resized(old, 4, 4, W, H, 0x01));
            ExpectOthersAsBefore(a.Before, *doc, map);
            EXPECT_TRUE(LayoutOf(*doc).SharingBlocks(map).empty());
            doc->History.Undo();
            EXPECT_EQ(doc->Rom->Data(), a.Before);
        }
        EXPECT_EQ(LayoutOf(*doc).Maps[size_t(map)].Blocks, shared.Blocks);
    }
}

// StandardRom's map 1 (4 x 3 in bank 6) is the last thing in its bank.
struct LastArray : ::testing::Test {
    TRomBuilder rom = StandardRom();
    std::unique_ptr<TEditorDocument> doc;
    std::unique_ptr<TDocumentView> view;
    void Open() {
        doc = DocumentWithMap(rom, 1);
        view = std::make_unique<TDocumentView>(*doc);
    }
    int32_t FreeStart() { return FreeRunOf(doc->Rom->Data(), 6, LayoutOf(*doc).InUse())->Start; }
};

TEST_F(LastArray, GrowsIntoTheFreeSpaceRightAfterIt) {
    Open();
    const int32_t free = FreeStart();
    const TApplied a = Resize(*doc, *view, 1, 7, 5, 0x02);
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    EXPECT_EQ(a.Plan.Place, TArrayPlace::GrownInPlace);
    EXPECT_EQ(doc->MapDataOffset, StandardMap1Data);
    EXPECT_EQ(FreeStart(), free + 7 * 5 - 4 * 3);
    EXPECT_EQ(doc->MapBlocks, Resized(std::vector<uint8_t>(12, 7), 4, 3, 7, 5, 0x02));
}

// What a shrink leaves, and what a move leaves, join the free space as filler.
TEST_F(LastArray, BytesLeftBehindJoinTheFreeSpaceAsFiller) {
    // A map whose object data and block array, in use, are zeros a little
    // after the array; its header lies before.
    const int32_t zeros = StandardMap1Data + 0x20;
    TRomBuilder::TMapSpec spec;
    spec.Width = 1, spec.Height = 1, spec.DataPtr = 0x4230, spec.ObjectPtr = 0x4220;
    rom.PutMapHeader(6, 0x4060, spec);
    rom.SetMapEntry(2, 6, 0x4060);
    Open();
    const int32_t free = FreeStart();
    EXPECT_EQ(free, StandardMap1Data + 0x31);

    TApplied a = Resize(*doc, *view, 1, 2, 2);
    EXPECT_EQ(a.Plan.Place, TArrayPlace::InPlace);
    const std::vector<uint8_t> left(a.After.begin() + StandardMap1Data + 4,
                                    a.After.begin() + StandardMap1Data + 12);
    EXPECT_EQ(left, std::vector<uint8_t>(8, 0x00));
    doc->History.Undo();

    // Too big to grow past the object data: moved past it, the old bytes freed.
    a = Resize(*doc, *view, 1, 8, 6);
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    EXPECT_EQ(a.Plan.Place, TArrayPlace::Moved);
    EXPECT_EQ(doc->MapDataOffset, free);
    EXPECT_GT(doc->MapDataOffset, zeros);
    const std::vector<uint8_t> old(a.After.begin() + StandardMap1Data,
                                   a.After.begin() + StandardMap1Data + 12);
    EXPECT_EQ(old, std::vector<uint8_t>(12, 0x00));
}

// Every map of the demo, grown and shrunk each way: it reads back at its new
// size with its cells, every connection on either side still continues the
// map across its edge with the same shift, every other map reads as before,
// and undo gives the image back.
TEST_F(DemoResize, EveryMapAtOtherSizesKeepsItsNeighboursInPlace) {
    const int maps[] = {0, 12, 14, 32, 33, 37, 39};
    const struct { int Wider, Taller; } changes[] = {{1, 0}, {0, 2}, {-1, -1}, {5, 3}, {-3, 1}};
    int made = 0;
    for (const int map : maps)
        for (const auto& c : changes) {
            const TMapHeader h = LayoutOf(*doc).Maps[size_t(map)].Header;
            const int W = h.Width + c.Wider, H = h.Height + c.Taller;
            SCOPED_TRACE(testing::Message() << "map " << map << " to " << W << " x " << H);
            const std::vector<uint8_t> old = BlocksOf(*doc, map);
            const auto shifts = ShiftsAround(*doc, map);
            const TApplied a = Resize(*doc, view, map, W, H, 0x0C);
            if (a.Plan.IsRefused()) {
                EXPECT_TRUE(a.Plan.Refusal->contains("would lie outside it"))
                    << a.Plan.Refusal->toStdString();
                EXPECT_EQ(a.After, a.Before);
                continue;
            }
            ++made;
            EXPECT_EQ(BlocksOf(*doc, map), Resized(old, h.Width, h.Height, W, H, 0x0C));
            EXPECT_EQ(ShiftsAround(*doc, map), shifts);
            ExpectOthersAsBefore(a.Before, *doc, map);
            doc->History.Undo();
            EXPECT_EQ(doc->Rom->Data(), a.Before);
        }
    EXPECT_GT(made, 25);
}

// A map whose connections lead to itself (its east edge runs on into its
// west edge): both ends of each record follow the new size.
TEST(ResizeSelf, AMapConnectedToItselfStaysJoined) {
    const TRomBuilder rom = FromText(R"(tileset 0
tile a
........
........
........
........
........
........
........
........
block 00 ,
a a a a
a a a a
a a a a
a a a a
block 01 #
a a a a
a a a a
a a a a
a a a a
map 0 5x4 tileset 0 border ,
,#,#,
#,#,#
,,##,
#,,,#
connect 0 east 0 0
connect 0 west 0 0
)");
    auto doc = DocumentWithMap(rom, 0);
    TDocumentView view(*doc);
    const auto shifts = ShiftsAround(*doc, 0);
    ASSERT_EQ(shifts.size(), 2u);
    for (const auto& [W, H] : {std::pair{8, 6}, std::pair{3, 3}}) {
        const TApplied a = Resize(*doc, view, 0, W, H);
        ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
        EXPECT_EQ(ShiftsAround(*doc, 0), shifts);
        doc->History.Undo();
    }
}

// ---- What follows the width ----

// The spots whose pointers are the game's for their maps' widths.
std::vector<TSpecialSpot> SpotsOfTheirMaps(TEditorDocument& doc) {
    const TImageLayout layout = LayoutOf(doc);
    std::vector<TSpecialSpot> spots;
    for (const TSpecialSpot& s : ReadSpecialSpots(doc.Rom->Data()))
        if (layout.IsMap(s.Map) && s.FitsWidth(layout.Maps[s.Map].Header.Width))
            spots.push_back(s);
    return spots;
}

TEST_F(DemoResize, AWidthChangeRewritesTheArrivalTableAndTheMapsSpots) {
    for (const int map : {0, 32}) {
        SCOPED_TRACE(map);
        const std::vector<TSpecialSpot> before = SpotsOfTheirMaps(*doc);
        const TMapPlace place = LayoutOf(*doc).Maps[size_t(map)];
        ASSERT_TRUE(place.HasArrivalTable);
        ASSERT_FALSE(place.Events.Warps.empty());
        const int W = place.Header.Width + 3;
        const TApplied a = Resize(*doc, view, map, W, place.Header.Height);
        ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
        EXPECT_TRUE(a.Plan.Rewritten.contains("the warp arrival table"));

        const TMapPlace now = LayoutOf(*doc).Maps[size_t(map)];
        EXPECT_TRUE(now.HasArrivalTable);
        for (size_t w = 0; w < now.Events.Warps.size(); ++w) {
            const TWarp& warp = now.Events.Warps[w];
            const auto entry = ArrivalEntry(W, warp.Y, warp.X);
            EXPECT_TRUE(std::equal(entry.begin(), entry.end(),
                                   a.After.begin() + now.ArrivalTable.Start + 4 * int(w)));
        }
        // Every spot still fits its map; those of this map have moved with it.
        const std::vector<TSpecialSpot> after = SpotsOfTheirMaps(*doc);
        ASSERT_EQ(after.size(), before.size());
        int mine = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].Offset, before[i].Offset);
            EXPECT_EQ(after[i].Pointer != before[i].Pointer, after[i].Map == map);
            if (after[i].Map == map) {
                ++mine;
                EXPECT_TRUE(a.Plan.Rewritten.contains(after[i].Name()));
            }
        }
        EXPECT_EQ(mine, 1);
    }
}

TEST_F(DemoResize, AHeightChangeLeavesTheTableAndSpotsAlone) {
    const TMapPlace place = LayoutOf(*doc).Maps[0];
    const TApplied a = Resize(*doc, view, 0, 12, 14);
    ASSERT_FALSE(a.Plan.IsRefused());
    const auto same = [&](int32_t at, int n) {
        return std::equal(a.Before.begin() + at, a.Before.begin() + at + n, a.After.begin() + at);
    };
    EXPECT_TRUE(same(place.ArrivalTable.Start, place.ArrivalTable.Size()));
    for (const TSpecialSpot& s : ReadSpecialSpots(a.Before))
        EXPECT_TRUE(same(s.Offset, SpotSize)) << s.Name().toStdString();
}

// The start spots of bank 1 on StandardRom: only those of the map resized
// that follow its width are rewritten.
TEST(ResizeSpots, StartSpotsOfTheMapThatFollowItsWidth) {
    TRomBuilder rom = StandardRom();
    const auto put = [&](int i, uint8_t map, int width, uint8_t y, uint8_t x) {
        const auto spot = SpotBytes(width, y, x);
        rom.Put(SpotLocations::StartSpots + 8 * i, {map});
        rom.Put(SpotLocations::StartSpots + 8 * i + 1,
                std::vector<uint8_t>(spot.begin(), spot.end()));
    };
    put(0, 1, 4, 3, 2);  // new game, map 1
    put(1, 0, 10, 5, 5); // trade centre, map 0
    put(3, 1, 9, 1, 1);  // colosseum, map 1, but not for its width
    rom.Put(SpotLocations::DungeonWarps, {0xFF});
    // A fly spot that map 1's and map 0's entries both lead to.
    const auto fly = SpotBytes(4, 2, 2);
    rom.Put(0x6460, std::vector<uint8_t>(fly.begin(), fly.end()));
    rom.Put(SpotLocations::FlyList, {1, 0, 0x60, 0x64, 0, 0, 0x60, 0x64, 0xFF});
    auto doc = DocumentWithMap(rom, 1);
    TDocumentView view(*doc);
    const TApplied a = Resize(*doc, view, 1, 6, 3);
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    const std::vector<TSpecialSpot> spots = ReadSpecialSpots(a.After);
    ASSERT_EQ(spots.size(), 7u); // five start spots and two fly entries
    EXPECT_TRUE(spots[0].FitsWidth(6));
    EXPECT_TRUE(spots[1].FitsWidth(10));
    EXPECT_TRUE(spots[3].FitsWidth(9));
    EXPECT_TRUE(spots[5].FitsWidth(4)); // the fly spot stays, with a word
    EXPECT_EQ(a.Plan.Rewritten.filter("spot"), QStringList{"the new-game spot"});
    EXPECT_EQ(a.Plan.Warnings,
              QStringList{"the fly spot serves other maps as well: it is left as it is."});
}

// Object data another map shares is copied out when the table changes.
TEST(ResizeObjects, SharedObjectDataIsCopiedOutForItsNewTable) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TObjectData data;
    data.Border = 5;
    data.Warps = {{3, 4, 0, 255}, {7, 1, 0, 255}};
    data.ArrivalWidth = 10;
    rom.PutObjectData(6, 0x4080, data);
    // Map 1 reads map 0's object data, and its header moves aside so that the
    // two differ.
    TRomBuilder::TMapSpec spec;
    spec.Width = 4, spec.Height = 3, spec.DataPtr = 0x4200, spec.ObjectPtr = 0x4080;
    rom.PutMapHeader(6, 0x4040, spec);
    auto doc = DocumentWithMap(rom, 0);
    TDocumentView view(*doc);
    const TByteRange shared = LayoutOf(*doc).Maps[0].Objects;
    const TApplied a = Resize(*doc, view, 0, 12, 9);
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    const TMapPlace now = LayoutOf(*doc).Maps[0];
    EXPECT_NE(now.Objects.Start, shared.Start);
    EXPECT_EQ(now.Objects.Size(), shared.Size());
    EXPECT_TRUE(now.HasArrivalTable);
    // The same warps in the copy; map 1 keeps the object data as it was.
    const auto steps = [](const TMapPlace& p) {
        std::vector<std::pair<int, int>> warps;
        for (const TWarp& w : p.Events.Warps)
            warps.push_back({w.X, w.Y});
        return warps;
    };
    EXPECT_EQ(steps(now), steps(LayoutOf(*doc).Maps[1]));
    EXPECT_TRUE(std::equal(a.Before.begin() + shared.Start, a.Before.begin() + shared.End,
                           a.After.begin() + shared.Start));
    ExpectOthersAsBefore(a.Before, *doc, 0);
}

// ---- Refusals ----

// Map 0 8 x 4 with one-way connections: map 1 (4 x 8) beyond its east edge,
// reaching five rows above it, and map 2 (4 x 4) beyond its south edge, next
// to its column 6.
const char* const OneWayText = R"(tileset 0
tile a
........
........
........
........
........
........
........
........
block 00 ,
a a a a
a a a a
a a a a
a a a a
map 0 8x4 tileset 0 border ,
,,,,,,,,
,,,,,,,,
,,,,,,,,
,,,,,,,,
map 1 4x8 tileset 0 border ,
,,,,
,,,,
,,,,
,,,,
,,,,
,,,,
,,,,
,,,,
map 2 4x4 tileset 0 border ,
,,,,
,,,,
,,,,
,,,,
connect 0 east 1 -5
connect 0 south 2 6
)";

TEST(ResizeRefusals, EachSaysWhyAndWritesNothing) {
    const TRomBuilder demo = BuiltDemo(), oneWay = FromText(OneWayText);
    // A bank full but for a few bytes after map 1's array.
    TRomBuilder full = StandardRom();
    for (int32_t at = StandardMap1Data + 12; at < 7 * BankSize - 40; ++at)
        full.Bytes[size_t(at)] = 0x11;
    const struct {
        const TRomBuilder& Rom;
        int Map, Width, Height;
        const char* Said;
    } cases[] = {
        {demo, 0, 0, 5,
         "Pallet Town cannot be made 0 x 5 blocks: a width and a height must each be 1 to 127"},
        {demo, 0, 12, 128, "a width and a height must each be 1 to 127"},
        {demo, 0, 40, 30,
         "(40 + 6) x (30 + 6) = 1656 bytes of the game's block buffer, which holds 1300"},
        {demo, 0, 4, 3,
         "these events would lie outside it: warp 0 (X: 5, Y: 7), warp 1 (X: 17, Y: 7), sign 1 (X: "
         "7, Y: 10), object 1 (X: 15, Y: 11), object 2 (X: 17, Y: 3). Move or remove them first."},
        {demo, 1, 4, 4, "There seems be error in map header"},
        {full, 1, 8, 6,
         "There is not enough free space in bank $06 for map 1's new block array of 48 bytes: the "
         "bank has 36 bytes free, 12 bytes missing."},
        {oneWay, 0, 2, 4,
         "its south connection to map 2 would no longer meet it (the neighbour is shifted by 6 "
         "blocks)"},
        {oneWay, 1, 4, 2,
         "the east connection of map 0 would no longer meet it (it is shifted by -5 blocks)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        auto doc = DocumentOf(c.Rom);
        TDocumentView view(*doc);
        const TMapNamer name = [&](int m) {
            return &c.Rom == &demo && m == 0 ? QStringLiteral("Pallet Town") : PlainMapName(m);
        };
        const TResizePlan plan = PlanResize(*doc, {c.Map, c.Width, c.Height, {}}, name);
        ASSERT_TRUE(plan.IsRefused());
        EXPECT_TRUE(plan.Refusal->contains(QString::fromUtf8(c.Said)))
            << plan.Refusal->toStdString();
        EXPECT_TRUE(plan.Writes.empty());
        EXPECT_FALSE(ApplyStructuralEdit(*doc, view, plan));
        EXPECT_EQ(doc->Rom->Data(), c.Rom.Bytes);
    }
}

// Data that overlaps other data in a malformed file: map 1's header inside
// map 2's block array, whose record to map 0 the resize rewrites; map 1's
// record to map 0 under map 3's header; map 100's block array on the banks
// of the map directory. Each would be damaged: refused.
TEST(ResizeRefusals, DataOverlappingOtherMapsIsNotDamaged) {
    TRomBuilder inBlocks = StandardRom();
    TRomBuilder::TMapSpec two;
    two.Width = 4, two.Height = 4, two.DataPtr = 0x4500, two.ObjectPtr = 0x4090;
    inBlocks.AddMap(2, 6, 0x4300, two, std::vector<uint8_t>(16, 3), 9);
    TRomBuilder::TMapSpec one;
    one.Width = 4, one.Height = 3, one.DataPtr = 0x4200, one.ObjectPtr = 0x4090, one.Flags = 0x01;
    one.Connections = {{0, 0x4100, uint16_t(0xC6E8 + 10 * 4 + 7), 3, {10, 0, 0, 0, 0}}};
    inBlocks.PutMapHeader(6, 0x4502, one);
    inBlocks.SetMapEntry(1, 6, 0x4502);

    TRomBuilder underHeader = StandardRom();
    const TConnectionBytes record = ConnectionRecord({East, 4, 3, 10, 9, 0x4100, 0}, 0);
    one.Connections = {ConnectionFrom(record)};
    underHeader.PutMapHeader(6, 0x4040, one);
    underHeader.SetMapEntry(3, 6, 0x4050); // from the neighbour's width in map 1's record on

    TRomBuilder onDirectory = StandardRom();
    TRomBuilder::TMapSpec hundred;
    hundred.Width = 4, hundred.Height = 3, hundred.DataPtr = 0x4251, hundred.ObjectPtr = 0x4410;
    onDirectory.PutMapHeader(3, 0x4400, hundred);
    onDirectory.SetMapEntry(100, 3, 0x4400);
    onDirectory.SetMapEntry(25, 7, 0x4000); // a cell that moves when the width changes

    const struct {
        const TRomBuilder& Rom;
        int Map, Width, Height;
        const char* Said;
    } cases[] = {
        {inBlocks, 0, 10, 12, "its data overlaps that of map 2 in this file"},
        {underHeader, 0, 12, 9, "its data overlaps that of map 3 in this file"},
        {onDirectory, 100, 2, 3, "its data overlaps the map directory in this file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        auto doc = DocumentWithMap(c.Rom, 0);
        const TResizePlan plan = PlanResize(*doc, {c.Map, c.Width, c.Height, {}});
        ASSERT_TRUE(plan.IsRefused()) << plan.Rewritten.join(", ").toStdString();
        EXPECT_TRUE(plan.Refusal->contains(c.Said)) << plan.Refusal->toStdString();
        EXPECT_TRUE(plan.Writes.empty());
    }
}

TEST(ResizeWarnings, VermilionDocksWidthIsInTheGamesCode) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec dock;
    dock.Width = 4, dock.Height = 3, dock.DataPtr = 0x4420, dock.ObjectPtr = 0x4410;
    rom.AddMap(VermilionDock, 6, 0x4400, dock, std::vector<uint8_t>(12, 1), 2);
    auto doc = DocumentOf(rom);
    const TMapNamer name = [](int m) {
        return m == VermilionDock ? QStringLiteral("Vermilion Dock") : PlainMapName(m);
    };
    EXPECT_TRUE(PlanResize(*doc, {VermilionDock, 4, 5, {}}, name).Warnings.isEmpty());
    const TResizePlan plan = PlanResize(*doc, {VermilionDock, 5, 3, {}}, name);
    ASSERT_FALSE(plan.IsRefused());
    EXPECT_EQ(
        plan.Warnings,
        QStringList{
            "Vermilion Dock's script writes four of its cells at places the game's code computes "
            "from the dock's width of 4 blocks: at another width they land elsewhere."});
}

// ---- The edit ----

TEST_F(DemoResize, UndoGivesBackEveryByteAndRedoWritesThemAgain) {
    const TApplied grown = Resize(*doc, view, 0, 15, 12);
    const TApplied shrunk = Resize(*doc, view, 0, 9, 6);
    ASSERT_FALSE(grown.Plan.IsRefused());
    ASSERT_FALSE(shrunk.Plan.IsRefused());
    EXPECT_EQ(doc->History.UndoText(), "Resize Map");
    doc->History.Undo();
    EXPECT_EQ(doc->Rom->Data(), grown.After);
    EXPECT_EQ(doc->MapHeader.Width, 15);
    doc->History.Undo();
    EXPECT_EQ(doc->Rom->Data(), grown.Before);
    EXPECT_EQ(doc->MapHeader.Width, 12);
    EXPECT_EQ(doc->MapBlocks, BlocksOf(*doc, 0));
    doc->History.Redo();
    doc->History.Redo();
    EXPECT_EQ(doc->Rom->Data(), shrunk.After);
    EXPECT_EQ(doc->MapHeader.Width, 9);
    // The plan wrote exactly the bytes that differ.
    size_t differ = 0, written = 0;
    for (size_t i = 0; i < grown.Before.size(); ++i)
        differ += grown.Before[i] != grown.After[i];
    for (const TByteWrite& w : grown.Plan.Writes)
        written += w.Bytes.size();
    EXPECT_EQ(written, differ);
}

// Cells painted and not yet saved go into the new array, and stay the
// history's: undoing the resize and then the stroke gives the map back.
TEST_F(DemoResize, UnsavedPaintGoesWithTheMap) {
    const std::vector<uint8_t> original = doc->MapBlocks;
    const std::vector<uint8_t> image = doc->Rom->Data();
    ApplyCells(*doc, view, QStringLiteral("Paint"), {{0, 0, 0x0D}, {13, 0, 0x0D}});
    const std::vector<uint8_t> painted = doc->MapBlocks;
    ASSERT_TRUE(doc->MapDirty());

    Resize(*doc, view, 0, 14, 10);
    EXPECT_EQ(doc->MapBlocks, Resized(painted, 12, 10, 14, 10, doc->MapHeader.BorderBlock));
    EXPECT_FALSE(doc->MapDirty());
    doc->History.Undo();
    EXPECT_EQ(doc->MapBlocks, painted);
    doc->History.Undo();
    EXPECT_EQ(doc->MapBlocks, original);
    SaveMap(*doc);
    EXPECT_EQ(doc->Rom->Data(), image);
    doc->History.Redo();
    doc->History.Redo();
    EXPECT_EQ(doc->MapBlocks, Resized(painted, 12, 10, 14, 10, doc->MapHeader.BorderBlock));
}

// A plan on a map not shown; nothing to change for the size it has.
TEST_F(DemoResize, TheSameSizeChangesNothing) {
    const TResizePlan plan = PlanResize(*doc, {12, 14, 9, {}});
    EXPECT_TRUE(plan.ChangesNothing());
    EXPECT_EQ(plan.Place, TArrayPlace::Unchanged);
}

} // namespace
