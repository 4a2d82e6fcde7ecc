#include "data/MapStrips.h"
#include "data/Wild.h"
#include "testkit/FormFixture.h"
#include "tools/DemoRom.h"
#include "ui/About.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace {

// The demo ROM as the build made it from samples/demo-rom.txt.
struct DemoRom : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    void SetUp() override {
        form.resize(983, 700);
        form.show();
        f.Script->NextOpenPath = QStringLiteral(TESSARY_DEMO_ROM);
        form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
    }
};

TEST_F(DemoRom, OpenShowsTheTownWithAWayOutOnEverySide) {
    EXPECT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join("|").toStdString();
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_GT(form.Document().MapDataOffset, 0);
    EXPECT_TRUE(form.Controls().MapScrollBox->isVisible());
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
    EXPECT_EQ(offsets.size(), 1u) << "direction " << d;
    return offsets.empty() ? QPoint() : QPoint(offsets.begin()->first, offsets.begin()->second);
}

TEST_F(DemoRom, EveryConnectedMapLoadsAndContinuesAcrossTheEdge) {
    const int opposite[] = {South, North, East, West};
    std::map<int, std::array<QPoint, 4>> seen; // map -> offset of each neighbour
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
        ASSERT_EQ(form.Document().ShownMap, m);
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
            EXPECT_EQ(d == North || d == South ? offsets[d].y() : offsets[d].x(), beyond);
            next.push_back(h.Connections[d].MapIndex);
        }
        TWildTables tables;
        ReadWildTables(*form.Document().Rom, uint8_t(m), tables);
        land += tables.LandTable.Rate != 0;
        water += tables.WaterTable.Rate != 0;
    }
    EXPECT_GE(seen.size(), 5u);
    EXPECT_GT(land, 0);
    EXPECT_GT(water, 0);
    // Each way across an edge has its way back, to the same place.
    for (const auto& [m, offsets] : seen) {
        form.ChooseMap(m);
        for (int d = North; d <= East; ++d) {
            if (!form.Document().MapHeader.HasConnection(d))
                continue;
            const int n = form.Document().MapHeader.Connections[d].MapIndex;
            form.ChooseMap(n);
            ASSERT_TRUE(form.Document().MapHeader.HasConnection(opposite[d])) << m << " -> " << n;
            EXPECT_EQ(form.Document().MapHeader.Connections[opposite[d]].MapIndex, m);
            EXPECT_EQ(seen[n][opposite[d]], -offsets[d]) << m << " -> " << n;
            form.ChooseMap(m);
        }
    }
}

TEST_F(DemoRom, MapsItDoesNotHaveAreRefusedWithTheHeaderMessage) {
    form.ChooseMap(1);
    EXPECT_EQ(f.Script->Warnings,
              QStringList({"There seems be error in map header. Map will not be loaded."}));
    EXPECT_EQ(form.Document().ShownMap, 0);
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
    };
    for (const auto& c : cases) {
        TRomBuilder rom;
        QString error;
        EXPECT_FALSE(MakeDemoRom(c.Text, rom, &error)) << c.Text.toStdString();
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Error))) << error.toStdString();
    }
}

} // namespace
