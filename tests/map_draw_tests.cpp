/*
 * Renders a 10 x 9 map with its connected neighbours into an image and checks single cells and
 * pixels of it. The canvas is 16 x 15 cells of 32 pixels: a margin of three cells surrounds the
 * map, so map block (0, 0) begins at pixel (96, 96), and the margin shows the border block or
 * strips of the neighbours. Tests that need another header or other blocks patch the ROM builder
 * first, because Load opens it and a later patch would not reach the form. Most render the whole
 * canvas; one calls DrawMap itself to control the clip.
 */
#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct MapDraw : ::testing::Test {
    // Must stay ahead of form, which is bound to the window this fixture owns.
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TRomBuilder rom = ConnectedRom();
    void Load() {
        f.Open(rom);
        ASSERT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join("|").toStdString();
    }
};

// Every cell of the canvas, as the strips of the four neighbours place them.
TEST_F(MapDraw, StripsOfAllFourDirectionsOnRenderedPixels) {
    Load();
    const QImage canvas = RenderCanvas(form);
    const int W = 10, H = 9;
    for (int c = 0; c < W + 6; ++c) {
        for (int r = 0; r < H + 6; ++r) {
            // The border is what remains where no strip lands. Each neighbour's blocks count up
            // from a number of their own, so a strip in the wrong place or with the wrong row
            // length shows. East cell (14, 6), for example, is 80 + 1 + 1 * 4 + 1 = 86.
            int expected = ConnectedBorder;
            if (c >= 3 && c < W + 3 && r >= 3 && r < H + 3)
                expected = (c - 3 + r - 3) % 96;
            else if (c >= 13 && r >= 5 && r <= 7) // east: source column 1 of map 4
                expected = 80 + 1 + (r - 5) * 4 + (c - 13);
            else if (c <= 2 && r >= 4 && r <= 7) // west
                expected = 60 + (r - 4) * 3 + c;
            else if (c >= 5 && c <= 7 && r >= 12) // south
                expected = 40 + (r - 12) * 3 + (c - 5);
            else if (c >= 4 && c <= 7 && r <= 2) // north
                expected = 20 + r * 4 + (c - 4);
            EXPECT_EQ(BlockShownAt(form, canvas, c, r), expected) << c << "," << r;
        }
    }
}

TEST_F(MapDraw, LaterDirectionsDrawOverEarlierOnes) {
    // North reaches into the west margin's rows 0..2 at columns 0..2; west starts at row 0.
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x0A;
    // Both strips aim at canvas cell (0, 0): north fills columns 0 to 3 of rows 0 to 2, west
    // columns 0 to 2 of rows 0 to 3. At (1, 1) north alone would show 25; west shows 64.
    map0.Connections = {{1, 0x4200, 0xC6E8 + 0, 4, {}}, {3, 0x4400, 0xC6E8 + 0, 4, {}}};
    rom.PutMapHeader(6, 0x4000, map0);
    Load();
    const QImage canvas = RenderCanvas(form);
    EXPECT_EQ(BlockShownAt(form, canvas, 1, 1), 60 + 1 * 3 + 1); // west over north
    EXPECT_EQ(BlockShownAt(form, canvas, 3, 1), 20 + 1 * 4 + 3); // north alone
}

TEST_F(MapDraw, StripIndexesOutsideTheConnectedArrayKeepTheBorder) {
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x0C;
    // North starts 10 blocks into a 12-block array; south points far before it.
    map0.Connections = {{1, 0x4200 + 10, 0xC6E8 + 3, 4, {}}, {2, 0x4000, 0xC6E8 + 12 * 16 + 3, 3, {}}};
    rom.PutMapHeader(6, 0x4000, map0);
    Load();
    const QImage canvas = RenderCanvas(form);
    // The source starts at index 10, so only indexes 10 and 11 exist, as blocks 20 + 10 and 20 +
    // 11. Row 2 would start at 10 + 2 * 4 = 18, also past the end.
    EXPECT_EQ(BlockShownAt(form, canvas, 3, 0), 30);
    EXPECT_EQ(BlockShownAt(form, canvas, 4, 0), 31);
    EXPECT_EQ(BlockShownAt(form, canvas, 5, 0), ConnectedBorder); // index 12: past the end
    EXPECT_EQ(BlockShownAt(form, canvas, 3, 2), ConnectedBorder);
    // The south strip's target, 12 * 16 + 3, is row 12, column 3, and its length 3 covers these
    // columns.
    for (int c = 3; c < 6; ++c)
        EXPECT_EQ(BlockShownAt(form, canvas, c, 12), ConnectedBorder);
}

