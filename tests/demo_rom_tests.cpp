/*
 * Checks the demo ROM in three ways: opened in the editor's form, read straight from its bytes,
 * and built in memory from a text description. The form tests open the ROM anew for each test, and
 * what they read belongs to the map chosen last, so the order of ChooseMap calls matters. The
 * event and layout tests load the built file into documents of their own and follow warps,
 * connections and special spots between maps. The description tests read back the values of a
 * complete text, then compare the error messages of faulty ones.
 */
#include "data/ConnectionRecords.h"
#include "data/GameSpots.h"
#include "data/MapLayout.h"
#include "data/MapObjects.h"
#include "data/MapStrips.h"
#include "data/Sprites.h"
#include "data/Wild.h"
#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "tools/DemoRom.h"
#include "ui/About.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

// The demo ROM as the build made it from samples/demo-rom.txt.
struct DemoRom : ::testing::Test {
    // Members are initialised in the order they are declared, so the fixture has to stand before
    // the reference that is bound to its form.
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    void SetUp() override {
        form.resize(983, 700);
        form.show();
        // The path has to be in place before the menu item is triggered, because the tests read
        // the opened document as soon as SetUp returns.
        f.Script->NextOpenPath = QStringLiteral(TESSARY_DEMO_ROM);
        form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
    }
};

TEST_F(DemoRom, OpenShowsTheTownWithAWayOutOnEverySide) {
    EXPECT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join("|").toStdString();
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_GT(form.Document().MapDataOffset, 0);
    EXPECT_TRUE(form.Controls().MapScrollBox->isVisible());
    // 0x0F is the four connection bits together, one for each direction, so a town with an edge
    // left closed would fail here.
    EXPECT_EQ(form.Document().MapHeader.ConnectionFlags, 0x0F);
    // One cell holds a block above the palette's range, one block $80 itself.
    const auto& blocks = form.Document().MapBlocks;
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](uint8_t b) { return b > 128; }));
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), 128), blocks.end());
}

// Where a neighbour lies relative to the map, from the cells of its strip:
// canvas cell (c, r) is the map's block (c - 3, r - 3), and the strip shows
// there the neighbour's block (i mod nW, i div nW). The difference must be
// the same over the whole strip, or the margin would show a torn picture.
QPoint NeighbourOffset(const TMapEditorForm& form, int d) {
    // The strip and its blocks belong to the map the form shows, so the caller chooses the map
    // first and asks only for a direction that has a connection. Example: cell (3, 2) is the map's
    // block (0, -1). If a northern neighbour of 10 x 18 shows its block 170 there, that is its
    // block (0, 17), and the difference is (0, -18): the neighbour starts 18 rows above the map.
    const TStrip strip = StripOf(form.Document().MapHeader, d, form.Document().ConnectedHeaders[d]);
    const int nW = form.Document().ConnectedHeaders[d].Width;
    std::set<std::pair<int, int>> offsets;
    for (int r = strip.FirstRow; r < strip.FirstRow + strip.Rows; ++r) {
        for (int c = strip.FirstColumn; c < strip.FirstColumn + strip.Columns; ++c) {
            const long long i = strip.Index(c, r);
            EXPECT_GE(StripBlock(strip, form.Document().ConnectionBlocks[d], c, r), 0)
                << "direction " << d << " cell " << c << "," << r;
            offsets.insert({c - 3 - int(i % nW), r - 3 - int(i / nW)});
        }
    }
    // The set keeps one entry for each different offset, so a size of 1 means the whole strip
    // agrees. A strip without cells gives 0 and fails here as well; the null point returned then
    // only lets the caller go on.
    EXPECT_EQ(offsets.size(), 1u) << "direction " << d;
    return offsets.empty() ? QPoint() : QPoint(offsets.begin()->first, offsets.begin()->second);
}

