#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "testkit/PaintCounter.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MapPointer : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    QWidget* box = nullptr;
    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        f.Open(ConnectedRom());
        ASSERT_TRUE(f.Script->Messages().isEmpty());
        QApplication::processEvents(); // lay out the canvas and the palette
        box = form.Controls().MapBox;
    }
    static QPoint Cell(int c, int r) { return QPoint(32 * c + 10, 32 * r + 10); }
    void Move(QPoint p) { QTest::mouseMove(box, p); }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { f.Mouse.Press(box, b, {}, p); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { f.Mouse.Release(box, b, {}, p); }
    uint8_t Block(int x, int y) const { return form.Document().MapBlocks[size_t(y * 10 + x)]; }
};

TEST_F(MapPointer, MapCellBoundsInPixels) {
    const struct {
        int x, y;
        bool outside;
    } cases[] = {
        {96, 96, false},      {95, 96, true},
        {96, 95, true},       {13 * 32 - 1, 12 * 32 - 1, false},
        {13 * 32, 100, true}, {100, 12 * 32, true},
        {-1, 100, true},      {-31, 100, true},
        {100, -20, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(form.IsOutsideOfMapBounds(c.x, c.y), c.outside) << c.x << "," << c.y;
}

TEST_F(MapPointer, MovesDescribeTheCellUnderThePointer) {
    Move(Cell(5, 4)); // map block (2, 1)
    EXPECT_EQ(form.StatusText(0), "X: 2 Y: 1 Block: $03 Offset: $1810C");
    EXPECT_EQ(form.Tools().HoverCell(), 12);
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, QRect(160, 128, 33, 33));
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMap);
    EXPECT_EQ(box->cursor().shape(), Qt::DragMoveCursor);

    Move(Cell(10, 1)); // margin, outside every strip
    EXPECT_EQ(form.StatusText(0), "Border Tile (Read Only)");
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, QRect(320, 32, 33, 33));
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMargin);
    EXPECT_EQ(QColor(HighlightMargin), QColor(255, 128, 0)); // 33023 as the game editor's orange

    const struct {
        QPoint at;
        int map;
        QRect strip;
    } strips[] = {
        {Cell(5, 1), 1, QRect(4 * 32, 0, 4 * 32 + 1, 97)},
        {Cell(6, 13), 2, QRect(5 * 32, 12 * 32, 3 * 32 + 1, 97)},
        {Cell(1, 6), 3, QRect(0, 4 * 32, 97, 4 * 32 + 1)},
        {Cell(14, 7), 4, QRect(13 * 32, 5 * 32, 97, 3 * 32 + 1)},
    };
    for (const auto& s : strips) {
        Move(s.at);
        EXPECT_EQ(form.StatusText(0), QString("Connected Map #: %1").arg(s.map));
        EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, s.strip);
        EXPECT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMargin);
        EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
    }
    Move(Cell(3, 3));
    EXPECT_EQ(box->cursor().shape(), Qt::DragMoveCursor);
}

TEST_F(MapPointer, HighlightTintsByBitwiseAnd) {
    Move(Cell(4, 4));
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& block = form.Document().BlockImages[Block(1, 1)];
    for (QPoint p : {QPoint(0, 0), QPoint(31, 31), QPoint(5, 0), QPoint(12, 7)})
        EXPECT_EQ(shown.pixel(128 + p.x(), 128 + p.y()), block.pixel(p) & 0xFF00FF00) << p.x();
    // The highlight left the cell it covered before: no tint there.
    EXPECT_EQ(shown.pixel(0, 0), form.Document().BlockImages[ConnectedBorder].pixel(0, 0));
}

// Every line of a tall highlight (a strip, at each zoom) is tinted, and
// nothing beside it.
TEST_F(MapPointer, TallHighlightTintsEveryLineAtEveryZoom) {
    for (const int zoom : {1, 2, 4}) {
        form.SetZoom(zoom);
        QApplication::processEvents();
        Move(Cell(5, 5) * zoom); // on the map: the strip is shown untinted
        QApplication::processEvents();
        const QImage plain = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Move(Cell(1, 6) * zoom); // the west strip
        QApplication::processEvents();
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect tint = form.Controls().MapBox->shpHighlight.FilledArea(zoom);
        ASSERT_GT(tint.height(), 3 * 32 * zoom) << zoom;
        for (int y = tint.top() - 1; y <= tint.bottom() + 1; ++y)
            for (const int x : {tint.left(), tint.right()}) {
                const bool inside = tint.contains(x, y);
                EXPECT_EQ(shown.pixel(x, y),
                          inside ? plain.pixel(x, y) & HighlightMargin : plain.pixel(x, y))
                    << zoom << ": " << x << "," << y;
            }
    }
}

