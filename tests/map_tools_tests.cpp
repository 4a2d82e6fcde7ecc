// The editing tools on the real window: fill, replace all, the selection with
// copy, cut, paste and delete, the selected block's mark, and the zoom. Every
// result is checked cell by cell, undone, and saved byte for byte.

#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/EventsPage.h"
#include "ui/MapCanvas.h"
#include "ui/MapToolBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Map 2, 6 x 5, border block 9: two areas of block 1 that do not touch, one
// enclosing block 3; areas of 2 and 5 around them.
constexpr int W = 6, H = 5;
const std::vector<uint8_t> Grid = {
    1, 1, 1, 2, 2, 2, //
    1, 3, 1, 2, 4, 2, //
    1, 1, 1, 2, 2, 2, //
    5, 5, 5, 5, 5, 5, //
    1, 1, 6, 6, 1, 1, //
};
constexpr int32_t GridOffset = 6 * 0x4000 + 0x0300;
constexpr uint8_t Border = 9;

TRomBuilder ToolsRom() {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom); // every block its own picture
    TRomBuilder::TMapSpec spec;
    spec.Width = W, spec.Height = H, spec.DataPtr = 0x4300, spec.ObjectPtr = 0x40C0;
    rom.AddMap(2, 6, 0x40A0, spec, Grid, Border);
    return rom;
}

// The grid with the listed cells (x, y) holding other blocks.
std::vector<uint8_t> GridWith(std::initializer_list<std::tuple<int, int, uint8_t>> cells) {
    std::vector<uint8_t> grid = Grid;
    for (auto [x, y, block] : cells)
        grid[size_t(y * W + x)] = block;
    return grid;
}

