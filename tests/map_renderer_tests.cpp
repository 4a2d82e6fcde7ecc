// The renderer on a document, no window: the canvas's cells, margin, strips,
// gridlines and the filled square, and the two ways it draws them.

#include "data/BlockPaletteRenderer.h"
#include "data/MapRenderer.h"
#include "fixtures/MapFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct MapDraw : ::testing::Test {
    TRomBuilder rom = ConnectedRom();
    std::unique_ptr<TEditorDocument> doc;
    void Load() { doc = DocumentWithMap(rom, 0); }
    QImage Canvas(bool gridlines = false) const {
        return RenderCanvas(*doc, CanvasOptions(gridlines));
    }
    int Shown(const QImage& canvas, int c, int r) const { return BlockShownAt(*doc, canvas, c, r); }
};

// Every cell of the canvas, as the strips of the four neighbours place them.
TEST_F(MapDraw, StripsOfAllFourDirectionsOnRenderedPixels) {
    Load();
    const QImage canvas = Canvas();
    const int W = 10, H = 9;
    for (int c = 0; c < W + 6; ++c) {
        for (int r = 0; r < H + 6; ++r) {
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
            EXPECT_EQ(Shown(canvas, c, r), expected) << c << "," << r;
        }
    }
}

TEST_F(MapDraw, LaterDirectionsDrawOverEarlierOnes) {
    // North reaches into the west margin's rows 0..2 at columns 0..2; west starts at row 0.
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x0A;
    map0.Connections = {{1, 0x4200, 0xC6E8 + 0, 4, {}}, {3, 0x4400, 0xC6E8 + 0, 4, {}}};
    rom.PutMapHeader(6, 0x4000, map0);
    Load();
    const QImage canvas = Canvas();
    EXPECT_EQ(Shown(canvas, 1, 1), 60 + 1 * 3 + 1); // west over north
    EXPECT_EQ(Shown(canvas, 3, 1), 20 + 1 * 4 + 3); // north alone
}

TEST_F(MapDraw, StripIndexesOutsideTheConnectedArrayKeepTheBorder) {
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x0C;
    // North starts 10 blocks into a 12-block array; south points far before it.
    map0.Connections = {{1, 0x4200 + 10, 0xC6E8 + 3, 4, {}},
                        {2, 0x4000, 0xC6E8 + 12 * 16 + 3, 3, {}}};
    rom.PutMapHeader(6, 0x4000, map0);
    Load();
    const QImage canvas = Canvas();
    EXPECT_EQ(Shown(canvas, 3, 0), 30);
    EXPECT_EQ(Shown(canvas, 4, 0), 31);
    EXPECT_EQ(Shown(canvas, 5, 0), ConnectedBorder); // index 12: past the end
    EXPECT_EQ(Shown(canvas, 3, 2), ConnectedBorder);
    for (int c = 3; c < 6; ++c)
        EXPECT_EQ(Shown(canvas, c, 12), ConnectedBorder);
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
    const QImage canvas = Canvas();
    const QRgb face = TestFace;
    EXPECT_EQ(canvas.copy(96, 96, 32, 32), doc->BlockImages[128]);
    for (int c : {4, 5}) {
        EXPECT_EQ(canvas.pixel(32 * c, 96), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(32 * c + 31, 96 + 31), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(32 * c + 16, 96 + 16), face);
    }
    EXPECT_EQ(Shown(canvas, 4, 0), ConnectedBorder);
}

TEST_F(MapDraw, GridlinesOutlineEveryCell) {
    Load();
    const QImage canvas = Canvas(true);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 15; ++r) {
            const int x = 32 * c, y = 32 * r;
            ASSERT_EQ(canvas.pixel(x, y + 13), qRgb(0, 0, 0)) << c << "," << r;
            ASSERT_EQ(canvas.pixel(x + 31, y + 13), qRgb(0, 0, 0));
            ASSERT_EQ(canvas.pixel(x + 17, y), qRgb(0, 0, 0));
            ASSERT_EQ(canvas.pixel(x + 17, y + 31), qRgb(0, 0, 0));
            ASSERT_NE(canvas.pixel(x + 16, y + 16), canvas.pixel(x, y + 13));
        }
    EXPECT_EQ(Shown(Canvas(false), 4, 4), 2);
}

