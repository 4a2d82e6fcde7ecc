#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/BlockEditor.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

constexpr int32_t Blockset = StandardBlocksetOffset;
constexpr int32_t Map0Header = 0x18000; // bank 6, pointer 0x4000

// ConnectedRom (distinct tiles; block b is tile b % 96 throughout; the border
// block 5 fills the margin) with map 0 on tileset 7, a copy of tileset 0, and
// block 0 made of sixteen different tiles, 0x2A among them.
TRomBuilder EditorRom() {
    TRomBuilder rom = ConnectedRom();
    rom.PutTilesetHeader(7, 1, 0x5000, 0x4000);
    rom.Put(Map0Header, {7});
    rom.PutBlock(Blockset, 0,
                 {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x2A, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
                  0x1D, 0x1E, 0x1F});
    return rom;
}

QImage Tile(const QImage& sheet, int t) { return sheet.copy(8 * (t & 0x0F), 8 * (t >> 4), 8, 8); }
QImage Cell(const QImage& block, int k) { return block.copy(8 * (k % 4), 8 * (k / 4), 8, 8); }
QPoint CellPoint(int k) { return QPoint(8 * (k % 4) + 3, 8 * (k / 4) + 3); }

// What the screen shows of a widget: its visible part of its window's backing
// store, which changes only when the widget has been repainted. The hidden
// rest comes out black.
QImage Shown(QWidget* widget) {
    QCoreApplication::processEvents();
    const QRect visible = widget->visibleRegion().boundingRect();
    const QPoint at = widget->mapTo(widget->window(), visible.topLeft());
    const QImage part = widget->screen()
                            ->grabWindow(widget->window()->winId(), at.x(), at.y(), visible.width(),
                                         visible.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QImage shown(widget->size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    QPainter(&shown).drawImage(visible.topLeft(), part);
    return shown;
}

struct BlockEditor : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;

    void Load(const TRomBuilder& rom) {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        f.Open(rom);
        ASSERT_TRUE(script.Messages().isEmpty());
    }
    // Tools > Block Editor, with body driving the dialog while it is shown.
    void Edit(const std::function<void(TBlockEditorForm&)>& body) {
        script.OnModal = [&](QDialog& dialog) {
            auto* editor = dynamic_cast<TBlockEditorForm*>(&dialog);
            ASSERT_NE(editor, nullptr);
            // Pointer moves without a button go to the topmost window under the
            // pointer, so the dialog must not lie over the main window.
            dialog.move(form.geometry().right() + 100, 0);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            body(*editor);
            dialog.close();
        };
        form.MenuItem(QStringLiteral("BlockEditor1"))->trigger();
    }
    static void ChooseBlock(TBlockEditorForm& e, int b, Qt::MouseButton button = Qt::LeftButton) {
        e.ScrollBox1->ensureVisible(16, 32 * b + 16, 0, 16);
        QTest::mouseClick(e.BlockBox, button, {}, QPoint(10, 32 * b + 16));
    }
    static void Pick(TBlockEditorForm& e, QPoint at) {
        QTest::mouseClick(e.TilePalette, Qt::LeftButton, {}, at);
    }
    static void Place(TBlockEditorForm& e, int k, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(e.BlockEditBox, button, {}, CellPoint(k));
    }
    std::vector<uint8_t> Stored(int block) const {
        const auto& bytes = form.Document().Rom->Data();
        const auto at = bytes.begin() + Blockset + 16 * block;
        return std::vector<uint8_t>(at, at + 16);
    }
};

TEST_F(BlockEditor, OpensOnBlockZeroOfTheCurrentTileset) {
    Load(EditorRom());
    form.SelectBlock(5); // the main palette's frame, off the blocks compared
    QPointer<TBlockEditorForm> shown;
    Edit([&](TBlockEditorForm& e) {
        shown = &e;
        EXPECT_EQ(e.windowTitle(), "Block Editor - Tileset 7");
        EXPECT_EQ(e.size(), QSize(283, 135));
        EXPECT_EQ(e.parent(), nullptr);
        const struct {
            QWidget* control;
            QRect geometry;
            Qt::CursorShape cursor;
        } controls[] = {
            {e.BlockEditBox, QRect(72, 16, 32, 32), Qt::DragMoveCursor},
            {e.TilePalette, QRect(72, 64, 128, 48), Qt::PointingHandCursor},
            {e.ScrollBox1, QRect(8, 8, 49, 113), Qt::ArrowCursor},
            {e.BlockBox, QRect(0, 0, 32, 32 * 128), Qt::PointingHandCursor},
            {e.UpdateButton, QRect(216, 8, 57, 25), Qt::ArrowCursor},
        };
        for (const auto& c : controls) {
            EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->metaObject()->className();
            EXPECT_EQ(c.control->cursor().shape(), c.cursor);
        }
        const struct {
            QLabel* label;
            QPoint at;
            const char* caption;
        } labels[] = {{e.TileLabel, {120, 8}, "Tile:"},
                      {e.BlockLabel, {120, 24}, "Block:"},
                      {e.AddressLabel, {120, 40}, "Address:"}};
        for (const auto& l : labels) {
            EXPECT_EQ(l.label->pos(), l.at);
            EXPECT_EQ(l.label->text(), l.caption);
        }
        EXPECT_EQ(e.UpdateButton->text(), "Update");
        EXPECT_TRUE(e.UpdateButton->isDefault());

        EXPECT_EQ(e.TileNumber, 0);
        EXPECT_EQ(e.BlockStart, Blockset);
        EXPECT_EQ(std::vector<uint8_t>(e.BlockData.begin(), e.BlockData.end()), Stored(0));
        const QImage edit = Shown(e.BlockEditBox);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(Cell(edit, k), Tile(form.Document().TileSheet, e.BlockData[k])) << k;
        // The tile palette is the top-left of the tile sheet: its 96 tiles.
        EXPECT_EQ(Shown(e.TilePalette), form.Document().TileSheet.copy(0, 0, 128, 48));
        // The list looks like the main palette.
        EXPECT_EQ(Shown(e.BlockBox).copy(0, 0, 32, 96),
                  Shown(form.Controls().BlockPalette).copy(0, 0, 32, 96));
    });
    EXPECT_EQ(script.Modals, 1);
    EXPECT_TRUE(shown.isNull()); // destroyed when it closed
}

TEST_F(BlockEditor, TilePaletteNamesAndPicksTheTileUnderThePointer) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        const struct {
            QPoint at;
            const char* label;
        } cases[] = {{{1, 0}, "Tile: $00"},
                     {{8, 8}, "Tile: $11"},
                     {{7, 15}, "Tile: $10"},
                     {{127, 0}, "Tile: $0F"},
                     {{127, 47}, "Tile: $5F"}};
        for (const auto& c : cases) {
            QTest::mouseMove(e.TilePalette, c.at);
            EXPECT_EQ(e.TileLabel->text(), c.label) << c.at.x() << "," << c.at.y();
        }

        Pick(e, {127, 47});
        EXPECT_EQ(form.Pointer().HoverCell, 0x5F);
        Place(e, 9);
        EXPECT_EQ(e.BlockData[9], 0x5F);
        const QImage edit = Shown(e.BlockEditBox);
        EXPECT_EQ(Cell(edit, 9), Tile(form.Document().TileSheet, 0x5F));
        EXPECT_EQ(Cell(edit, 8), Tile(form.Document().TileSheet, 0x18)); // its neighbours stay
        QTest::mouseMove(e.BlockEditBox, CellPoint(9));
        EXPECT_EQ(e.TileLabel->text(), "Tile: $5F");
        QTest::mouseMove(e.BlockEditBox, CellPoint(6));
        EXPECT_EQ(e.TileLabel->text(), "Tile: $2A");

        // Dragging with the button held places nothing, and the moves beyond
        // the box name no cell of it.
        Pick(e, {1, 1}); // tile 0x00
        QTest::mousePress(e.BlockEditBox, Qt::LeftButton, {}, CellPoint(0));
        QTest::mouseMove(e.BlockEditBox, CellPoint(1));
        EXPECT_EQ(e.TileLabel->text(), "Tile: $11");
        for (QPoint beyond : {QPoint(40, 3), QPoint(3, 60), QPoint(-20, -20)}) {
            QTest::mouseMove(e.BlockEditBox, beyond);
            EXPECT_EQ(e.TileLabel->text(), "Tile: $11");
        }
        QTest::mouseRelease(e.BlockEditBox, Qt::LeftButton, {}, CellPoint(1));
        EXPECT_EQ(e.BlockData[0], 0x00);
        EXPECT_EQ(e.BlockData[1], 0x11);
    });
}