struct Tools : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    QWidget* box = nullptr;

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        f.Open(ToolsRom());
        form.ChooseMap(2);
        ASSERT_TRUE(f.Script->Messages().isEmpty());
        ASSERT_EQ(form.Document().MapBlocks, Grid);
        QApplication::processEvents();
        box = form.Controls().MapBox;
    }
    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }
    QAction* Tool(TToolKind tool) const { return form.Controls().MapToolBar->ToolAction(tool); }
    // Canvas pixel inside map cell (x, y) at the window's zoom; dx, dy from
    // the cell's top-left corner in 1 x pixels.
    QPoint Cell(int x, int y, int dx = 10, int dy = 10) const {
        const int z = form.Zoom();
        return QPoint((32 * (x + 3) + dx) * z, (32 * (y + 3) + dy) * z);
    }
    void Click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseMove(box, Cell(x, y));
        QTest::mouseClick(box, b, {}, Cell(x, y));
    }
    void Drag(QPoint from, QPoint to) {
        f.Mouse.Press(box, Qt::LeftButton, {}, Cell(from.x(), from.y()));
        QTest::mouseMove(box, Cell(to.x(), to.y()));
        f.Mouse.Release(box, Qt::LeftButton, {}, Cell(to.x(), to.y()));
    }
    // What Save writes: the map's bytes in the file, and that nothing else moved.
    void ExpectSavedAs(const std::vector<uint8_t>& grid) {
        Item("SaveRom1")->trigger();
        std::vector<uint8_t> expected = ToolsRom().Bytes;
        std::copy(grid.begin(), grid.end(), expected.begin() + GridOffset);
        EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(expected));
    }
    // Cell (x, y) of the map shows block's picture, its outermost two
    // pixels aside (an outline may lie there).
    bool Shows(const QImage& shown, int x, int y, int block) const {
        const QImage inner = shown.copy(32 * (x + 3) + 2, 32 * (y + 3) + 2, 28, 28);
        return inner == form.Document().BlockImages[size_t(block)].copy(2, 2, 28, 28);
    }
    QImage Shown(QRect area) {
        form.Controls().MapBox->HideHighlight();
        QApplication::processEvents();
        return box->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Each tool's click, byte for byte: the map, one undo step back to the
// original, the redo, and the saved file.
TEST_F(Tools, EachToolsResultUndoneRedoneAndSaved) {
    const struct {
        const char* name;
        TToolKind tool;
        int x, y;
        uint8_t block;
        std::vector<uint8_t> result;
        const char* caption;
    } cases[] = {
        // The ring of 1s, bounded by 2s, 5s and the map's top and left edges;
        // the 1s of the last row are not joined to it.
        {"fill", TToolKind::Fill, 0, 0, 7,
         GridWith({{0, 0, 7},
                   {1, 0, 7},
                   {2, 0, 7},
                   {0, 1, 7},
                   {2, 1, 7},
                   {0, 2, 7},
                   {1, 2, 7},
                   {2, 2, 7}}),
         "Fill"},
        // A whole row from edge to edge; and a single enclosed cell.
        {"fill across", TToolKind::Fill, 4, 3, 8,
         GridWith({{0, 3, 8}, {1, 3, 8}, {2, 3, 8}, {3, 3, 8}, {4, 3, 8}, {5, 3, 8}}), "Fill"},
        {"fill enclosed", TToolKind::Fill, 1, 1, 0, GridWith({{1, 1, 0}}), "Fill"},
        // Every 1 of the map, joined or not.
        {"replace all", TToolKind::ReplaceAll, 4, 4, 7,
         GridWith({{0, 0, 7},
                   {1, 0, 7},
                   {2, 0, 7},
                   {0, 1, 7},
                   {2, 1, 7},
                   {0, 2, 7},
                   {1, 2, 7},
                   {2, 2, 7},
                   {0, 4, 7},
                   {1, 4, 7},
                   {4, 4, 7},
                   {5, 4, 7}}),
         "Replace All"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tool(c.tool)->trigger();
        form.SelectBlock(c.block);
        Click(c.x, c.y);
        EXPECT_EQ(form.Document().MapBlocks, c.result);
        EXPECT_TRUE(form.Document().MapDirty());
        EXPECT_EQ(ShownCaption(Item("Undo1")->text()), QStringLiteral("Undo ") + c.caption);
        // The changed cells are drawn as their new blocks.
        const QImage shown = Shown(box->rect());
        for (int i = 0; i < W * H; ++i)
            EXPECT_EQ(BlockShownAt(form.Document(), shown, i % W + 3, i / W + 3), c.result[i]) << i;
        Item("Undo1")->trigger();
        EXPECT_EQ(form.Document().MapBlocks, Grid);
        EXPECT_FALSE(form.Document().MapDirty());
        Item("Redo1")->trigger();
        EXPECT_EQ(form.Document().MapBlocks, c.result);
        ExpectSavedAs(c.result);
        Item("Undo1")->trigger();
        Item("SaveRom1")->trigger();
    }
}

// A click that changes nothing (the block is already there) is no edit; the
// other buttons pick the block in every tool.
TEST_F(Tools, NoChangeNoEditAndRightClickPicksEverywhere) {
    for (TToolKind tool :
         {TToolKind::Pencil, TToolKind::Fill, TToolKind::ReplaceAll, TToolKind::Select}) {
        Tool(tool)->trigger();
        form.SelectBlock(0);
        Click(4, 1, Qt::RightButton);
        EXPECT_EQ(form.Tools().SelectedBlock(), 4);
        Click(4, 1);
        EXPECT_EQ(form.Document().MapBlocks, Grid) << int(tool);
        Click(1, 4, Qt::MiddleButton);
        EXPECT_EQ(form.Tools().SelectedBlock(), 1);
    }
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_FALSE(Item("Undo1")->isEnabled());
}

// The tool keys choose the tools while the focus is on the map page (Open
// puts it there; a click on the map brings it back); the pencil is the
// default. Each tool button's tip names its key.
TEST_F(Tools, KeysChooseTools) {
    EXPECT_TRUE(Tool(TToolKind::Pencil)->isChecked());
    const struct {
        Qt::Key key;
        TToolKind tool;
    } keys[] = {{Qt::Key_F, TToolKind::Fill},
                {Qt::Key_R, TToolKind::ReplaceAll},
                {Qt::Key_S, TToolKind::Select},
                {Qt::Key_P, TToolKind::Pencil}};
    ASSERT_TRUE(form.Controls().TabSheet1->isAncestorOf(QApplication::focusWidget()));
    for (const auto& k : keys) {
        QTest::keyClick(QApplication::focusWidget(), k.key);
        EXPECT_EQ(form.Tools().Chosen(), k.tool);
        EXPECT_TRUE(Tool(k.tool)->isChecked());
    }
    for (const auto& k : keys) {
        const QWidget* button = form.Controls().MapToolBar->widgetForAction(Tool(k.tool));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("(%1)").arg(
            Tool(k.tool)->shortcut().toString(QKeySequence::NativeText))))
            << button->toolTip().toStdString();
    }
}