TEST_F(DemoRom, EveryConnectedMapLoadsAndContinuesAcrossTheEdge) {
    // Indexed by direction in the order north, south, west, east, the same order in which the
    // loops below count.
    const int opposite[] = {South, North, East, West};
    // Serves two ends: a map with an entry has been visited, and the entry keeps the offsets for
    // the way-back check after the walk. A direction without a connection keeps the null point and
    // is not looked at again.
    std::map<int, std::array<QPoint, 4>> seen; // map -> offset of each neighbour
    // The walk goes breadth first from map 0. A map can be queued several times, once for each
    // edge that leads to it, and the test against seen drops the repeats, which is also what ends
    // the walk when connections run in circles.
    std::deque<int> next = {0};
    int land = 0, water = 0;
    while (!next.empty()) {
        const int m = next.front();
        next.pop_front();
        if (seen.count(m))
            continue;
        form.ChooseMap(m);
        ASSERT_TRUE(f.Script->Messages().isEmpty())
            << "map " << m << ": " << f.Script->Messages().join("|").toStdString();
        // A refused map leaves the former one shown, so without this check the rest of the round
        // could examine the wrong map.
        ASSERT_EQ(form.Document().ShownMap, m);
        // This refers to the form's current document and is no copy, so no other map may be chosen
        // until the round is over.
        const TMapHeader& h = form.Document().MapHeader;
        std::array<QPoint, 4>& offsets = seen[m];
        for (int d = North; d <= East; ++d) {
            if (!h.HasConnection(d))
                continue;
            SCOPED_TRACE(testing::Message() << "map " << m << " direction " << d);
            const TMapHeader& n = form.Document().ConnectedHeaders[d];
            offsets[d] = NeighbourOffset(form, d);
            // The neighbour lies right beyond the edge: its last row (north)
            // or first row (south), last or first column, meets the map.
            const int beyond = d == North   ? -n.Height
                               : d == South ? h.Height
                               : d == West  ? -n.Width
                                            : h.Width;
            // Only the distance across the edge is fixed; along the edge a neighbour may be
            // shifted. A map 9 rows high has its southern neighbour at y = 9, and a northern
            // neighbour 18 rows high lies at y = -18.
            EXPECT_EQ(d == North || d == South ? offsets[d].y() : offsets[d].x(), beyond);
            next.push_back(h.Connections[d].MapIndex);
        }
        TWildTables tables;
        ReadWildTables(*form.Document().Rom, uint8_t(m), tables);
        // Each map adds 0 or 1, whatever its rate, so the sums count the maps that have encounters
        // on land and on water.
        land += tables.LandTable.Rate != 0;
        water += tables.WaterTable.Rate != 0;
    }
    // Five is map 0 and four different neighbours, one beyond each of its edges.
    EXPECT_GE(seen.size(), 5u);
    EXPECT_GT(land, 0);
    EXPECT_GT(water, 0);
    // Each way across an edge has its way back, to the same place.
    for (const auto& [m, offsets] : seen) {
        form.ChooseMap(m);
        for (int d = North; d <= East; ++d) {
            if (!form.Document().MapHeader.HasConnection(d))
                continue;
            // The index is copied out before the neighbour is chosen, since that choice replaces
            // the header it comes from.
            const int n = form.Document().MapHeader.Connections[d].MapIndex;
            form.ChooseMap(n);
            ASSERT_TRUE(form.Document().MapHeader.HasConnection(opposite[d])) << m << " -> " << n;
            EXPECT_EQ(form.Document().MapHeader.Connections[opposite[d]].MapIndex, m);
            // Seen from the other side the same shift has the opposite sign: if n lies at (2, -18)
            // from m, then m lies at (-2, 18) from n. The walk queued n when it visited m, so its
            // entry is already there and the lookup adds nothing.
            EXPECT_EQ(seen[n][opposite[d]], -offsets[d]) << m << " -> " << n;
            // The next direction is read from the form's current map, which has to be m again.
            form.ChooseMap(m);
        }
    }
}

TEST_F(DemoRom, MapsItDoesNotHaveAreRefusedWithTheHeaderMessage) {
    form.ChooseMap(1);
    EXPECT_EQ(f.Script->Warnings,
              QStringList({"There seems be error in map header. Map will not be loaded."}));
    // The refusal must not disturb the view: the map opened with the ROM stays.
    EXPECT_EQ(form.Document().ShownMap, 0);
}

// The demo ROM's bytes as the build wrote them.
TRomBuilder BuiltDemo() {
    QFile file(QStringLiteral(TESSARY_DEMO_ROM));
    // The ASSERT macros return without a value and can't be used in a function that returns one. A
    // file that does not open is therefore recorded as a failure, and the builder returned has no
    // bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TRomBuilder rom(0);
    rom.Bytes.assign(bytes.begin(), bytes.end());
    return rom;
}