TEST_F(MapDraw, BlocksAboveBlockCountAreOutlinedSquares) {
    std::vector<uint8_t> blocks(90, 1);
    blocks[0] = 128; // has an image
    blocks[1] = 129;
    blocks[2] = 255;
    rom.Put(StandardMap0Data, blocks);
    // A strip block above the count leaves the border showing.
    rom.Put(TRomBuilder::Offset(6, 0x4200), {200});
    Load();
    const QImage canvas = RenderCanvas(form);
    const QRgb face = form.palette().color(QPalette::Window).rgb();
    EXPECT_EQ(canvas.copy(96, 96, 32, 32), form.Document().BlockImages[128]);
    // Canvas columns 4 and 5 hold map blocks 1 and 2, numbered 129 and 255: black at opposite
    // corners, window colour in the middle.
    for (int c : {4, 5}) {
        EXPECT_EQ(canvas.pixel(32 * c, 96), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(32 * c + 31, 96 + 31), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(32 * c + 16, 96 + 16), face);
    }
    // The north strip puts its first block here. Unlike a map cell, a strip cell without an image
    // gets no square.
    EXPECT_EQ(BlockShownAt(form, canvas, 4, 0), ConnectedBorder);
}

TEST_F(MapDraw, GridlinesOutlineEveryCell) {
    Load();
    form.MenuItem("Grid1")->trigger();
    ASSERT_TRUE(form.GridlinesOn());
    const QImage canvas = RenderCanvas(form);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 15; ++r) {
            // Both edges of a cell are probed, since the outline lies within the cell's own 32
            // pixels. The centre must differ, or a cell filled with black would pass.
            const int x = 32 * c, y = 32 * r;
            ASSERT_EQ(canvas.pixel(x, y + 13), qRgb(0, 0, 0)) << c << "," << r;
            ASSERT_EQ(canvas.pixel(x + 31, y + 13), qRgb(0, 0, 0));
            ASSERT_EQ(canvas.pixel(x + 17, y), qRgb(0, 0, 0));
            ASSERT_EQ(canvas.pixel(x + 17, y + 31), qRgb(0, 0, 0));
            ASSERT_NE(canvas.pixel(x + 16, y + 16), canvas.pixel(x, y + 13));
        }
    form.MenuItem("Grid1")->trigger();
    EXPECT_EQ(BlockShownAt(form, RenderCanvas(form), 4, 4), 2);
}

// Only cells that meet the clip rectangle are drawn; the rest keeps its pixels.
TEST_F(MapDraw, PartialClipLeavesTheRestAlone) {
    Load();
    QImage canvas(form.Controls().MapBox->size(), QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    const QRect clip(32 * 5 + 4, 32 * 6 + 4, 20, 40); // within cells (5,6) and (5,7)
    painter.setClipRect(clip);
    DrawMap(form.Document(), painter, clip, form.RenderOptions());
    painter.end();
    // Cell (5, 6) is map column 2, row 3, and the clip starts 4 pixels into it on both axes.
    EXPECT_EQ(canvas.pixel(clip.topLeft()), form.Document().BlockImages[(2 + 3) % 96].pixel(4, 4));
    // This corner belongs to the same cell but lies outside the clip; the next two points are in
    // cells the clip does not touch.
    EXPECT_EQ(canvas.pixel(32 * 5, 32 * 6), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(32 * 4 + 10, 32 * 6 + 10), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(0, 0), QColor(Qt::magenta).rgb());
}

TEST_F(MapDraw, BorderWithoutImageIsFilledWithTheBackground) {
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    rom.PutMapHeader(6, 0x4000, map0);
    // The byte at ObjectPtr is the border block. The header has no connections, so no strip can
    // cover the corner probed below.
    rom.Put(TRomBuilder::Offset(6, 0x4080), {200});
    Load();
    const QImage canvas = RenderCanvas(form);
    EXPECT_EQ(canvas.pixel(10, 10), form.palette().color(QPalette::Window).rgb());
}

// The canvas widget paints through the same routine, with the highlight on top.
TEST_F(MapDraw, CanvasWidgetShowsTheMap) {
    Load();
    const QImage shown = form.Controls().MapBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = RenderCanvas(form);
    // Compares just the 10 x 9 map cells, leaving out the margins.
    EXPECT_EQ(shown.copy(96, 96, 320, 288), drawn.copy(96, 96, 320, 288));
}

} // namespace