TEST_F(MapPointer, HighlightMovesRepaintOnlyWhatItLeavesAndCovers) {
    Move(Cell(4, 4));
    QApplication::processEvents();
    TPaintCounter counter;
    box->installEventFilter(&counter);
    Move(Cell(9, 9));
    QApplication::processEvents();
    EXPECT_GT(counter.Pixels, 0);
    EXPECT_LE(counter.Pixels, 2 * 32 * 32);
    box->removeEventFilter(&counter);
}

// A painting move into the next cell draws the cell it paints once, in the
// same paint as the cell the highlight leaves.
TEST_F(MapPointer, PaintingMoveDrawsEachCellOnce) {
    form.SelectBlock(50);
    Move(Cell(4, 4));
    Press(Cell(4, 4));
    QApplication::processEvents();
    TPaintCounter counter;
    box->installEventFilter(&counter);
    Move(Cell(5, 4));
    QApplication::processEvents();
    box->removeEventFilter(&counter);
    EXPECT_EQ(Block(2, 1), 50);
    EXPECT_EQ(counter.Paints, 1);
    EXPECT_EQ(counter.Pixels, 2 * 32 * 32);
    Release(Cell(5, 4));
}

TEST_F(MapPointer, LeftButtonPaintsOnPressAndDrag) {
    form.SelectBlock(50);
    Move(Cell(4, 4));
    QApplication::processEvents();
    TPaintCounter counter;
    box->installEventFilter(&counter);
    Press(Cell(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(counter.Pixels, 32 * 32); // the painted cell, nothing more
    box->removeEventFilter(&counter);
    EXPECT_EQ(Block(1, 1), 50);
    EXPECT_TRUE(form.Document().MapDirty());
    EXPECT_TRUE(form.Tools().Painting());
    EXPECT_EQ(BlockShownAt(form.Document(),
                           box->grab().toImage().convertToFormat(QImage::Format_RGB32), 6, 6),
              Block(3, 3));

    // The status of a painting move shows the block the move painted, not
    // the one the cell held before.
    ASSERT_NE(Block(5, 4), 50);
    Move(Cell(8, 7));
    EXPECT_TRUE(form.StatusText(0).contains("X: 5 Y: 4 Block: $32"))
        << form.StatusText(0).toStdString();
    EXPECT_EQ(Block(5, 4), 50);

    // Moves that stay beyond the canvas or over the margin paint nothing; a
    // move across the map paints every map cell on its way, as the pointer
    // crossed them, and nothing of the margin.
    Move(QPoint(-40, 40));
    const std::vector<uint8_t> snapshot = form.Document().MapBlocks;
    Move(QPoint(40, 300)); // margin column 1, row 9
    EXPECT_EQ(form.Document().MapBlocks, snapshot);
    Move(QPoint(3000, 300));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Block(x, 6), 50) << x;
    Move(Cell(3, 11));
    EXPECT_EQ(Block(0, 8), 50);

    Release(Cell(3, 11));
    EXPECT_FALSE(form.Tools().Painting());
    Move(Cell(12, 3));
    EXPECT_NE(Block(9, 0), 50);
}

TEST_F(MapPointer, ReleasingAnyButtonEndsTheStroke) {
    Press(Cell(4, 4));
    f.Mouse.Release(box, Qt::RightButton, {}, Cell(4, 4));
    EXPECT_FALSE(form.Tools().Painting());
}

TEST_F(MapPointer, DraggingPastTheTopLeftKeepsHighlightAndStatus) {
    Press(Cell(4, 4));
    const QRect bounds = form.Controls().MapBox->shpHighlight.Bounds;
    const QString status = form.StatusText(0);
    Move(QPoint(-5, 50));
    Move(QPoint(50, -5));
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, bounds);
    EXPECT_EQ(form.StatusText(0), status);
}