// Blocks of the demo's tileset that events stand on.
constexpr uint8_t HouseDoorBlocks[] = {0x09, 0x0A}; // a house's lower left and right blocks
constexpr uint8_t SignpostBlock = 0x0B;

// Events are placed in steps, two to a block each way. On a map 10 blocks wide, step (5, 3) lies
// on block (2, 1), which is index 1 * 10 + 2 = 12. The halving of stepY has to come before the
// multiplication, or odd rows would land half a row further on. The step must lie on the map, as
// the index is not limited here.
uint8_t BlockUnder(const TEditorDocument& doc, int stepX, int stepY) {
    return doc.MapBlocks[size_t(stepY / 2 * doc.MapHeader.Width + stepX / 2)];
}

// A frame that shows someone: drawn pixels on a see-through ground.
bool ShowsSomeone(const QImage& frame) {
    int drawn = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            drawn += qAlpha(frame.pixel(x, y)) == 255;
    // Both ends are ruled out: a frame with nothing drawn, and one filled to the last pixel, where
    // no ground shows through. Pixels that are only partly opaque don't count as drawn.
    return drawn > 0 && drawn < frame.width() * frame.height();
}

// The editor's readers on every map of the demo: each event stands inside
// its map, each warp leads to the map the player came from or to a warp
// that leads back, each sign stands on a signpost, and each person's sprite
// reads and shows someone.
TEST(DemoRomEvents, EveryEventStandsOnItsMapAndEveryWarpLeadsToAWarp) {
    const TRomBuilder rom = BuiltDemo();
    // These tallies are not compared with exact numbers. They prove at the end that the checks
    // inside the loops met at least one event of each sort, since an empty list would pass them
    // all.
    int back = 0, across = 0, signs = 0, walkers = 0, stayers = 0, trainers = 0, items = 0;
    for (const uint8_t m : {0, 12, 32, 33, 14}) {
        SCOPED_TRACE(testing::Message() << "map " << int(m));
        const auto doc = DocumentWithMap(rom, m);
        // A block is two steps wide and two high, so a map of 10 x 9 blocks has X from 0 to 19 and
        // Y from 0 to 17.
        const int steps = 2 * doc->MapHeader.Width, rows = 2 * doc->MapHeader.Height;
        const auto inside = [&](int x, int y) { return x >= 0 && x < steps && y >= 0 && y < rows; };
        const TMapObjects events =
            ReadMapObjects(*doc->Rom, doc->MapDirectory, m, doc->MapHeader, doc->Addressing);
        ASSERT_FALSE(events.Problem) << events.Problem->toStdString();
        EXPECT_EQ(events.BorderBlock, doc->MapHeader.BorderBlock);

        for (size_t w = 0; w < events.Warps.size(); ++w) {
            const TWarp& warp = events.Warps[w];
            EXPECT_TRUE(inside(warp.X, warp.Y)) << "warp " << w;
            // Such a warp names no fixed map, so there is no destination to load and no way back
            // to compare.
            if (warp.DestMap == PreviousMapWarp) {
                ++back;
                continue;
            }
            ++across;
            const auto dest = DocumentWithMap(rom, warp.DestMap);
            const TMapObjects there =
                ReadMapObjects(*dest->Rom, dest->MapDirectory, warp.DestMap, dest->MapHeader);
            // This has to stop the test, because the next two lines use DestWarp as an index.
            ASSERT_LT(warp.DestWarp, there.Warps.size()) << "warp " << w;
            // The pair must point at each other exactly. If warp 1 of map 0 leads to warp 0 of map
            // 12, that one must name map 0 and warp 1; leading back to another warp of the same
            // map is not enough.
            EXPECT_EQ(there.Warps[warp.DestWarp].DestMap, m) << "warp " << w;
            EXPECT_EQ(there.Warps[warp.DestWarp].DestWarp, w) << "warp " << w;
        }
        for (const TSign& sign : events.Signs) {
            EXPECT_TRUE(inside(sign.X, sign.Y));
            EXPECT_EQ(BlockUnder(*doc, sign.X, sign.Y), SignpostBlock) << sign.X << "," << sign.Y;
        }
        signs += int(events.Signs.size());
        for (const TMapObject& person : events.Objects) {
            EXPECT_TRUE(inside(person.X, person.Y)) << person.X << "," << person.Y;
            const TSpriteFrame frame = ReadSpriteFrame(*doc->Rom, person.Sprite, doc->TilePalette4);
            ASSERT_FALSE(frame.Problem) << frame.Problem->toStdString();
            EXPECT_TRUE(ShowsSomeone(frame.Image)) << "sprite " << int(person.Sprite);
            walkers += person.Movement == 0xFE;
            stayers += person.Movement == 0xFF;
            trainers += person.IsTrainer();
            items += person.IsItem();
        }

        // Pallet Town: a warp in each house's door, a sign by the path.
        if (m == 0) {
            std::set<int> houses; // by the block column of the house's left half
            for (const TWarp& door : events.Warps) {
                const uint8_t block = BlockUnder(*doc, door.X, door.Y);
                EXPECT_TRUE(block == HouseDoorBlocks[0] || block == HouseDoorBlocks[1])
                    << door.X << "," << door.Y;
                // A door on the right block is counted one column to the left, so both halves give
                // the same house. X 12 on a left block gives column 6, and X 15 on a right block
                // gives 7 - 1 = 6 too. Two warps in one house would leave a single entry and fail
                // the count below.
                houses.insert(door.X / 2 - (block == HouseDoorBlocks[1]));
            }
            EXPECT_EQ(events.Warps.size(), 2u);
            EXPECT_EQ(houses.size(), 2u);
            EXPECT_EQ(events.Signs.size(), 1u);
        }
    }
    EXPECT_GT(back, 0);
    EXPECT_GT(across, 0);
    EXPECT_GT(signs, 0);
    EXPECT_GT(walkers, 0);
    EXPECT_GT(stayers, 0);
    EXPECT_GT(trainers, 0);
    EXPECT_GT(items, 0);
}