TEST_F(BlockEditor, OtherButtonsOnTheBlockCopyTheCellsTile) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        Pick(e, {0, 8}); // tile 0x10
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            const QImage before = Shown(e.BlockEditBox);
            Place(e, 6, button);
            EXPECT_EQ(form.Pointer().HoverCell, 0x2A);
            EXPECT_EQ(e.BlockData[6], 0x2A);
            EXPECT_EQ(Shown(e.BlockEditBox), before);
            Place(e, 15);
            EXPECT_EQ(e.BlockData[15], 0x2A);
            EXPECT_EQ(Cell(Shown(e.BlockEditBox), 15), Tile(form.Document().TileSheet, 0x2A));
            e.BlockData[15] = 0x1F;
            form.SetHoverCell(0x10);
        }
    });
}

TEST_F(BlockEditor, BlockListNamesBlocksAndChoosingOneDropsAnUnsavedEdit) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        const struct {
            int y;
            const char* block;
            const char* offset;
        } cases[] = {{0, "Block: $00", "Offset: $5000"},
                     {31, "Block: $00", "Offset: $5000"},
                     {32, "Block: $01", "Offset: $5010"},
                     {26 * 32 + 5, "Block: $1A", "Offset: $51A0"},
                     {4095, "Block: $7F", "Offset: $57F0"}};
        for (const auto& c : cases) {
            e.ScrollBox1->ensureVisible(16, c.y, 0, 16);
            QTest::mouseMove(e.BlockBox, QPoint(10, c.y));
            EXPECT_EQ(e.BlockLabel->text(), c.block) << c.y;
            EXPECT_EQ(e.AddressLabel->text(), c.offset) << c.y;
        }

        ChooseBlock(e, 3);
        EXPECT_EQ(e.TileNumber, 3);
        EXPECT_EQ(e.BlockStart, Blockset + 0x30);
        const QImage stored = Shown(e.BlockEditBox);
        EXPECT_EQ(stored, form.Document().BlockImages[3]);
        Pick(e, {127, 47});
        Place(e, 0);
        EXPECT_NE(Shown(e.BlockEditBox), stored);

        ChooseBlock(e, 4, Qt::RightButton);
        EXPECT_EQ(e.TileNumber, 4);
        EXPECT_EQ(Shown(e.BlockEditBox), form.Document().BlockImages[4]);
        ChooseBlock(e, 3);
        EXPECT_EQ(std::vector<uint8_t>(e.BlockData.begin(), e.BlockData.end()), Stored(3));
        EXPECT_EQ(Shown(e.BlockEditBox), stored);
    });
    // The next opening starts afresh on block 0.
    Edit([&](TBlockEditorForm& e) {
        EXPECT_EQ(e.TileNumber, 0);
        EXPECT_EQ(e.BlockStart, Blockset);
        EXPECT_EQ(e.BlockLabel->text(), "Block:");
    });
}

