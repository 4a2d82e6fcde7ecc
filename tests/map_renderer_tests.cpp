// The renderer on a document, no window: the canvas's cells, margin, strips,
// gridlines and the filled square, and the two ways it draws them.

#include "data/BlockPaletteRenderer.h"
#include "data/MapRenderer.h"
#include "fixtures/MapFixtures.h"
#include "testkit/Edits.h"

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
QImage Drawn(const TEditorDocument& doc, TMapRenderOptions options, QImage::Format format,
             QRect clip, QPoint shift, TPath path) {
    QImage target(CanvasSize(doc.MapHeader, options.Zoom) + QSize(shift.x(), shift.y()), format);
    target.fill(Qt::magenta);
    QPainter painter(&target);
    painter.translate(shift);
    if (path == TPath::PainterClip)
        painter.setClipRect(clip);
    options.DirectCopy = path != TPath::SwitchedOff;
    DrawMap(doc, painter, clip, options);
    painter.end();
    return target.copy(clip.translated(shift)).convertToFormat(QImage::Format_RGB32);
}
QImage Drawn(const TEditorDocument& doc, bool grid, QImage::Format format, QRect clip, QPoint shift,
             TPath path) {
    return Drawn(doc, CanvasOptions(grid), format, clip, shift, path);
}

TEST(MapDrawPaths, CopiedCellsEqualPaintedCells) {
    const auto doc = DocumentWithMap(ConnectedRom());
    SetCells(*doc, {{0, 200}}); // above BlockCount: the filled, outlined square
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

// ---- Zoom and the dimmed margin --------------------------------------------

// Every pixel of image repeated k times across and down.
QImage Enlarged(const QImage& image, int k) {
    QImage big(image.size() * k, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, image.pixel(x / k, y / k));
    return big;
}

TMapRenderOptions ZoomOptions(int zoom, bool dim = false, bool grid = false) {
    TMapRenderOptions options = CanvasOptions(grid);
    options.Zoom = zoom;
    options.DimMargin = dim;
    return options;
}

// A map with every kind of cell: blocks, a block above BlockCount (the
// outlined square), strips, and a border without a picture (face-filled).
std::unique_ptr<TEditorDocument> EveryKindOfCell() {
    auto doc = DocumentWithMap(ConnectedRom());
    SetCells(*doc, {{0, 200}, {13, 129}});
    doc->MapHeader.BorderBlock = 200;
    return doc;
}

TEST(MapZoom, EachCellIsTheOneToOneCellEnlarged) {
    const auto doc = EveryKindOfCell();
    for (int zoom : {2, 3, 4})
        for (bool dim : {false, true}) {
            const QImage expected = Enlarged(RenderCanvas(*doc, ZoomOptions(1, dim)), zoom);
            ASSERT_EQ(expected.size(), CanvasSize(doc->MapHeader, zoom));
            const int s = 32 * zoom;
            const struct {
                QRect clip;
                QPoint shift;
                QImage::Format format;
            } cases[] = {
                {expected.rect(), {0, 0}, QImage::Format_RGB32},
                {expected.rect(), {0, 0}, QImage::Format_ARGB32_Premultiplied},
                {QRect(45, 13, 7 * s + 5, 4 * s + 9), {0, 0}, QImage::Format_RGB32},
                {QRect(4 * s - 3, 5 * s + 1, 3 * s, 9 * s), {7, 5}, QImage::Format_RGB32},
                {QRect(s - 1, s - 1, 2, 2), {0, 0}, QImage::Format_RGB32}, // four cells' corners
                {QRect(4 * s, 5 * s, s, s), {3, 9}, QImage::Format_RGB32}, // one whole cell
                {QRect(3 * s, 3 * s, s, s), {0, 0}, QImage::Format_RGB32}, // the square
            };
            for (const auto& c : cases)
                for (TPath path : {TPath::Copied, TPath::PainterClip, TPath::SwitchedOff})
                    ASSERT_EQ(Drawn(*doc, ZoomOptions(zoom, dim), c.format, c.clip, c.shift, path),
                              expected.copy(c.clip))
                        << "zoom " << zoom << " dim " << dim << " clip " << c.clip.x() << ","
                        << c.clip.y() << " path " << int(path);
        }
}

// Gridlines stay one pixel: the outermost pixels of each zoomed cell.
TEST(MapZoom, GridlinesOutlineEachZoomedCell) {
    const auto doc = EveryKindOfCell();
    for (int zoom : {2, 3}) {
        const int s = 32 * zoom;
        const QRect all(QPoint(0, 0), CanvasSize(doc->MapHeader, zoom));
        QImage expected =
            Drawn(*doc, ZoomOptions(zoom), QImage::Format_RGB32, all, {}, TPath::Copied);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (x % s == 0 || x % s == s - 1 || y % s == 0 || y % s == s - 1)
                    expected.setPixel(x, y, qRgb(0, 0, 0));
        const QRect part(s + 7, 2 * s - 5, 5 * s, 3 * s + 2);
        for (TPath path : {TPath::Copied, TPath::SwitchedOff}) {
            const TMapRenderOptions grid = ZoomOptions(zoom, false, true);
            EXPECT_EQ(Drawn(*doc, grid, QImage::Format_RGB32, all, {}, path), expected)
                << "zoom " << zoom << " path " << int(path);
            EXPECT_EQ(Drawn(*doc, grid, QImage::Format_RGB32, part, {}, path), expected.copy(part))
                << "zoom " << zoom << " path " << int(path);
        }
    }
}

TEST(MapZoom, CanvasSizeAndZoomsOutOfRange) {
    const auto doc = EveryKindOfCell();
    const QSize one = CanvasSize(doc->MapHeader);
    EXPECT_EQ(one, QSize(16 * 32, 15 * 32));
    for (int zoom : {1, 2, 3, 4})
        EXPECT_EQ(CanvasSize(doc->MapHeader, zoom), one * zoom);
    // Taken as the nearest zoom there is.
    const QImage at1 = RenderCanvas(*doc), at4 = Drawn(*doc, ZoomOptions(4), QImage::Format_RGB32,
                                                       QRect(QPoint(), one * 4), {}, TPath::Copied);
    for (const auto& [zoom, as] : {std::pair{0, 1}, {-3, 1}, {5, 4}, {1000, 4}}) {
        EXPECT_EQ(CanvasSize(doc->MapHeader, zoom), one * as) << zoom;
        EXPECT_EQ(CellSide(zoom), 32 * as) << zoom;
        const QImage drawn = Drawn(*doc, ZoomOptions(zoom), QImage::Format_RGB32,
                                   QRect(QPoint(), one * as), {}, TPath::Copied);
        EXPECT_EQ(drawn, as == 1 ? at1 : at4) << zoom;
    }
}

// The margin dimmed: each channel c of its pixels becomes c - c / 4; the map's
// cells keep theirs.
TEST(MapZoom, DimMarginDarkensTheMarginAlone) {
    const auto doc = EveryKindOfCell();
    const int W = doc->MapHeader.Width, H = doc->MapHeader.Height;
    for (bool grid : {false, true}) {
        const QImage plain = RenderCanvas(*doc, ZoomOptions(1, false, grid));
        const QImage dimmed = RenderCanvas(*doc, ZoomOptions(1, true, grid));
        int darker = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const int c = x / 32, r = y / 32;
                const bool margin = c < 3 || r < 3 || c >= W + 3 || r >= H + 3;
                const QRgb p = plain.pixel(x, y);
                const QRgb expected = margin
                                          ? qRgb(qRed(p) - qRed(p) / 4, qGreen(p) - qGreen(p) / 4,
                                                 qBlue(p) - qBlue(p) / 4)
                                          : p;
                ASSERT_EQ(dimmed.pixel(x, y), expected) << x << "," << y << " grid " << grid;
                darker += expected != p;
            }
        EXPECT_GT(darker, 32 * 32 * 40) << "most of the margin is darker";
    }
}