// What structural edits rely on, laid out as the game lays it out: every
// map's warp arrival table after its people, connection records as the
// game's formulas make them, a fly spot and a dungeon warp, two maps that
// share one block array, and free space at the end of the maps' bank.
TEST(DemoRomLayout, TablesSpotsASharedArrayAndFreeSpaceAsTheGameHasThem) {
    const TRomBuilder rom = BuiltDemo();
    const auto doc = DocumentOf(rom);
    const TImageLayout layout = ReadImageLayout(*doc->Rom, doc->MapDirectory);
    const std::vector<int> maps = {0, 12, 14, 32, 33, 37, 39};
    std::set<int> banks;
    for (const int m : maps) {
        SCOPED_TRACE(m);
        const TMapPlace& p = layout.Maps[size_t(m)];
        ASSERT_TRUE(p.Readable && p.HasSize());
        EXPECT_FALSE(p.Events.Problem);
        EXPECT_TRUE(p.HasArrivalTable);
        // An arrival table has four bytes for each warp, so a map with three warps needs 12.
        EXPECT_EQ(p.ArrivalTable.Size(), 4 * int(p.Events.Warps.size()));
        EXPECT_TRUE(layout.SharingObjects(m).empty());
        // The sharing is expected from both sides, and a map is not listed as sharing with itself.
        EXPECT_EQ(layout.SharingBlocks(m), m == 37   ? std::vector<int>{39}
                                           : m == 39 ? std::vector<int>{37}
                                                     : std::vector<int>{});
        banks.insert(p.Bank);
        for (int d = North; d <= East; ++d) {
            if (!p.Header.HasConnection(d))
                continue;
            const TMapHeader& n = layout.Maps[p.Header.Connections[d].MapIndex].Header;
            const TConnectionGeometry g{d,
                                        p.Header.Width,
                                        p.Header.Height,
                                        n.Width,
                                        n.Height,
                                        n.DataPtr,
                                        p.Header.Connections[d].MapIndex};
            const TConnectionBytes stored = RecordBytes(p.Header.Connections[d]);
            // The offset is worked out from the stored record and the record is then computed
            // again from it. Equal bytes show that the whole record has the game's form, not only
            // the part the offset comes from.
            EXPECT_EQ(ConnectionRecord(g, ConnectionOffset(g, stored)), stored)
                << "direction " << d;
        }
    }
    for (const int bank : banks) {
        // The search is given what the layout counts as in use, so the run it finds holds nothing
        // the layout knows of.
        const auto free = FreeRunOf(doc->Rom->Data(), bank, layout.InUse());
        ASSERT_TRUE(free) << "bank " << bank;
        EXPECT_GT(free->Size(), 1000);
    }

    std::vector<std::pair<int, int>> spots; // (map, warp) of the spots that fit their map
    for (const TSpecialSpot& s : ReadSpecialSpots(doc->Rom->Data())) {
        // The spot's map is tested first because it is then used as an index. Spots that name a
        // map the demo lacks, or that don't fit the width of theirs, are left out of the
        // comparison.
        if (!layout.IsMap(s.Map) || !s.FitsWidth(layout.Maps[s.Map].Header.Width))
            continue;
        spots.push_back({s.Map, s.Warp});
        if (s.Kind == TSpotKind::DungeonWarp) {
            // A dungeon warp gives its place a second time, apart from the map's own warp, and the
            // two must agree. A warp number out of range throws in at() and fails the test.
            const TWarp& warp = layout.Maps[s.Map].Events.Warps.at(size_t(s.Warp));
            EXPECT_EQ(std::make_pair(s.X, s.Y), std::make_pair(warp.X, warp.Y));
        }
    }
    // The order counts too: it is the one in which ReadSpecialSpots gives them. The -1 belongs to
    // the spot that is tied to no warp.
    EXPECT_EQ(spots, (std::vector<std::pair<int, int>>{{32, 0}, {0, -1}}));
}