TEST_F(BlockEditor, FirstPlacementUsesTheLowByteOfTheMapCellIndex) {
    // A 30 x 11 map, so that the pointer can rest on map cell 300, at (0, 10).
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);
    TRomBuilder::TMapSpec wide;
    wide.Width = 30, wide.Height = 11, wide.DataPtr = 0x4100, wide.ObjectPtr = 0x4080;
    rom.AddMap(0, 6, 0x4000, wide, std::vector<uint8_t>(330, 1), 5);
    Load(rom);
    const QPoint cell300(32 * 3 + 10, 32 * 13 + 10);
    form.Controls().MapScrollBox->ensureVisible(cell300.x(), cell300.y());
    QTest::mouseMove(form.Controls().MapBox, cell300);
    ASSERT_EQ(form.Pointer().HoverCell, 300);

    Edit([&](TBlockEditorForm& e) {
        Place(e, 0);
        EXPECT_EQ(e.BlockData[0], 0x2C);
        EXPECT_EQ(Cell(Shown(e.BlockEditBox), 0), Tile(form.Document().TileSheet, 0x2C));
        EXPECT_EQ(form.Pointer().HoverCell, 300); // placing is no pick
    });
}

TEST_F(BlockEditor, UpdateWritesTheBlockAndShowsItEverywhereAndSaveWritesIt) {
    Load(EditorRom());
    const std::vector<uint8_t> file = f.FileBytes();
    const std::vector<uint8_t> image = form.Document().Rom->Data();

    // Every cell of the canvas that shows the border block 5 now, apart from
    // the one under the highlight.
    const QImage oldBlock = form.Document().BlockImages[ConnectedBorder];
    const QImage canvas = Shown(form.Controls().MapBox);
    std::vector<QPoint> cells;
    for (int r = 0; r < canvas.height() / 32; ++r)
        for (int c = 0; c < canvas.width() / 32; ++c)
            if (!form.Controls().MapBox->shpHighlight.Bounds.intersects(
                    QRect(32 * c, 32 * r, 32, 32)) &&
                canvas.copy(32 * c, 32 * r, 32, 32) == oldBlock)
                cells.push_back({c, r});
    ASSERT_GT(cells.size(), 30u); // margin and map cells alike

    std::array<uint8_t, 16> edited{};
    Edit([&](TBlockEditorForm& e) {
        ChooseBlock(e, ConnectedBorder);
        Pick(e, {127, 47});
        for (int k : {0, 5, 15})
            Place(e, k);
        edited = e.BlockData;
        const QImage newBlock = e.BlockEditBox->Picture;
        ASSERT_NE(newBlock, oldBlock);
        EXPECT_EQ(Shown(e.BlockBox).copy(0, 32 * ConnectedBorder, 32, 32), oldBlock);

        QTest::mouseClick(e.UpdateButton, Qt::LeftButton);

        EXPECT_EQ(Stored(ConnectedBorder),
                  std::vector<uint8_t>(e.BlockData.begin(), e.BlockData.end()));
        std::vector<uint8_t> expected = image;
        std::copy(e.BlockData.begin(), e.BlockData.end(),
                  expected.begin() + Blockset + 16 * ConnectedBorder);
        EXPECT_EQ(form.Document().Rom->Data(), expected); // those 16 bytes and no others
        EXPECT_FALSE(form.Document().MapDirty);

        EXPECT_EQ(form.Document().BlockImages[ConnectedBorder], newBlock);
        EXPECT_EQ(Shown(form.Controls().BlockPalette).copy(0, 32 * ConnectedBorder, 32, 32),
                  newBlock);
        EXPECT_EQ(Shown(e.BlockBox).copy(0, 32 * ConnectedBorder, 32, 32), newBlock);
        const QImage map = Shown(form.Controls().MapBox);
        for (QPoint cell : cells)
            EXPECT_EQ(map.copy(32 * cell.x(), 32 * cell.y(), 32, 32), newBlock)
                << cell.x() << "," << cell.y();
    });
    EXPECT_EQ(edited[0], 0x5F);
    EXPECT_EQ(edited[1], ConnectedBorder);

    EXPECT_EQ(f.FileBytes(), file); // the file changes only with Save
    form.MenuItem(QStringLiteral("SaveRom1"))->trigger();
    std::vector<uint8_t> saved = file;
    std::copy(edited.begin(), edited.end(), saved.begin() + Blockset + 16 * ConnectedBorder);
    EXPECT_EQ(f.FileBytes(), saved);
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_TRUE(script.Questions.isEmpty());
}

