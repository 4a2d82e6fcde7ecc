// The region picture: a map and the maps reachable from it through
// connections, each where its connection data puts it, drawn in its own
// palette and tileset as the canvas draws it; connections that cannot be
// followed are left out and listed.

#include "data/RegionPicture.h"
#include "fixtures/MapFixtures.h"
#include "testkit/Edits.h"

#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace {

constexpr uint16_t BlockBuffer = 0xC6E8;
const QColor Background = QColor::fromRgb(0xFF20A040);

struct TMapPlan {
    uint8_t Width = 0, Height = 0;
    uint8_t Tileset = 0;
    uint8_t Bank = 6;
    uint16_t DataPtr = 0; // 0: the map's own slot in bank 6
};

// Maps laid out in bank 6, a slot each for header, border byte and blocks;
// block i of map m is (11 m + i) % 96, a picture of its own in the numbered
// tiles, and map m's border block is m % 96.
struct TRegionRom {
    std::map<int, TMapPlan> Maps;
    std::map<int, std::array<std::optional<TRomBuilder::TConnection>, DirectionCount>> Links;

    int Slot(int map) const { return int(std::distance(Maps.begin(), Maps.find(map))); }
    uint16_t Data(int map) const {
        const TMapPlan& plan = Maps.at(map);
        return plan.DataPtr ? plan.DataPtr : uint16_t(0x5000 + 0x100 * Slot(map));
    }

    // Map's connection in direction d: its strip starts `along` cells across
    // (north, south) or down (west, east) the map, and puts map to's top-left
    // block at origin, in blocks from map's own top-left block. The strip's
    // first cell shows the block of `to` that lies there, as the game's data
    // has it.
    void Link(int map, int d, int to, int along, int length, QPoint origin) {
        const TMapPlan& from = Maps.at(map);
        const int stride = from.Width + 6;
        const int column = d == West ? 0 : d == East ? from.Width + 3 : along + 3;
        const int row = d == North ? 0 : d == South ? from.Height + 3 : along + 3;
        const int shownColumn = column - 3 - origin.x(), shownRow = row - 3 - origin.y();
        const int width = Maps.at(to).Width;
        if (width > 0) {
            ASSERT_TRUE(shownColumn >= 0 && shownColumn < width) << map << " " << d;
        }
        Links[map][size_t(d)] =
            TRomBuilder::TConnection{uint8_t(to),
                                     uint16_t(Data(to) + shownRow * width + shownColumn),
                                     uint16_t(BlockBuffer + row * stride + column),
                                     uint8_t(length),
                                     {}};
    }

    TRomBuilder Build() const {
        TRomBuilder rom = StandardRom();
        PutNumberedTiles(rom);
        // Tileset 1: the same tiles, blocks made of other ones; tileset 2 is unusable.
        rom.PutTilesetHeader(1, 1, 0x6000, 0x4000);
        for (int b = 0; b < 129; ++b) {
            std::array<uint8_t, 16> tiles;
            for (int k = 0; k < 16; ++k)
                tiles[size_t(k)] = uint8_t((5 * b + 3 * k + 1) % 96);
            rom.PutBlock(0x6000, b, tiles);
        }
        rom.PutTilesetHeader(2, 0, 0x4000, 0x4000);
        for (const auto& [map, plan] : Maps) {
            TRomBuilder::TMapSpec stored;
            stored.Tileset = plan.Tileset, stored.Width = plan.Width, stored.Height = plan.Height;
            stored.DataPtr = Data(map), stored.ObjectPtr = uint16_t(0x4F00 + Slot(map));
            if (Links.count(map))
                for (int d = North; d <= East; ++d) // stored north, south, west, east
                    if (const auto& link = Links.at(map)[size_t(d)]) {
                        stored.Flags |= DirectionFlag(d);
                        stored.Connections.push_back(*link);
                    }
            const uint16_t header = uint16_t(0x4000 + 0x80 * Slot(map));
            rom.SetMapEntry(map, plan.Bank, header);
            rom.PutMapHeader(plan.Bank, header, stored);
            rom.Put(TRomBuilder::Offset(plan.Bank, stored.ObjectPtr), {uint8_t(map % 96)});
            const int32_t data = TRomBuilder::Offset(plan.Bank, stored.DataPtr);
            for (int i = 0; i < plan.Width * plan.Height; ++i)
                if (data + i < int32_t(rom.Bytes.size()))
                    rom.Bytes[size_t(data + i)] = uint8_t((11 * map + i) % 96);
        }
        return rom;
    }
};