// Two small maps in one bank, the first with one event of each kind and a
// sprite whose four quarters differ.
const char* const EventsText = R"(tileset 0
tile a
........
........
........
........
........
........
........
........
tile b
########
########
########
########
########
########
########
########
block 00 ,
a a a a
a a a a
a a a a
a a a a
block 01 #
b b b b
b b b b
b b b b
b b b b
sprite 3
################
#..............+
#.o............+
#..............+
#..............+
#..............+
#..............+
#.......o......+
#.......+......+
#..............+
#..............+
#..............+
#..............+
#..............+
#..............+
oooooooooooooooo
map 0 2x2 tileset 0 border ,
,#
#,
warp 3 1 0 1
warp 0 2 0 255
sign 1 3 200
person 2 0 3 walks 5
person 3 3 3 stays 63 trainer 201 7
person 0 1 3 stays 2 item 1D
map 1 2x1 tileset 0 border #
#,
warp 0 0 0 0
)";

// A layout is kept for what it was read from: given again while the image,
// the directory and the addressing are the same, read anew when one is not.
TEST(DemoRomLayout, IsKeptOnlyWhileWhatItWasReadFromIsTheSame) {
    const TRomBuilder rom = BuiltDemo();
    const auto doc = DocumentOf(rom);
    RomImage& image = *doc->Rom;
    const auto first = SharedImageLayout(image, doc->MapDirectory);
    // This compares pointers, so a second layout with equal contents would not pass.
    EXPECT_EQ(SharedImageLayout(image, doc->MapDirectory), first);

    // The height is the second byte of the map header.
    const int32_t height = first->Maps[0].HeaderBytes.Start + 1;
    // The byte is changed in place and nothing is told of it, so the kept layout has to be
    // recognised as stale from the image itself. Flipping the lowest bit turns a height of 9 into
    // 8, and the same flip later restores it.
    image.Data()[size_t(height)] ^= 1;
    const auto changed = SharedImageLayout(image, doc->MapDirectory);
    EXPECT_EQ(changed->Maps[0].Header.Height, first->Maps[0].Header.Height ^ 1);
    image.Data()[size_t(height)] ^= 1;
    EXPECT_EQ(SharedImageLayout(image, doc->MapDirectory)->Maps[0].Header.Height,
              first->Maps[0].Header.Height);

    TMapDirectory other = doc->MapDirectory;
    // Pointer and bank are replaced together, as the header's place depends on both. Map 0 then
    // has to be found where map 1 was.
    other.MapPointerTable[0] = other.MapPointerTable[1];
    other.MapBankTable[0] = other.MapBankTable[1];
    EXPECT_EQ(SharedImageLayout(image, other)->Maps[0].HeaderBytes, first->Maps[1].HeaderBytes);
    // Starting again from the true directory gives map 0 its own bank back, so that only the
    // pointer differs in the next check.
    other = doc->MapDirectory;
    other.MapPointerTable[0] = 0x1000; // below $4000: the two addressings differ
    EXPECT_NE(SharedImageLayout(image, other)->Maps[0].HeaderBytes,
              SharedImageLayout(image, other, TAddressing::Beta)->Maps[0].HeaderBytes);
}