// Only cells that meet the clip rectangle are drawn; the rest keeps its pixels.
TEST_F(MapDraw, PartialClipLeavesTheRestAlone) {
    Load();
    QImage canvas(CanvasSize(doc->MapHeader), QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    const QRect clip(32 * 5 + 4, 32 * 6 + 4, 20, 40); // within cells (5,6) and (5,7)
    painter.setClipRect(clip);
    DrawMap(*doc, painter, clip, CanvasOptions());
    painter.end();
    EXPECT_EQ(canvas.pixel(clip.topLeft()), doc->BlockImages[(2 + 3) % 96].pixel(4, 4));
    EXPECT_EQ(canvas.pixel(32 * 5, 32 * 6), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(32 * 4 + 10, 32 * 6 + 10), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(0, 0), QColor(Qt::magenta).rgb());
}

TEST_F(MapDraw, BorderWithoutImageIsFilledWithTheBackground) {
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    rom.PutMapHeader(6, 0x4000, map0);
    rom.Put(TRomBuilder::Offset(6, 0x4080), {200});
    Load();
    const QImage canvas = Canvas();
    EXPECT_EQ(canvas.pixel(10, 10), TestFace);
}

// What DrawMap puts into the part `clip` of a target of the given format,
// the painter moved by `shift`: pixels copied straight into the target where
// it can, or every picture through the painter (the switch off, or a clip of
// the painter's own).
enum class TPath { Copied, SwitchedOff, PainterClip };
QImage Drawn(const TEditorDocument& doc, bool grid, QImage::Format format, QRect clip, QPoint shift,
             TPath path) {
    QImage target(CanvasSize(doc.MapHeader) + QSize(shift.x(), shift.y()), format);
    target.fill(Qt::magenta);
    QPainter painter(&target);
    painter.translate(shift);
    if (path == TPath::PainterClip)
        painter.setClipRect(clip);
    TMapRenderOptions options = CanvasOptions(grid);
    options.DirectCopy = path != TPath::SwitchedOff;
    DrawMap(doc, painter, clip, options);
    painter.end();
    return target.copy(clip.translated(shift)).convertToFormat(QImage::Format_RGB32);
}

TEST(MapDrawPaths, CopiedCellsEqualPaintedCells) {
    const auto doc = DocumentWithMap(ConnectedRom());
    doc->MapBlocks[0] = 200; // above BlockCount: the filled, outlined square
    const QRect all(QPoint(0, 0), CanvasSize(doc->MapHeader));

    const struct {
        QRect clip;
        QPoint shift;
        QImage::Format format;
        bool grid;
    } cases[] = {
        {all, {0, 0}, QImage::Format_RGB32, false},
        {all, {0, 0}, QImage::Format_RGB32, true},
        {QRect(45, 13, 200, 170), {0, 0}, QImage::Format_RGB32, true}, // cuts through cells
        {QRect(100, 90, 70, 400), {7, 5}, QImage::Format_RGB32, false},
        {all, {0, 0}, QImage::Format_ARGB32_Premultiplied, true},
        {QRect(31, 31, 2, 2), {0, 0}, QImage::Format_RGB32, false},           // four cells' corners
        {QRect(32 * 4, 32 * 5, 32, 32), {3, 9}, QImage::Format_RGB32, false}, // one whole cell
        {QRect(32 * 4, 32 * 5, 32, 32), {0, 0}, QImage::Format_RGB32, true},
    };
    for (const auto& c : cases) {
        const QImage copied = Drawn(*doc, c.grid, c.format, c.clip, c.shift, TPath::Copied);
        const QImage painted = Drawn(*doc, c.grid, c.format, c.clip, c.shift, TPath::PainterClip);
        const QImage unswitched =
            Drawn(*doc, c.grid, c.format, c.clip, c.shift, TPath::SwitchedOff);
        EXPECT_EQ(copied, painted) << c.clip.x() << "," << c.clip.y() << " grid " << c.grid;
        EXPECT_EQ(copied, unswitched) << c.clip.x() << "," << c.clip.y() << " grid " << c.grid;
        // Nothing of the magenta background is left inside the clip.
        EXPECT_NE(copied.pixel(0, 0), QColor(Qt::magenta).rgb());
    }
}

// The palette: blocks 0 .. BlockCount - 1 in one column, outlined on their
// left, top and bottom edges when gridlines are on.
TEST(BlockPaletteDrawing, OneColumnOfTheListedBlocks) {
    const auto doc = DocumentWithMap(ConnectedRom());
    for (bool grid : {false, true}) {
        const QImage picture = BlocksPicture(*doc, grid);
        ASSERT_EQ(picture.size(), QSize(32, 32 * 128));
        for (int b : {0, 5, 127}) {
            QImage expected = doc->BlockImages[size_t(b)];
            if (grid) {
                QPainter outline(&expected);
                outline.fillRect(0, 0, 32, 1, Qt::black);
                outline.fillRect(0, 31, 32, 1, Qt::black);
                outline.fillRect(0, 0, 1, 32, Qt::black);
            }
            EXPECT_EQ(picture.copy(0, 32 * b, 32, 32), expected) << b << " grid " << grid;
        }
    }
}

} // namespace