// Map 0 (10 x 9) with a neighbour on every side, each shifted along the
// side and shown from a block other than its first: north map 1 (4 x 5),
// south map 2 (3 x 5), west map 3 (5 x 4, its strip starting a row above
// its array), east map 12 (4 x 3, tileset 1, palette 0). Maps 1 and 2 link
// back to map 0 at the same place. Then connections that cannot be
// followed: to map 22, whose blocks run past the end of the image; to map
// 20, of no size; to map 21, whose tileset is unusable (twice); to map 1 at
// another place; to map 13, which would cover part of map 0.
TRegionRom Region() {
    TRegionRom r;
    r.Maps = {{0, {10, 9}}, {1, {4, 5}},     {2, {3, 5}},
              {3, {5, 4}},  {12, {4, 3, 1}}, {13, {4, 4}},
              {20, {0, 3}}, {21, {4, 3, 2}}, {22, {4, 3, 0, 0x1F, 0x7FF8}}};
    r.Link(0, North, 1, 5, 3, {4, -5});
    r.Link(0, South, 2, 3, 3, {2, 9});
    r.Link(0, West, 3, 2, 4, {-5, 3});
    r.Link(0, East, 12, 3, 3, {10, 2});
    r.Link(1, North, 22, 0, 4, {0, -3});
    r.Link(1, South, 0, 0, 4, {-4, 5});
    r.Link(2, North, 0, 0, 3, {-2, -9});
    r.Link(2, West, 20, 0, 3, {-3, 0});
    r.Link(2, East, 21, 0, 3, {3, 0});
    r.Link(3, North, 1, 0, 3, {0, -5});
    r.Link(3, West, 21, 0, 3, {-4, 0});
    r.Link(12, South, 13, 0, 4, {-3, 3});
    return r;
}

// Where Region() puts its maps, in blocks from map 0's top-left.
const std::map<int, QPoint> RegionOrigins = {
    {0, {0, 0}}, {1, {4, -5}}, {2, {2, 9}}, {3, {-5, 3}}, {12, {10, 2}}};

using TLeftOutLine = std::tuple<int, int, int, TLeftOut::TReason, int>;
std::vector<TLeftOutLine> Lines(const std::vector<TLeftOut>& leftOut) {
    std::vector<TLeftOutLine> lines;
    for (const TLeftOut& l : leftOut)
        lines.emplace_back(l.Map, l.From, l.Direction, l.Reason,
                           l.Reason == TLeftOut::Overlap ? l.Other : -1);
    return lines;
}

struct RegionPictures : ::testing::Test {
    TRomBuilder Rom = Region().Build();
    std::unique_ptr<TEditorDocument> Doc = DocumentWithMap(Rom, 0);

    // A map's own cells as the canvas shows it when the map is loaded.
    QImage OwnCells(int map, const TMapRenderOptions& options) const {
        const auto own = DocumentWithMap(Rom, uint8_t(map));
        const TMapHeader& h = own->MapHeader;
        return RenderCanvas(*own, options).copy(96, 96, 32 * h.Width, 32 * h.Height);
    }
    static QRect Pixels(const TRegionMap& m) {
        return QRect(m.Cells.topLeft() * 32, m.Cells.size() * 32);
    }
};