TEST(DemoRomDescription, EventsAreStoredAsTheGameMarksThem) {
    TRomBuilder rom;
    QString error;
    ASSERT_TRUE(MakeDemoRom(QString::fromLatin1(EventsText), rom, &error)) << error.toStdString();
    const auto doc = DocumentWithMap(rom, 0);
    const TMapObjects events =
        ReadMapObjects(*doc->Rom, doc->MapDirectory, 0, doc->MapHeader, doc->Addressing);
    ASSERT_FALSE(events.Problem);
    // Puts the fields in the order of a "warp" line in the text, so the expected values can be
    // read off it directly.
    const auto warp = [](const TWarp& w) {
        return std::array<int, 4>{w.X, w.Y, w.DestWarp, w.DestMap};
    };
    ASSERT_EQ(events.Warps.size(), 2u);
    EXPECT_EQ(warp(events.Warps[0]), (std::array<int, 4>{3, 1, 0, 1}));
    EXPECT_EQ(warp(events.Warps[1]), (std::array<int, 4>{0, 2, 0, 255}));
    ASSERT_EQ(events.Signs.size(), 1u);
    EXPECT_EQ(std::make_tuple(events.Signs[0].X, events.Signs[0].Y, events.Signs[0].Text),
              std::make_tuple(uint8_t(1), uint8_t(3), uint8_t(200)));

    // The text byte carries two marks above its number: 0x40 for a trainer and 0x80 for an item.
    // The trainer's 63 is the largest number below those marks, giving 0x7F, and the item's 2
    // gives 0x82. Empty braces demand that the value is absent, so a plain person must have no
    // trainer or item data.
    const struct {
        int X, Y, Movement, TextByte;
        std::optional<uint8_t> TrainerClass, TrainerNumber, Item;
    } people[] = {
        {2, 0, 0xFE, 5, {}, {}, {}},
        {3, 3, 0xFF, 0x40 | 63, 201, 7, {}},
        {0, 1, 0xFF, 0x80 | 2, {}, {}, 0x1D},
    };
    ASSERT_EQ(events.Objects.size(), std::size(people));
    for (size_t i = 0; i < std::size(people); ++i) {
        SCOPED_TRACE(i);
        const TMapObject& o = events.Objects[i];
        EXPECT_EQ(o.Sprite, 3);
        EXPECT_EQ(o.X, people[i].X);
        EXPECT_EQ(o.Y, people[i].Y);
        EXPECT_EQ(o.Movement, people[i].Movement);
        EXPECT_EQ(o.TextByte, people[i].TextByte);
        EXPECT_EQ(o.TrainerClass, people[i].TrainerClass);
        EXPECT_EQ(o.TrainerNumber, people[i].TrainerNumber);
        EXPECT_EQ(o.Item, people[i].Item);
    }

    // The sprite as drawn in the text, colour 0 see-through.
    const TSpriteFrame frame = ReadSpriteFrame(*doc->Rom, 3, doc->TilePalette4);
    ASSERT_FALSE(frame.Problem) << frame.Problem->toStdString();
    const QStringList text = QString::fromLatin1(EventsText).split(u'\n');
    // The sprite's rows begin on the line after its heading, so row y of the frame is line first +
    // y of the text.
    const qsizetype first = text.indexOf(QStringLiteral("sprite 3")) + 1;
    for (int y = 0; y < SpriteFrameSize; ++y)
        for (int x = 0; x < SpriteFrameSize; ++x) {
            // The place of a character in this string is its colour number: a dot is 0, "+" is 1,
            // "o" is 2 and "#" is 3.
            const int index = QStringLiteral(".+o#").indexOf(text[first + y][x]);
            EXPECT_EQ(frame.Image.pixel(x, y),
                      index == 0 ? qRgba(0, 0, 0, 0)
                                 : PixelFromColor(doc->TilePalette4[size_t(index)]))
                << x << "," << y;
        }

    // The events take room of their own: both maps look as they do without them.
    QString bare = QString::fromLatin1(EventsText);
    // The multiline option lets ^ match at the start of every line; without it only the start of
    // the text would count and nothing would be removed. The line break is part of the match, so
    // no blank lines stay behind.
    bare.remove(QRegularExpression(QStringLiteral("^(warp|sign|person) .*\n"),
                                   QRegularExpression::MultilineOption));
    TRomBuilder without;
    ASSERT_TRUE(MakeDemoRom(bare, without, &error)) << error.toStdString();
    for (const uint8_t m : {0, 1}) {
        const auto with = DocumentWithMap(rom, m), plain = DocumentWithMap(without, m);
        EXPECT_EQ(RenderCanvas(*with), RenderCanvas(*plain)) << "map " << int(m);
        EXPECT_EQ(with->MapBlocks, plain->MapBlocks) << "map " << int(m);
    }
}