TEST_F(BlockEditor, ClosingDropsEditsAndEnterWritesThem) {
    Load(EditorRom());
    const std::vector<uint8_t> image = form.Document().Rom->Data();
    const QImage block0 = form.Document().BlockImages[0];
    Edit([&](TBlockEditorForm& e) {
        Pick(e, {127, 47});
        Place(e, 0);
    });
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_EQ(form.Document().BlockImages[0], block0);

    Edit([&](TBlockEditorForm& e) {
        EXPECT_EQ(e.BlockData[0], 0x10); // as stored
        Place(e, 0);                     // the pick of the last opening is still current
        QTest::keyClick(&e, Qt::Key_Return);
    });
    EXPECT_EQ(Stored(0)[0], 0x5F);
    EXPECT_NE(form.Document().BlockImages[0], block0);
}

TEST_F(BlockEditor, BlocksTheFileCannotHoldAreRefusedNotHalfWritten) {
    // The blockset starts 8 bytes before the end: block 0 is half inside the
    // image, block 1 wholly beyond it.
    TRomBuilder rom = EditorRom();
    rom.PutTilesetHeader(7, 0x1F, 0x7FF8, 0x4000); // graphics at 0x7C000, a copy of tileset 0's
    rom.Put(0x7C000, std::vector<uint8_t>(rom.Bytes.begin() + 0x4000, rom.Bytes.begin() + 0x4600));
    rom.Put(0x7FFF8, {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
    Load(rom);
    ASSERT_EQ(form.Document().BlocksetOffset, 0x7FFF8);
    const std::vector<uint8_t> image = form.Document().Rom->Data();

    Edit([&](TBlockEditorForm& e) {
        EXPECT_EQ(std::vector<uint8_t>(e.BlockData.begin(), e.BlockData.end()),
                  std::vector<uint8_t>(
                      {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Shown(e.BlockEditBox), form.Document().BlockImages[0]);
        const QImage before = form.Document().BlockImages[0].copy();
        Pick(e, {127, 47});
        Place(e, 0);
        Place(e, 15);
        for (int block : {0, 1}) {
            SCOPED_TRACE(block);
            if (block == 1) {
                ChooseBlock(e, 1);
                EXPECT_EQ(e.BlockData, (std::array<uint8_t, 16>{}));
                Place(e, 3);
            }
            const TBlockDefinition edit = e.BlockData;
            script.Warnings.clear();
            QTest::mouseClick(e.UpdateButton, Qt::LeftButton);
            ASSERT_EQ(script.Warnings.size(), 1);
            EXPECT_TRUE(script.Warnings[0].contains("past the end of the file"))
                << script.Warnings[0].toStdString();
            EXPECT_EQ(form.Document().Rom->Data(), image); // nothing written, not even half
            EXPECT_EQ(e.BlockData, edit);                  // the edit stays in the dialog
            EXPECT_FALSE(form.isWindowModified());
        }
        EXPECT_EQ(form.Document().BlockImages[0], before);
    });
}

// A press whose fractional position rounds to the edge of the block editor's
// edit box names the cell under it or nothing: never a byte past the 16.
TEST_F(BlockEditor, PressesStayInsideTheBlock) {
    Load(StandardRom());
    const QPointF presses[] = {{31.6, 31.6}, {32.4, 3.0}, {3.0, 32.2}, {-0.4, 5.0}};
    Edit([&](TBlockEditorForm& editor) {
        form.SetHoverCell(0x2C);
        for (const QPointF& at : presses) {
            QMouseEvent press(QEvent::MouseButtonPress, at, editor.BlockEditBox->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor.BlockEditBox, &press);
        }
        std::array<uint8_t, 16> expected{};
        expected.fill(0);    // block 0 of StandardRom uses tile 0 throughout
        expected[15] = 0x2C; // (31.6, 31.6) lies on pixel (31, 31): the last cell
        EXPECT_EQ(editor.BlockData, expected);
    });
    EXPECT_EQ(script.Modals, 1);
}

} // namespace