// Letters typed elsewhere are text, not tools: in the find box, on another
// page; and with no map there is no tool to choose.
TEST_F(Tools, ToolKeysOnlyOnTheMapPage) {
    auto* find = form.Controls().MapSelectPanel->findChild<QLineEdit*>();
    ASSERT_NE(find, nullptr);
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("rfs"));
    EXPECT_EQ(find->text(), "rfs");
    EXPECT_EQ(form.Tools().Chosen(), TToolKind::Pencil);
    find->clear();
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
    form.Controls().TabSheet2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    EXPECT_EQ(form.Tools().Chosen(), TToolKind::Pencil);

    // Back on the map, a click on it (the right button picks, painting
    // nothing) gives it the keys again.
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet1);
    find->setFocus();
    QTest::mouseClick(box, Qt::RightButton, {}, Cell(0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    EXPECT_EQ(form.Tools().Chosen(), TToolKind::Fill);
}

TEST(ToolKeys, NoneBeforeAMap) {
    TFormFixture f{Full()};
    f.Form->show();
    f.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Form.get()));
    const TMapToolBar* bar = f.Form->Controls().MapToolBar;
    for (QAction* tool : bar->ToolActions())
        EXPECT_FALSE(tool->isEnabled()) << tool->objectName().toStdString();
    f.Form->Controls().TabSheet1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    EXPECT_EQ(f.Form->Tools().Chosen(), TToolKind::Pencil);
}