TEST(DemoRomDescription, FaultsNameTheirLine) {
    const QString tileset = QStringLiteral("tileset 0\ntile a\n") +
                            QString("........\n").repeated(8) +
                            QStringLiteral("block 00 ,\na a a a\na a a a\na a a a\na a a a\n");
    const struct {
        QString Text;
        const char* Error;
    } cases[] = {
        {"pallete 0 #000000 #000000 #000000 #000000", "line 1: unknown statement"},
        {"tile a\n", "line 1: \"tile\" needs a \"tileset\" line"},
        {"tileset 0\ntile a\n.......\n", "line 3: a row of tile \"a\" must have 8 pixels"},
        {"tileset 0\ntile a\n........\n.......x\n", "line 4: pixel \"x\""},
        {tileset + "block 01 .\na a a a\na a b a\n", "line 18: unknown tile \"b\""},
        {tileset + "map 0 2x1 tileset 0 border ,\n,.\n", "line 17: map symbol \".\""},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nconnect 0 north 7 0\n",
         "line 18: map 7 is not described"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nmap 1 1x1 tileset 0 border ,\n,\n"
                   "connect 0 north 1 0\n",
         "line 20: map 1 is too small"},
        {tileset + "map 0 3x3 tileset 0 border ,\n,,,\n,,,\n,,,\nmap 1 3x3 tileset 0 border ,\n"
                   ",,,\n,,,\n,,,\nconnect 0 north 1 9\n",
         "line 24: map 1 does not meet map 0"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nwild 0 land 10 2:24 2:24\n",
         "line 18: expected \"wild MAP"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nwild 0 land 0" + QString(" 2:24").repeated(10),
         "line 18: an encounter rate must be a number from 1"},
        {tileset, "line 0: the description has no map"},
        {tileset + "warp 0 0 0 255\n", "line 16: \"warp\" needs a \"map\" line before it"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nsign 2 0 1\n",
         "line 18: X must be a step of map 0, from 0 to 1, not \"2\""},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nperson 0 -1 1 stays 1\n",
         "line 18: Y must be a step of map 0, from 0 to 1, not \"-1\""},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nperson 0 0 1 runs 1\n",
         "line 18: a person stays or walks, not \"runs\""},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nperson 0 0 1 stays 1 trainr 1 1\n",
         "line 18: expected \"person X Y SPRITE"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nwarp 0 0 0 0\nwarp 1 1 2 0\n",
         "line 19: map 0 has no warp 2"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nperson 0 0 5 stays 1\n",
         "line 18: sprite 5 is not described"},
        {tileset + "sprite 1\n" + QString("................\n").repeated(3) + "...............\n",
         "line 20: a row of sprite 1 must have 16 pixels"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nmap 1 2x1 tileset 0 border , blocks 0\n",
         "line 18: map 0 is 1x1, not 2x1"},
        {tileset + "map 1 1x1 tileset 0 border , blocks 0\n",
         "line 16: map 0 must be described before"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\ndungeonwarp 0\n",
         "line 18: map 0 has no warp 0"},
        {tileset + "map 0 1x1 tileset 0 border ,\n,\nfly 0 2\n",
         "line 18: Y must be a step of map 0, from 0 to 1, not \"2\""},
    };
    for (const auto& c : cases) {
        // Builder and message are made new for each case, so a message left by the one before
        // can't satisfy the check.
        TRomBuilder rom;
        QString error;
        EXPECT_FALSE(MakeDemoRom(c.Text, rom, &error)) << c.Text.toStdString();
        // Only the beginning is compared, so a case may give just as much of the message as
        // identifies the fault.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Error))) << error.toStdString();
    }
}

} // namespace