TEST_F(MapPointer, OtherButtonsPickTheBlock) {
    form.Controls().BlockPaletteScrollBox->resize(49, 200);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        form.SelectBlock(1);
        Press(Cell(8, 6), b); // map block (5, 3) = 8
        Release(Cell(8, 6), b);
        EXPECT_EQ(form.Tools().SelectedBlock(), 8);
        EXPECT_FALSE(form.Document().MapDirty());
        EXPECT_FALSE(form.Tools().Painting());
    }
    QScrollBar* bar = form.Controls().BlockPaletteScrollBox->verticalScrollBar();
    EXPECT_EQ(bar->value(), std::min(32 * 8, bar->maximum()));

    SetCells(form, {{0, 200}}); // above BlockCount: picking ignores it
    Press(Cell(3, 3), Qt::RightButton);
    EXPECT_EQ(form.Tools().SelectedBlock(), 8);
}

TEST_F(MapPointer, PressOnAStripOpensTheConnectedMap) {
    Press(Cell(10, 1)); // margin outside the strips: nothing
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_FALSE(form.Document().MapDirty());

    Press(Cell(1, 5), Qt::LeftButton); // west strip
    EXPECT_EQ(form.Document().ShownMap, 3);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 3);
    EXPECT_FALSE(form.Tools().Painting());
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_TRUE(f.Script->Questions.isEmpty());
}

TEST_F(MapPointer, PressOnAStripAsksAboutUnsavedChanges) {
    Press(Cell(4, 4));
    Release(Cell(4, 4));
    f.Script->Answers = {TAnswer::Cancel};
    Press(Cell(5, 1), Qt::RightButton); // north strip
    EXPECT_EQ(f.Script->Questions.size(), 1);
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
}

TEST_F(MapPointer, OverlappingStripsDescribeTheLaterAndOpenTheEarlier) {
    TRomBuilder rom = ConnectedRom();
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x0A;
    map0.Connections = {{1, 0x4200, 0xC6E8, 4, {}}, {3, 0x4400, 0xC6E8, 4, {}}};
    rom.PutMapHeader(6, 0x4000, map0);
    f.Open(rom);
    Move(Cell(1, 1));
    EXPECT_EQ(form.StatusText(0), "Connected Map #: 3");
    Press(Cell(1, 1));
    EXPECT_EQ(form.Document().ShownMap, 1);
}

TEST_F(MapPointer, StripToMapNumber255DoesNothing) {
    TRomBuilder rom = ConnectedRom();
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x08;
    map0.Connections = {{255, 0x4200, 0xC6E8 + 4, 4, {}}};
    rom.PutMapHeader(6, 0x4000, map0);
    f.Open(rom);
    Move(Cell(5, 1));
    EXPECT_EQ(form.StatusText(0), "Connected Map #: 255");
    Press(Cell(5, 1));
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_TRUE(f.Script->Messages().isEmpty());
}

TEST_F(MapPointer, BlockPaletteSelectsAndDescribes) {
    QWidget* palette = form.Controls().BlockPalette;
    EXPECT_EQ(palette->size(), QSize(32, 4096));
    EXPECT_EQ(palette->cursor().shape(), Qt::PointingHandCursor);
    // Pointer events reach what is visible at their place: scroll there first.
    form.Controls().BlockPaletteScrollBox->ensureVisible(10, 4095, 0, 16);
    QTest::mouseMove(palette, QPoint(10, 4095));
    EXPECT_EQ(form.StatusText(0), "Block: $7F Offset: $57F0");
    form.Controls().BlockPaletteScrollBox->ensureVisible(10, 26 * 32 + 3, 0, 16);
    QTest::mouseMove(palette, QPoint(10, 26 * 32 + 3));
    EXPECT_EQ(form.StatusText(0), "Block: $1A Offset: $51A0");
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        form.SelectBlock(0);
        form.Controls().BlockPaletteScrollBox->ensureVisible(3, 5 * 32 + 31, 0, 16);
        QTest::mouseClick(palette, b, {}, QPoint(3, 5 * 32 + 31));
        EXPECT_EQ(form.Tools().SelectedBlock(), 5);
    }
    EXPECT_TRUE(form.MenuItem("SaveTilesetPic1")->isEnabled());
}