// A selection dragged out and beyond the edge stops there; Copy puts it on
// the clipboard as text, Cut and Delete leave the border block.
TEST_F(Tools, SelectCopyCutAndDelete) {
    Tool(TToolKind::Select)->trigger();
    EXPECT_FALSE(Item("Copy1")->isEnabled());
    f.Mouse.Press(box, Qt::LeftButton, {}, Cell(4, 1));
    QTest::mouseMove(box, Cell(8, 7)); // beyond the bottom-right corner, in the margin
    f.Mouse.Release(box, Qt::LeftButton, {}, Cell(8, 7));
    EXPECT_EQ(form.Tools().Selection(), QRect(4, 1, 2, 4));
    EXPECT_EQ(form.Controls().MapBox->Selection(), QRect(4, 1, 2, 4));
    ASSERT_TRUE(Item("Copy1")->isEnabled());

    Item("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "2 4\n04 02\n02 02\n05 05\n01 01\n");
    EXPECT_EQ(form.Document().MapBlocks, Grid);

    Drag({1, 0}, {0, 1}); // dragged up and to the left
    EXPECT_EQ(form.Tools().Selection(), QRect(0, 0, 2, 2));
    Item("Cut1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "2 2\n01 01\n01 03\n");
    const std::vector<uint8_t> cut =
        GridWith({{0, 0, Border}, {1, 0, Border}, {0, 1, Border}, {1, 1, Border}});
    EXPECT_EQ(form.Document().MapBlocks, cut);
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Cut");

    Click(5, 4); // a click is a one-cell selection
    EXPECT_EQ(form.Tools().Selection(), QRect(5, 4, 1, 1));
    QTest::keyClick(&form, Qt::Key_Delete);
    std::vector<uint8_t> deleted = cut;
    deleted[size_t(4 * W + 5)] = Border;
    EXPECT_EQ(form.Document().MapBlocks, deleted);
    ExpectSavedAs(deleted);
    Item("Undo1")->trigger();
    Item("Undo1")->trigger();
    EXPECT_EQ(form.Document().MapBlocks, Grid);
    EXPECT_TRUE(form.Document().MapDirty()); // the file holds the cut cells now
}

// Paste: the rectangle follows the pointer as a preview, drawn only where it
// lands on the map, and a click puts it down clipped at the edge.
TEST_F(Tools, PastePreviewedClippedAndPlaced) {
    QApplication::clipboard()->setText("3 2\n0A 0B 0C\n0D 0E 0F\n");
    ASSERT_TRUE(Item("Paste1")->isEnabled());
    Item("Paste1")->trigger();
    QTest::mouseMove(box, Cell(4, 3)); // its top-left cell: two columns fall off the map
    // The preview shows 0A 0B over cells (4, 3) and (5, 3), 0D 0E below;
    // nothing of it in the margin beyond, and the map holds what it held.
    const QImage shown = Shown(box->rect());
    const struct {
        int x, y, block;
    } preview[] = {{4, 3, 0x0A}, {5, 3, 0x0B}, {4, 4, 0x0D}, {5, 4, 0x0E}, {3, 3, 5}, {3, 4, 6}};
    for (const auto& p : preview)
        EXPECT_TRUE(Shows(shown, p.x, p.y, p.block)) << p.x << "," << p.y;
    EXPECT_TRUE(Shows(shown, 6, 3, Border)); // the margin stays
    EXPECT_EQ(form.Document().MapBlocks, Grid);
    EXPECT_FALSE(form.Document().MapDirty());

    QTest::mouseClick(box, Qt::LeftButton, {}, Cell(4, 3));
    const std::vector<uint8_t> pasted =
        GridWith({{4, 3, 0x0A}, {5, 3, 0x0B}, {4, 4, 0x0D}, {5, 4, 0x0E}});
    EXPECT_EQ(form.Document().MapBlocks, pasted);
    EXPECT_EQ(form.Tools().Selection(), QRect(4, 3, 2, 2)); // what was placed
    EXPECT_FALSE(form.Tools().IsPasting());
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Paste");
    ExpectSavedAs(pasted);

    // A paste whose corner lies in the margin above and to the left lands too.
    Item("Paste1")->trigger();
    QTest::mouseMove(box, Cell(-1, -1));
    QTest::mouseClick(box, Qt::LeftButton, {}, Cell(-1, -1));
    EXPECT_EQ(form.Document().MapBlocks[0], 0x0E);
    EXPECT_EQ(form.Document().MapBlocks[1], 0x0F);
    EXPECT_EQ(form.Document().MapBlocks[size_t(W)], 1); // the rectangle's third row: none
    Item("Undo1")->trigger();
    EXPECT_EQ(form.Document().MapBlocks, pasted);

    // Escape lets go of the paste in hand: the click that follows paints.
    Item("Paste1")->trigger();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.Tools().IsPasting());
    Click(0, 0);
    EXPECT_EQ(form.Document().MapBlocks, pasted);
}

// What a tool reports shows while it holds something: its cursor over the
// map's cells, and its words in the status bar, gone once it lets go.
TEST_F(Tools, ToolsShowTheirCursorAndStatus) {
    const auto cursorAt = [&](int x, int y) {
        QTest::mouseMove(box, Cell(x, y));
        return box->cursor().shape();
    };
    EXPECT_EQ(cursorAt(1, 1), Qt::DragMoveCursor); // the pencil's, as designed
    Tool(TToolKind::Select)->trigger();
    EXPECT_EQ(cursorAt(1, 2), Qt::CrossCursor);
    Drag({1, 1}, {2, 4});
    EXPECT_EQ(form.StatusText(1), "Selected 2 \u00d7 4 cells.");
    QApplication::clipboard()->setText("3 2\n0A 0B 0C\n0D 0E 0F\n");
    Item("Paste1")->trigger();
    EXPECT_EQ(form.StatusText(1), "Click to put down the 3 \u00d7 2 cells; Escape drops them.");
    EXPECT_EQ(cursorAt(0, 0), Qt::DragCopyCursor);
    QTest::keyClick(&form, Qt::Key_Escape); // the paste goes, the selection is the tool's again
    EXPECT_EQ(form.StatusText(1), "Selected 2 \u00d7 4 cells.");
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.Tools().Selection().isEmpty());
    EXPECT_EQ(form.StatusText(1), "");
    EXPECT_EQ(cursorAt(1, 1), Qt::CrossCursor);
    Tool(TToolKind::Fill)->trigger();
    EXPECT_EQ(cursorAt(1, 2), Qt::DragMoveCursor);
}