// Every map of the region at its place, pixel for pixel its own cells as its
// canvas draws them (own palette, own tileset, gridlines or not), and the
// rest of the picture in the background colour.
TEST_F(RegionPictures, EachMapAtItsPlaceAsItsCanvasDrawsIt) {
    for (const bool gridlines : {false, true}) {
        SCOPED_TRACE(gridlines ? "gridlines" : "no gridlines");
        const TMapRenderOptions options = CanvasOptions(gridlines);
        const TRegionPicture region = RegionPicture(*Doc, 0, options, Background);
        ASSERT_FALSE(region.Refusal) << region.Refusal->Text.toStdString();
        ASSERT_FALSE(region.Cancelled);

        QPoint corner = RegionOrigins.at(0);
        for (const auto& [map, origin] : RegionOrigins)
            corner = QPoint(std::min(corner.x(), origin.x()), std::min(corner.y(), origin.y()));
        std::map<int, QPoint> placed;
        for (const TRegionMap& m : region.Maps) {
            SCOPED_TRACE(m.Map);
            placed[m.Map] = m.Cells.topLeft() + corner;
            EXPECT_EQ(region.Picture.copy(Pixels(m)), OwnCells(m.Map, options));
        }
        EXPECT_EQ(placed, RegionOrigins);
        EXPECT_EQ(region.Maps.front().Map, 0);

        // 19 x 19 blocks: maps 3 to 12 across, 1 to 2 down.
        EXPECT_EQ(region.Picture.size(), QSize(19 * 32, 19 * 32));
        QImage background = region.Picture.copy();
        for (const TRegionMap& m : region.Maps) {
            QPainter painter(&background);
            painter.fillRect(Pixels(m), Background);
        }
        QImage plain(region.Picture.size(), region.Picture.format());
        plain.fill(Background);
        EXPECT_EQ(background, plain);
    }
}

// For a file, the same picture as 8-bit indexes into the maps' colours.
TEST_F(RegionPictures, ForAFileTheSamePixelsIndexed) {
    for (const bool gridlines : {false, true}) {
        SCOPED_TRACE(gridlines ? "gridlines" : "no gridlines");
        const TMapRenderOptions options = CanvasOptions(gridlines);
        const TRegionPicture indexed = RegionPicture(*Doc, 0, options, Background, {}, true);
        const TRegionPicture plain = RegionPicture(*Doc, 0, options, Background);
        EXPECT_EQ(indexed.Picture.format(), QImage::Format_Indexed8);
        EXPECT_EQ(indexed.Picture.convertToFormat(plain.Picture.format()), plain.Picture);
        EXPECT_EQ(indexed.Maps.size(), plain.Maps.size());
    }
}

// What cannot be followed, in the order it is met breadth-first; map 21 is
// listed once although two connections lead to it, and the links back to
// map 0 that agree with its place are no fault.
TEST_F(RegionPictures, ConnectionsThatCannotBeFollowedAreListed) {
    const std::vector<TLeftOutLine> expected = {
        {22, 1, North, TLeftOut::Bounds, -1},  {20, 2, West, TLeftOut::Header, -1},
        {21, 2, East, TLeftOut::Tileset, -1},  {1, 3, North, TLeftOut::PlacedElsewhere, -1},
        {13, 12, South, TLeftOut::Overlap, 0},
    };
    const TRegionPicture region = RegionPicture(*Doc, 0, CanvasOptions(), Background);
    EXPECT_EQ(Lines(region.LeftOut), expected);
    TEditorDocument& doc = *Doc;
    const TRegionLayout layout = PlaceRegion(doc, 0);
    EXPECT_EQ(Lines(layout.LeftOut), expected);
    EXPECT_EQ(layout.Size, QSize(19, 19));
    ASSERT_EQ(layout.Maps.size(), region.Maps.size());
    for (size_t i = 0; i < layout.Maps.size(); ++i)
        EXPECT_EQ(std::tie(layout.Maps[i].Map, layout.Maps[i].Cells),
                  std::tie(region.Maps[i].Map, region.Maps[i].Cells));

    EXPECT_EQ(LeftOutText(region.LeftOut).toStdString(),
              "5 connections could not be followed; the picture leaves out what they lead to:\n"
              "Map 22, north of map 1: its blocks run past the end of the ROM.\n"
              "Map 20, west of map 2: its header gives it no size.\n"
              "Map 21, east of map 2: its tileset is unusable.\n"
              "Map 1, north of map 3: it is already shown at another place.\n"
              "Map 13, south of map 12: it would cover part of map 0.");
    const auto name = [](int map) { return QStringLiteral("Route %1").arg(map); };
    EXPECT_EQ(LeftOutText({region.LeftOut.back()}, name).toStdString(),
              "1 connection could not be followed; the picture leaves out what it leads to:\n"
              "Route 13, south of Route 12: it would cover part of Route 0.");
    EXPECT_EQ(LeftOutText({}), QString());
}