// The store of prepared pictures is made again when the document's pictures
// change, the zoom changes, or it serves another document.
TEST(MapZoom, PreparedPicturesFollowTheDocument) {
    const TRomBuilder rom = ConnectedRom();
    const auto doc = DocumentWithMap(rom);
    TScaledBlocks prepared;
    const auto draw = [&](const TEditorDocument& d, int zoom, bool dim, TScaledBlocks* store) {
        TMapRenderOptions options = ZoomOptions(zoom, dim);
        options.Prepared = store;
        return Drawn(d, options, QImage::Format_RGB32,
                     QRect(QPoint(), CanvasSize(d.MapHeader, zoom)), {}, TPath::Copied);
    };
    const auto expectCurrent = [&](const TEditorDocument& d, int zoom, bool dim, const char* what) {
        EXPECT_EQ(draw(d, zoom, dim, &prepared), draw(d, zoom, dim, nullptr)) << what;
    };
    expectCurrent(*doc, 2, true, "first drawing");
    expectCurrent(*doc, 3, true, "another zoom");
    expectCurrent(*doc, 2, false, "back again");

    // A block redrawn as the block editor does it, then noted.
    const QImage before = draw(*doc, 2, true, &prepared);
    doc->BlockImages[ConnectedBorder].fill(Qt::darkGreen);
    doc->BlockImages[2].fill(Qt::darkRed);
    NoteBlockImagesChanged(*doc);
    expectCurrent(*doc, 2, true, "a block edited");
    EXPECT_NE(draw(*doc, 2, true, &prepared), before);

    // A new tileset: another map, in another palette.
    ASSERT_FALSE(LoadMapData(*doc, 1));
    expectCurrent(*doc, 2, true, "another map");
    // Another document of its own pictures.
    const auto other = DocumentWithMap(rom, 0);
    expectCurrent(*other, 2, true, "another document");
    prepared.Invalidate();
    expectCurrent(*other, 4, false, "invalidated");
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