// The rectangle goes between two windows as text, and text typed by hand
// pastes too; other text is not a rectangle and Paste stays off.
TEST_F(Tools, ClipboardTextBetweenWindows) {
    TFormFixture other(Full());
    other.Form->show();
    other.Open(ToolsRom());
    other.Form->ChooseMap(2);
    Tool(TToolKind::Select)->trigger();
    Drag({0, 3}, {2, 4});
    Item("Copy1")->trigger();

    TMapEditorForm& second = *other.Form;
    second.MenuItem("Paste1")->trigger();
    QWidget* secondBox = second.Controls().MapBox;
    QTest::mouseMove(secondBox, QPoint(32 * 6 + 10, 32 * 3 + 10)); // its cell (3, 0)
    QTest::mouseClick(secondBox, Qt::LeftButton, {}, QPoint(32 * 6 + 10, 32 * 3 + 10));
    EXPECT_EQ(second.Document().MapBlocks,
              GridWith({{3, 0, 5}, {4, 0, 5}, {5, 0, 5}, {3, 1, 1}, {4, 1, 1}, {5, 1, 6}}));

    QApplication::clipboard()->setText("1 1\n7f\n");
    EXPECT_TRUE(Item("Paste1")->isEnabled());
    QApplication::clipboard()->setText("Route 1");
    EXPECT_FALSE(Item("Paste1")->isEnabled());
    Item("Paste1")->trigger(); // from a script or a stale menu: nothing happens
    EXPECT_FALSE(form.Tools().IsPasting());
}

// The selected block is framed in the palette and shown with its number;
// the palette's picture of the blocks is not framed.
TEST_F(Tools, SelectedBlockMarked) {
    form.SelectBlock(3);
    QApplication::processEvents();
    const QImage palette =
        form.Controls().BlockPalette->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& block3 = form.Document().BlockImages[3];
    EXPECT_EQ(palette.pixel(0, 3 * 32 + 16), qRgb(255, 255, 255));
    EXPECT_EQ(palette.pixel(1, 3 * 32 + 16), qRgb(0, 0, 0));
    EXPECT_EQ(palette.pixel(16, 3 * 32 + 16), block3.pixel(16, 16)); // the block stays visible
    EXPECT_EQ(palette.copy(0, 2 * 32, 32, 32), form.Document().BlockImages[2]); // others plain
    EXPECT_EQ(form.Controls().MapToolBar->BlockText(), "Block: $03");

    Click(4, 1, Qt::RightButton); // picking from the map moves the mark
    EXPECT_EQ(form.Controls().BlockPalette->MarkedBlock(), 4);
    EXPECT_EQ(form.Controls().MapToolBar->BlockText(), "Block: $04");
}