TEST_F(MapPointer, BlockPaletteGridlines) {
    form.SelectBlock(5); // its frame lies below the blocks looked at
    form.MenuItem("Grid1")->trigger();
    const QImage shown = form.Controls().BlockPalette->grab(QRect(0, 0, 32, 96)).toImage();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown.pixel(0, 32 * i + 10), qRgb(0, 0, 0));
        EXPECT_EQ(shown.pixel(20, 32 * i), qRgb(0, 0, 0));
        EXPECT_EQ(shown.pixel(20, 32 * i + 31), qRgb(0, 0, 0));
        EXPECT_EQ(shown.pixel(31, 32 * i + 10),
                  form.Document().BlockImages[i].pixel(31, 10)); // no right edge
    }
    form.MenuItem("Grid1")->trigger();
    const QImage plain = form.Controls().BlockPalette->grab(QRect(0, 0, 32, 32)).toImage();
    EXPECT_EQ(plain.convertToFormat(QImage::Format_RGB32), form.Document().BlockImages[0]);
}

// A stroke ends when the user lets go, even when the release went to another
// window; Cell names map blocks here, not canvas cells.
struct Strokes : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }
    static QPoint Cell(int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); }
    // A move as the window system reports it, with exactly these buttons held.
    void MoveWith(QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, form.Controls().MapBox->mapToGlobal(at),
                         Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(form.Controls().MapBox, &move);
    }
};

// A stroke ends when the user lets go, even when the release went to another
// window: at any map load, when a modal window opens, and at a move that
// comes without the left button. Nothing is painted after that.
TEST_F(Strokes, EndAtLoadsModalsAndMovesWithoutTheButton) {
    f.Open(ConnectedRom());
    form.SelectBlock(50); // no cell touched below holds it

    // Holding the left button, the other one on a strip opens Route 1's
    // neighbour after the question; the release went to the question box.
    f.Mouse.Press(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));
    ASSERT_TRUE(form.Document().MapDirty());
    script.Answers = {TAnswer::No};
    f.Mouse.Press(form.Controls().MapBox, Qt::RightButton, {}, QPoint(32 * 5 + 5, 32 * 1 + 5));
    ASSERT_EQ(form.Controls().MapSelectCombo->currentIndex(), 1);
    const std::vector<uint8_t> shown = form.Document().MapBlocks;
    for (int x = 0; x < 4; ++x)
        MoveWith(Cell(x, 1), Qt::LeftButton); // as if the button were still held
    EXPECT_EQ(form.Document().MapBlocks, shown);
    EXPECT_FALSE(form.Document().MapDirty());
    Item("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), ConnectedRom().Bytes);
    f.Mouse.Release(form.Controls().MapBox, Qt::RightButton, {}, Cell(0, 0));
    f.Mouse.Release(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));

    // F1 while painting: About takes the release.
    form.ChooseMap(0);
    form.SelectBlock(50);
    f.Mouse.Press(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));
    ASSERT_EQ(form.Document().MapBlocks[0], 50);
    Item("About1")->trigger();
    EXPECT_EQ(script.Modals, 1);
    MoveWith(Cell(1, 0), Qt::LeftButton);
    EXPECT_EQ(form.Document().MapBlocks[1], ConnectedRom().Bytes[0x18100 + 1]);
    f.Mouse.Release(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));

    // A move without the button ends the stroke before it paints.
    f.Mouse.Press(form.Controls().MapBox, Qt::LeftButton, {}, Cell(2, 0));
    ASSERT_EQ(form.Document().MapBlocks[2], 50);
    MoveWith(Cell(3, 0), Qt::NoButton);
    MoveWith(Cell(4, 0), Qt::LeftButton);
    EXPECT_EQ(form.Document().MapBlocks[3], ConnectedRom().Bytes[0x18100 + 3]);
    EXPECT_EQ(form.Document().MapBlocks[4], ConnectedRom().Bytes[0x18100 + 4]);
}

// A map load that asks nothing (the beta never asks) ends the stroke too.
TEST(BetaStrokes, EndAtAMapLoad) {
    TFormFixture f(BetaEdition());
    TMapEditorForm& form = *f.Form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    f.Open(StandardRom());
    form.ChooseMap(0);
    form.SelectBlock(200);
    f.Mouse.Press(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 3 + 5, 32 * 3 + 5));
    ASSERT_EQ(form.Document().MapBlocks[0], 200);
    form.ChooseMap(1); // chosen with the keyboard while the button is held
    QTest::mouseMove(form.Controls().MapBox, QPoint(32 * 4 + 5, 32 * 3 + 5));
    EXPECT_EQ(form.Document().MapBlocks, std::vector<uint8_t>(12, 7));
    f.Mouse.Release(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 4 + 5, 32 * 3 + 5));
}

} // namespace