// The picture shows the map being edited as it is, and the caller's
// document keeps everything: image, map, tileset pictures.
TEST_F(RegionPictures, ShowUnsavedEditsAndLeaveTheDocumentAlone) {
    SetCells(*Doc, {{0, 95}, {89, 94}});
    const std::vector<uint8_t> image = Doc->Rom->Data(), blocks = Doc->MapBlocks;
    const QImage sheet = Doc->TileSheet, block0 = Doc->BlockImages[0];
    const TPalette4 palette = Doc->TilePalette4;
    const QImage edited = RenderCanvas(*Doc, CanvasOptions()).copy(96, 96, 32 * 10, 32 * 9);
    // From map 1 as much as from map 0 itself.
    for (const uint8_t start : {0, 1}) {
        SCOPED_TRACE(int(start));
        const TRegionPicture region = RegionPicture(*Doc, start, CanvasOptions(), Background);
        const auto map0 = std::find_if(region.Maps.begin(), region.Maps.end(),
                                       [](const TRegionMap& m) { return m.Map == 0; });
        ASSERT_NE(map0, region.Maps.end());
        EXPECT_EQ(region.Picture.copy(Pixels(*map0)), edited);
        EXPECT_EQ(region.Maps.size(), RegionOrigins.size());
    }
    EXPECT_EQ(Doc->Rom->Data(), image);
    EXPECT_EQ(Doc->MapBlocks, blocks);
    EXPECT_TRUE(Doc->MapDirty());
    EXPECT_EQ(Doc->ShownMap, 0);
    EXPECT_EQ(Doc->TileSheet, sheet);
    EXPECT_EQ(Doc->BlockImages[0], block0);
    EXPECT_EQ(Doc->TilePalette4, palette);
}

// Progress counts maps drawn; a cancel stops the drawing at once and gives
// no picture.
TEST_F(RegionPictures, ProgressAndCancel) {
    const int total = int(RegionOrigins.size());
    for (const int cancelAt : {-1, 0, 2}) {
        SCOPED_TRACE(cancelAt);
        std::vector<std::pair<int, int>> calls;
        const TRegionPicture region =
            RegionPicture(*Doc, 0, CanvasOptions(), Background, [&](int done, int all) {
                calls.emplace_back(done, all);
                return done != cancelAt;
            });
        std::vector<std::pair<int, int>> expected;
        for (int done = 0; done <= (cancelAt < 0 ? total : cancelAt); ++done)
            expected.emplace_back(done, total);
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(region.Cancelled, cancelAt >= 0);
        EXPECT_EQ(region.Picture.isNull(), cancelAt >= 0);
    }
}

// A start map that does not load gives its own refusal; a region too large
// for one picture is refused before any memory is taken for it.
TEST_F(RegionPictures, RefusedWithTheMessageToShow) {
    const struct {
        uint8_t Start;
        QString Text;
    } refused[] = {{20, HeaderErrorText}, {21, TilesetErrorText}, {22, TooBigErrorText}};
    for (const auto& r : refused) {
        SCOPED_TRACE(int(r.Start));
        const TRegionPicture region = RegionPicture(*Doc, r.Start, CanvasOptions(), Background);
        ASSERT_TRUE(region.Refusal);
        EXPECT_EQ(region.Refusal->Text, r.Text);
        EXPECT_TRUE(region.Picture.isNull());
        EXPECT_TRUE(region.Maps.empty());
    }

    // Map 1 (1 x 1) shown from 30,000 rows below its block, 14,000 columns along.
    TRegionRom far;
    far.Maps = {{0, {10, 9}}, {1, {1, 1}}};
    far.Link(0, North, 1, 14000, 1, {14000, -30003});
    const auto doc = DocumentWithMap(far.Build(), 0);
    QElapsedTimer clock;
    clock.start();
    const TRegionPicture region = RegionPicture(*doc, 0, CanvasOptions(), Background);
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(region.Refusal);
    EXPECT_EQ(region.Refusal->Text.toStdString(),
              QStringLiteral("The picture of this region would be %1 × %2 pixels, 1.6 TiB; a "
                             "picture may take at most 2 GiB.")
                  .arg((14000 + 1) * 32)
                  .arg((30003 + 9) * 32)
                  .toStdString());
    EXPECT_TRUE(region.Picture.isNull());
    EXPECT_EQ(region.Maps.size(), 2u);
}

} // namespace