// Ctrl + wheel zooms about the pointer: the canvas point under it stays
// there, and hover, painting and the highlight name the cell under it at
// every zoom.
TEST_F(Tools, ZoomKeepsThePointedPointAndCells) {
    form.resize(600, 500);
    f.Open(ConnectedRom()); // map 0, 10 x 9: wider than the view at 2 x
    QApplication::processEvents();
    QWidget* view = form.Controls().MapScrollBox->viewport();
    const QPoint inView(300, 200);
    const QPoint pointed = box->mapFrom(view, inView); // at 1 x
    ASSERT_EQ(form.Zoom(), 1);
    for (int zoom : {2, 3}) {
        SCOPED_TRACE(zoom);
        const QPoint at = box->mapFrom(view, inView);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        ASSERT_EQ(form.Zoom(), zoom);
        EXPECT_EQ(box->size(), CanvasSize(form.Document().MapHeader, zoom));
        const QPoint now = box->mapFrom(view, inView);
        EXPECT_NEAR(now.x() / double(zoom), pointed.x(), 1.0);
        EXPECT_NEAR(now.y() / double(zoom), pointed.y(), 1.0);
        EXPECT_EQ(form.Controls().MapToolBar->ZoomText(),
                  QStringLiteral("Zoom: %1\u00d7").arg(zoom));

        // The cell under the pointer: map cell (5, 3) of map 0, at its last pixel.
        const QPoint last = Cell(5, 3, 31, 31) + QPoint(zoom - 1, zoom - 1);
        QTest::mouseMove(box, last);
        EXPECT_EQ(form.StatusText(0).left(10), "X: 5 Y: 3 ");
        EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, QRect(32 * 8, 32 * 6, 33, 33));
        QTest::mouseMove(box, last + QPoint(1, 0));
        EXPECT_EQ(form.StatusText(0).left(10), "X: 6 Y: 3 ");
        form.SelectBlock(50);
        QTest::mouseClick(box, Qt::LeftButton, {}, last);
        EXPECT_EQ(form.Document().MapBlocks[3 * 10 + 5], 50);
        EXPECT_NE(form.Document().MapBlocks[3 * 10 + 6], 50);
        const QImage shown = Shown(QRect(box->mapFrom(view, QPoint(0, 0)), view->size()));
        EXPECT_EQ(shown.pixel(last - box->mapFrom(view, QPoint(0, 0))),
                  form.Document().BlockImages[50].pixel(31, 31));
        Item("Undo1")->trigger();
    }
    // Ctrl+0 and Ctrl+-: back to 1 x, the map drawn as before.
    QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form.Zoom(), 1);
    EXPECT_FALSE(Item("ZoomOut1")->isEnabled());
    EXPECT_EQ(box->size(), CanvasSize(form.Document().MapHeader, 1));
    form.Controls().MapScrollBox->horizontalScrollBar()->setValue(0);
    form.Controls().MapScrollBox->verticalScrollBar()->setValue(0);
    EXPECT_EQ(Shown(box->rect()), RenderCanvas(form));
}

// The events page shares the zoom: Ctrl + wheel over it zooms both pages,
// keeping its own pointed point in place; the keys zoom it too.
TEST_F(Tools, EventsPageSharesTheZoom) {
    form.resize(600, 500);
    f.Open(ConnectedRom());
    auto* page = dynamic_cast<TEventsPage*>(form.Events());
    ASSERT_NE(page, nullptr);
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
    QApplication::processEvents();
    QWidget* view = page->EventScrollBox->viewport();
    const QPoint inView(250, 150);
    const QPoint pointed = page->EventBox->mapFrom(view, inView);
    QWheelEvent wheel(pointed, page->EventBox->mapToGlobal(pointed), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->EventBox, &wheel); // two notches
    EXPECT_EQ(form.Zoom(), 3);
    EXPECT_EQ(page->Zoom(), 3);
    EXPECT_EQ(page->EventBox->size(), CanvasSize(form.Document().MapHeader, 3));
    const QPoint now = page->EventBox->mapFrom(view, inView);
    EXPECT_NEAR(now.x() / 3.0, pointed.x(), 1.0);
    EXPECT_NEAR(now.y() / 3.0, pointed.y(), 1.0);
    QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(page->Zoom(), 2);
    EXPECT_EQ(form.Zoom(), 2);
}

// At 2 x every pixel of the 1 x canvas is a 2 x 2 square, gridlines aside.
TEST_F(Tools, ZoomedCanvasRepeatsEveryPixel) {
    const QImage one = Shown(box->rect());
    form.SetZoom(2, QPoint(0, 0));
    form.Controls().MapScrollBox->horizontalScrollBar()->setValue(0);
    form.Controls().MapScrollBox->verticalScrollBar()->setValue(0);
    const QImage two = Shown(QRect(0, 0, 600, 500));
    for (int y = 0; y < two.height(); y += 7)
        for (int x = 0; x < two.width(); x += 5)
            ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << x << "," << y;
}

// Dim the Margin is off at start; on, the margin darkens and the map does
// not; pictures keep the undimmed, unzoomed pixels.
TEST_F(Tools, DimmedMarginOnScreenOnly) {
    QAction* dim = Item("DimMargin1");
    EXPECT_FALSE(dim->isChecked());
    const QImage plain = Shown(box->rect());
    dim->trigger();
    const QImage dimmed = Shown(box->rect());
    EXPECT_EQ(dimmed.pixel(10, 10), DimmedPixel(plain.pixel(10, 10)));
    EXPECT_NE(dimmed.pixel(10, 10), plain.pixel(10, 10));
    EXPECT_EQ(dimmed.copy(96, 96, 32 * W, 32 * H), plain.copy(96, 96, 32 * W, 32 * H));

    form.SetZoom(3, QPoint(0, 0));
    f.Script->NextSavePath = f.Folder.filePath("map.png");
    Item("SaveMapPic1")->trigger();
    QImage picture(f.Folder.filePath("map.png"));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), plain);
}

// The Edit menu follows the map and the tool whatever happened first: the
// Select tool chosen before a ROM is opened from the command line, or after.
TEST(ToolsAndOpen, SelectAllFollowsTheMapWhateverTheOrder) {
    for (const bool toolFirst : {true, false}) {
        SCOPED_TRACE(toolFirst ? "tool first" : "open first");
        TFormFixture f(Full());
        TMapEditorForm& form = *f.Form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QAction* selectAll = form.MenuItem(QStringLiteral("SelectAll1"));
        if (toolFirst)
            QTest::keyClick(&form, Qt::Key_S);
        EXPECT_FALSE(selectAll->isEnabled());
        ToolsRom().Save(f.RomFile);
        form.OpenPath(f.RomFile); // as a file named on the command line
        form.ChooseMap(2);
        if (!toolFirst)
            QTest::keyClick(&form, Qt::Key_S);
        EXPECT_TRUE(selectAll->isEnabled());
        QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(form.Tools().Selection(), QRect(0, 0, W, H));
        EXPECT_TRUE(form.MenuItem(QStringLiteral("Copy1"))->isEnabled());
    }
}

// The tool icons are drawn in the palette's colours: on a light and on a dark
// desktop a good part of each icon (its outline at least) stands out from
// the tool bar, and a palette change draws them again.
TEST(ToolIcons, StandOutOnLightAndDarkPalettes) {
    const QPalette before = QApplication::palette();
    TMapToolBar bar([](TToolKind) {}, nullptr);
    const struct {
        const char* name;
        QColor face, text, base;
    } palettes[] = {
        {"light", QColor(0xEF, 0xEF, 0xEF), QColor(0x10, 0x10, 0x10), Qt::white},
        {"dark", QColor(0x35, 0x35, 0x35), QColor(0xE6, 0xE6, 0xE6), QColor(0x23, 0x23, 0x23)},
    };
    for (const auto& p : palettes) {
        QPalette palette = before;
        palette.setColor(QPalette::Window, p.face);
        palette.setColor(QPalette::Button, p.face);
        palette.setColor(QPalette::ButtonText, p.text);
        palette.setColor(QPalette::WindowText, p.text);
        palette.setColor(QPalette::Base, p.base);
        QApplication::setPalette(palette);
        for (TToolKind tool :
             {TToolKind::Pencil, TToolKind::Fill, TToolKind::ReplaceAll, TToolKind::Select}) {
            SCOPED_TRACE(std::string(p.name) + " " +
                         bar.ToolAction(tool)->objectName().toStdString());
            const QImage icon = bar.ToolAction(tool)->icon().pixmap(16, 16).toImage();
            ASSERT_EQ(icon.size(), QSize(16, 16));
            int drawn = 0, standing = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QRgb pixel = icon.pixel(x, y);
                    if (qAlpha(pixel) < 128)
                        continue;
                    ++drawn;
                    standing += std::abs(QColor(pixel).lightness() - p.face.lightness()) >= 80;
                }
            EXPECT_GE(standing, 20);
            EXPECT_GE(standing * 4, drawn) << standing << " of " << drawn;
        }
    }
    QApplication::setPalette(before);
}

TEST(BetaTools, NoToolBarNoZoom) {
    TFormFixture f(BetaEdition());
    f.Form->show();
    EXPECT_EQ(f.Form->Controls().MapToolBar, nullptr);
    for (const char* name : {"Cut1", "Paste1", "ZoomIn1", "DimMargin1"})
        EXPECT_EQ(f.Form->MenuItem(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace
