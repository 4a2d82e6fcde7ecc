#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/ScreenShown.h"
#include "testkit/FormFixture.h"
#include "ui/BlockEditor.h"
#include "ui/MapCanvas.h"
#include "ui/TilePane.h"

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

QString Hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Tile t of the sheet; its rows past the sheet are white, as blocks show them.
QImage Tile(const QImage& sheet, int t) {
    QImage tile = NewBitmap(8, 8);
    QPainter(&tile).drawImage(QPoint(0, 0), sheet, QRect(8 * (t & 0x0F), 8 * (t >> 4), 8, 8));
    return tile;
}

// Each pixel of the image as a zoom x zoom square, pixel by pixel: what the
// zoomed boxes must show.
QImage Zoomed(const QImage& image, int zoom) {
    QImage zoomed(image.width() * zoom, image.height() * zoom, QImage::Format_RGB32);
    for (int y = 0; y < zoomed.height(); ++y)
        for (int x = 0; x < zoomed.width(); ++x)
            zoomed.setPixel(x, y, image.pixel(x / zoom, y / zoom));
    return zoomed;
}

// Cell k of a zoomed block picture, and a point inside that cell.
QImage Cell(const QImage& block, int k, int zoom) {
    const int tile = 8 * zoom;
    return block.copy(tile * (k % 4), tile * (k / 4), tile, tile);
}
QPoint CellPoint(int k, int zoom) {
    const int tile = 8 * zoom;
    return QPoint(tile * (k % 4) + 3 * zoom, tile * (k / 4) + 3 * zoom);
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
    // A press in the middle of tile t of the palette.
    static void Pick(TBlockEditorForm& e, int t) {
        const int tile = 8 * e.Zoom;
        QTest::mouseClick(e.TilePalette, Qt::LeftButton, {},
                          QPoint(tile * (t % 16) + tile / 2, tile * (t / 16) + tile / 2));
    }
    static void Place(TBlockEditorForm& e, int k, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(e.BlockEditBox, button, {}, CellPoint(k, e.Zoom));
    }
    // The edit box with the pointer away from it, so that no cell is outlined.
    static QImage ShownBlock(TBlockEditorForm& e) {
        QTest::mouseMove(e.UpdateButton);
        return Shown(e.BlockEditBox);
    }
    QImage ZoomedTile(const TBlockEditorForm& e, int t) const {
        return Zoomed(Tile(form.Document().TileSheet, t), e.Zoom);
    }
    // The tile palette shows the sheet's 96 tiles zoomed, with a frame around
    // the current tile that leaves the tile itself in view; marked is that
    // tile, or -1 when it is none of the 96.
    void ExpectPalette(TBlockEditorForm& e, int marked) const {
        const QImage shown = Shown(e.TilePalette);
        const QImage sheet = Zoomed(form.Document().TileSheet.copy(0, 0, 128, 48), e.Zoom);
        ASSERT_EQ(shown.size(), sheet.size());
        const int tile = 8 * e.Zoom;
        const QRect cell(tile * (marked % 16), tile * (marked / 16), tile, tile);
        const QRect band = marked < 0 ? QRect() : cell.adjusted(-1, -1, 1, 1);
        const QRect inside = cell.adjusted(1, 1, -1, -1);
        int differing = 0, wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const bool same = shown.pixel(x, y) == sheet.pixel(x, y);
                if (band.contains(x, y) && !inside.contains(x, y))
                    differing += !same;
                else
                    wrong += !same;
            }
        EXPECT_EQ(wrong, 0) << "pixels off the zoomed sheet, frame of " << marked;
        if (marked >= 0) {
            EXPECT_GT(differing, 2 * tile) << "no frame around tile " << marked;
        }
    }
    // The current tile's box: the tile zoomed inside a one-pixel frame.
    void ExpectCurrentTile(TBlockEditorForm& e, int t) const {
        EXPECT_EQ(form.Tools().HoverCell() & 0xFF, t);
        const int tile = 8 * e.Zoom;
        EXPECT_EQ(Shown(e.CurrentTileBox).copy(1, 1, tile, tile), ZoomedTile(e, t)) << t;
        EXPECT_EQ(e.CurrentTileLabel->text(), "Current: $" + Hex2(t));
        ExpectPalette(e, t < 96 ? t : -1);
    }
    // Every control lies inside the dialog clear of its edges and of each
    // other, and every label is as wide as its text needs.
    static void ExpectTidy(TBlockEditorForm& e) {
        const QRect inner = e.rect().adjusted(8, 8, -8, -8);
        const QList<QWidget*> controls = {
            e.ScrollBox1,   e.BlockEditBox, e.CurrentTileBox,      e.CurrentTileLabel,
            e.TilePalette,  e.TileLabel,    e.BlockLabel,          e.AddressLabel,
            e.UpdateButton, e.TilePane,     e.TilePane->NoteLabel, e.UsesLabel};
        for (QWidget* c : controls) {
            EXPECT_TRUE(inner.contains(c->geometry())) << c->metaObject()->className();
            if (qobject_cast<QLabel*>(c) || qobject_cast<QPushButton*>(c)) {
                EXPECT_GE(c->width(), c->sizeHint().width()) << c->metaObject()->className();
                EXPECT_GE(c->height(), c->sizeHint().height()) << c->metaObject()->className();
            }
            for (QWidget* other : controls)
                if (other != c) {
                    EXPECT_FALSE(c->geometry().intersects(other->geometry()))
                        << c->metaObject()->className() << " over "
                        << other->metaObject()->className();
                }
        }
        EXPECT_EQ(e.ScrollBox1->geometry().top(), 8); // the list as tall as the dialog
        EXPECT_EQ(e.ScrollBox1->geometry().bottom(), inner.bottom());
        EXPECT_EQ(e.minimumSize(), e.maximumSize()); // fixed size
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
        EXPECT_EQ(e.parent(), nullptr);
        // The zoom is 4 where the dialog fits the screen at 4, as it does on
        // the test screen.
        EXPECT_EQ(e.Zoom, 4);
        EXPECT_TRUE(e.screen()->availableGeometry().size().expandedTo(e.frameGeometry().size()) ==
                    e.screen()->availableGeometry().size());
        const int z = e.Zoom;
        const struct {
            QWidget* control;
            QSize size;
            Qt::CursorShape cursor;
        } controls[] = {
            {e.BlockEditBox, QSize(32 * z, 32 * z), Qt::DragMoveCursor},
            {e.TilePalette, QSize(128 * z, 48 * z), Qt::PointingHandCursor},
            {e.BlockBox, QSize(32, 32 * 128), Qt::PointingHandCursor},
        };
        for (const auto& c : controls) {
            EXPECT_EQ(c.control->size(), c.size) << c.control->metaObject()->className();
            EXPECT_EQ(c.control->cursor().shape(), c.cursor);
        }
        EXPECT_EQ(e.BlockBox->pos(), QPoint(0, 0));
        ExpectTidy(e);
        const struct {
            QLabel* label;
            const char* caption;
        } labels[] = {
            {e.TileLabel, "Tile:"}, {e.BlockLabel, "Block:"}, {e.AddressLabel, "Address:"}};
        for (const auto& l : labels)
            EXPECT_EQ(l.label->text(), l.caption);
        EXPECT_EQ(e.UpdateButton->text(), "Update");
        EXPECT_TRUE(e.UpdateButton->isDefault());

        EXPECT_EQ(e.TileNumber, 0);
        EXPECT_EQ(e.BlockStart, Blockset);
        EXPECT_EQ(std::vector<uint8_t>(e.BlockData.begin(), e.BlockData.end()), Stored(0));
        EXPECT_EQ(ShownBlock(e), Zoomed(form.Document().BlockImages[0], z));
        ExpectCurrentTile(e, 0); // the window's pointer rests on map cell 0
        // The list looks like the main palette.
        EXPECT_EQ(Shown(e.BlockBox).copy(0, 0, 32, 96),
                  Shown(form.Controls().BlockPalette).copy(0, 0, 32, 96));
    });
    EXPECT_EQ(script.Modals, 1);
    EXPECT_TRUE(shown.isNull()); // destroyed when it closed
}

TEST(BlockEditorZoom, FourOnlyWhereTheFramedDialogFits) {
    const QSize atFour(600, 350);
    EXPECT_EQ(BlockEditorZoom(atFour, QSize(1920, 1080)), 4);
    EXPECT_EQ(BlockEditorZoom(atFour, QSize(1024, 400)), 3); // its frame would not fit
    EXPECT_EQ(BlockEditorZoom(atFour, atFour), 3);
    EXPECT_EQ(BlockEditorZoom(atFour, QSize(400, 300)), 3); // not even at 3: never less
}

// The boxes at each zoom show the 1:1 pictures with every pixel a z x z
// square, and the dialog fits around them.
TEST_F(BlockEditor, BoxesShowTheirPicturesZoomedPixelForPixel) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        Pick(e, 0x2A);
        for (int z : {3, 4}) {
            SCOPED_TRACE(z);
            e.LayOut(z);
            EXPECT_EQ(e.Zoom, z);
            EXPECT_EQ(e.BlockEditBox->size(), QSize(32 * z, 32 * z));
            EXPECT_EQ(e.TilePalette->size(), QSize(128 * z, 48 * z));
            EXPECT_EQ(e.CurrentTileBox->size(), QSize(8 * z + 2, 8 * z + 2));
            ExpectTidy(e);
            EXPECT_EQ(ShownBlock(e), Zoomed(e.BlockEditBox->Picture, z));
            ExpectCurrentTile(e, 0x2A);
        }

        // With the window's gridlines on, a line between the tiles, the
        // pixels of the tiles elsewhere.
        form.MenuItem(QStringLiteral("Grid1"))->trigger();
        ASSERT_TRUE(form.GridlinesOn());
        e.BlockEditBox->update();
        const QImage grid = ShownBlock(e);
        const QImage plain = Zoomed(e.BlockEditBox->Picture, e.Zoom);
        const int tile = 8 * e.Zoom;
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x) {
                const bool line = (x % tile == 0 && x > 0) || (y % tile == 0 && y > 0);
                ASSERT_EQ(grid.pixel(x, y), line ? qRgb(0, 0, 0) : plain.pixel(x, y))
                    << x << "," << y;
            }
    });
}

TEST_F(BlockEditor, PressesLandInTheCellUnderThePointer) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        const TBlockDefinition stored = e.BlockData;
        for (int z : {3, 4}) {
            SCOPED_TRACE(z);
            e.LayOut(z);
            const int t = 8 * z;
            // The first and last screen pixels of cells, and of their neighbours.
            const struct {
                QPoint at;
                int cell;
            } cases[] = {{{0, 1}, 0}, // QTest reads (0, 0) as the middle of the box
                         {{1, 0}, 0},
                         {{t - 1, t - 1}, 0},
                         {{t, 0}, 1},
                         {{t - 1, t}, 4},
                         {{t, t}, 5},
                         {{2 * t - 1, 2 * t - 1}, 5},
                         {{2 * t, 2 * t - 1}, 6},
                         {{t - 1, 3 * t}, 12},
                         {{3 * t, 4 * t - 1}, 15},
                         {{4 * t - 1, 4 * t - 1}, 15},
                         {{4 * t - 1, 0}, 3}};
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
                // A move names the cell's tile and outlines the cell.
                e.BlockData = stored;
                QTest::mouseMove(e.BlockEditBox, c.at);
                EXPECT_EQ(e.MarkedCell, c.cell);
                EXPECT_EQ(e.TileLabel->text(), "Tile: $" + Hex2(stored[size_t(c.cell)]));
                // Another button copies the cell's tile and changes no byte.
                QTest::mouseClick(e.BlockEditBox, Qt::RightButton, {}, c.at);
                EXPECT_EQ(form.Tools().HoverCell(), stored[size_t(c.cell)]);
                EXPECT_EQ(e.BlockData, stored);
                // The left button puts the current tile into that cell alone.
                form.Pages().SetHoverCell(0x5F);
                QTest::mouseClick(e.BlockEditBox, Qt::LeftButton, {}, c.at);
                TBlockDefinition expected = stored;
                expected[size_t(c.cell)] = 0x5F;
                EXPECT_EQ(e.BlockData, expected);
            }
            const QImage shown = ShownBlock(e); // the last case's cell 3 holds 0x5F
            EXPECT_EQ(Cell(shown, 3, z), ZoomedTile(e, 0x5F));
            EXPECT_EQ(Cell(shown, 2, z), ZoomedTile(e, stored[2]));
            EXPECT_EQ(Cell(shown, 7, z), ZoomedTile(e, stored[7]));
        }
    });
}

TEST_F(BlockEditor, TilePaletteNamesAndPicksTheTileUnderThePointer) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        for (int z : {3, 4}) {
            SCOPED_TRACE(z);
            e.LayOut(z);
            const int t = 8 * z;
            const struct {
                QPoint at;
                int tile;
            } cases[] = {{{1, 0}, 0x00},          {{t - 1, t - 1}, 0x00},
                         {{t, t}, 0x11},          {{t - 1, 2 * t - 1}, 0x10},
                         {{t, 2 * t}, 0x21},      {{16 * t - 1, 0}, 0x0F},
                         {{15 * t - 1, t}, 0x1E}, {{16 * t - 1, 6 * t - 1}, 0x5F}};
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
                QTest::mouseMove(e.TilePalette, c.at);
                EXPECT_EQ(e.TileLabel->text(), "Tile: $" + Hex2(c.tile));
                form.Pages().SetHoverCell(0x7F);
                QTest::mouseClick(e.TilePalette, Qt::LeftButton, {}, c.at);
                EXPECT_EQ(form.Tools().HoverCell(), c.tile);
            }
        }

        Pick(e, 0x5F);
        Place(e, 9);
        EXPECT_EQ(e.BlockData[9], 0x5F);
        const QImage edit = ShownBlock(e);
        EXPECT_EQ(Cell(edit, 9, e.Zoom), ZoomedTile(e, 0x5F));
        EXPECT_EQ(Cell(edit, 8, e.Zoom), ZoomedTile(e, 0x18)); // its neighbours stay
        QTest::mouseMove(e.BlockEditBox, CellPoint(9, e.Zoom));
        EXPECT_EQ(e.TileLabel->text(), "Tile: $5F");
        QTest::mouseMove(e.BlockEditBox, CellPoint(6, e.Zoom));
        EXPECT_EQ(e.TileLabel->text(), "Tile: $2A");

        // Dragging with the button held places nothing, and the moves beyond
        // the box name no cell of it.
        Pick(e, 0x00);
        const int side = 32 * e.Zoom;
        QTest::mousePress(e.BlockEditBox, Qt::LeftButton, {}, CellPoint(0, e.Zoom));
        QTest::mouseMove(e.BlockEditBox, CellPoint(1, e.Zoom));
        EXPECT_EQ(e.TileLabel->text(), "Tile: $11");
        EXPECT_EQ(e.MarkedCell, 1);
        for (QPoint beyond : {QPoint(side + 8, 3), QPoint(3, side + 28), QPoint(-20, -20)}) {
            QTest::mouseMove(e.BlockEditBox, beyond);
            EXPECT_EQ(e.TileLabel->text(), "Tile: $11");
            EXPECT_EQ(e.MarkedCell, -1);
        }
        QTest::mouseRelease(e.BlockEditBox, Qt::LeftButton, {}, CellPoint(1, e.Zoom));
        EXPECT_EQ(e.BlockData[0], 0x00);
        EXPECT_EQ(e.BlockData[1], 0x11);
    });
}

// The tile a left click puts is shown in its box and framed in the palette,
// whether picked from the palette or copied from the block.
TEST_F(BlockEditor, TheCurrentTileIsShownAndFramed) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        ExpectCurrentTile(e, 0x00);
        for (int t : {0x5F, 0x00, 0x31, 0x4F, 0x50}) {
            Pick(e, t);
            ExpectCurrentTile(e, t);
        }
        Place(e, 6, Qt::RightButton);
        ExpectCurrentTile(e, 0x2A);
        Place(e, 13, Qt::MiddleButton);
        ExpectCurrentTile(e, 0x1D);
        // A tile number past the 96 puts white, and the palette frames none.
        e.BlockData[2] = 0xC3;
        Place(e, 2, Qt::RightButton);
        ExpectCurrentTile(e, 0xC3);
        EXPECT_EQ(Shown(e.CurrentTileBox).copy(1, 1, 8 * e.Zoom, 8 * e.Zoom),
                  Zoomed(NewBitmap(8, 8), e.Zoom));
    });
}

// The cell under the pointer is outlined and the rest of the block shows as
// it is; the outline goes when the pointer leaves.
TEST_F(BlockEditor, TheCellUnderThePointerIsOutlined) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        const QImage plain = Zoomed(e.BlockEditBox->Picture, e.Zoom);
        const int tile = 8 * e.Zoom;
        for (int k : {5, 0, 15}) {
            QTest::mouseMove(e.BlockEditBox, CellPoint(k, e.Zoom));
            EXPECT_EQ(e.MarkedCell, k);
            const QImage shown = Shown(e.BlockEditBox);
            const QRect cell(tile * (k % 4), tile * (k / 4), tile, tile);
            const QRect band = cell.adjusted(-1, -1, 1, 1), inside = cell.adjusted(1, 1, -1, -1);
            int differing = 0, wrong = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const bool same = shown.pixel(x, y) == plain.pixel(x, y);
                    if (band.contains(x, y) && !inside.contains(x, y))
                        differing += !same;
                    else
                        wrong += !same;
                }
            EXPECT_EQ(wrong, 0) << k;
            EXPECT_GT(differing, 2 * tile) << k;
        }
        EXPECT_EQ(ShownBlock(e), plain);
        EXPECT_EQ(e.MarkedCell, -1);
    });
}

TEST_F(BlockEditor, OtherButtonsOnTheBlockCopyTheCellsTile) {
    Load(EditorRom());
    Edit([&](TBlockEditorForm& e) {
        Pick(e, 0x10);
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            const QImage before = ShownBlock(e);
            Place(e, 6, button);
            EXPECT_EQ(form.Tools().HoverCell(), 0x2A);
            EXPECT_EQ(e.BlockData[6], 0x2A);
            EXPECT_EQ(ShownBlock(e), before);
            Place(e, 15);
            EXPECT_EQ(e.BlockData[15], 0x2A);
            EXPECT_EQ(Cell(ShownBlock(e), 15, e.Zoom), ZoomedTile(e, 0x2A));
            e.BlockData[15] = 0x1F;
            form.Pages().SetHoverCell(0x10);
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
        ExpectTidy(e); // the labels with their longer texts

        ChooseBlock(e, 3);
        EXPECT_EQ(e.TileNumber, 3);
        EXPECT_EQ(e.BlockStart, Blockset + 0x30);
        const QImage stored = ShownBlock(e);
        EXPECT_EQ(stored, Zoomed(form.Document().BlockImages[3], e.Zoom));
        Pick(e, 0x5F);
        Place(e, 0);
        EXPECT_NE(ShownBlock(e), stored);

        ChooseBlock(e, 4, Qt::RightButton);
        EXPECT_EQ(e.TileNumber, 4);
        EXPECT_EQ(ShownBlock(e), Zoomed(form.Document().BlockImages[4], e.Zoom));
        ChooseBlock(e, 3);
        EXPECT_EQ(std::vector<uint8_t>(e.BlockData.begin(), e.BlockData.end()), Stored(3));
        EXPECT_EQ(ShownBlock(e), stored);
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
    ASSERT_EQ(form.Tools().HoverCell(), 300);

    Edit([&](TBlockEditorForm& e) {
        ExpectCurrentTile(e, 0x2C);
        Place(e, 0);
        EXPECT_EQ(e.BlockData[0], 0x2C);
        EXPECT_EQ(Cell(ShownBlock(e), 0, e.Zoom), ZoomedTile(e, 0x2C));
        EXPECT_EQ(form.Tools().HoverCell(), 300); // placing is no pick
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
        Pick(e, 0x5F);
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
        EXPECT_FALSE(form.Document().MapDirty());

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
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(saved));
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_TRUE(script.Questions.isEmpty());
}

TEST_F(BlockEditor, ClosingDropsEditsAndEnterWritesThem) {
    Load(EditorRom());
    const std::vector<uint8_t> image = form.Document().Rom->Data();
    const QImage block0 = form.Document().BlockImages[0];
    Edit([&](TBlockEditorForm& e) {
        Pick(e, 0x5F);
        Place(e, 0);
    });
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_EQ(form.Document().BlockImages[0], block0);

    Edit([&](TBlockEditorForm& e) {
        EXPECT_EQ(e.BlockData[0], 0x10); // as stored
        ExpectCurrentTile(e, 0x5F);      // the pick of the last opening is still current
        Place(e, 0);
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
        EXPECT_EQ(ShownBlock(e), Zoomed(form.Document().BlockImages[0], e.Zoom));
        const QImage before = form.Document().BlockImages[0].copy();
        Pick(e, 0x5F);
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
    Edit([&](TBlockEditorForm& editor) {
        const double side = 32.0 * editor.Zoom;
        const QPointF presses[] = {
            {side - 0.4, side - 0.4}, {side + 0.4, 3.0}, {3.0, side + 0.2}, {-0.4, 5.0}};
        form.Pages().SetHoverCell(0x2C);
        for (const QPointF& at : presses) {
            QMouseEvent press(QEvent::MouseButtonPress, at, editor.BlockEditBox->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor.BlockEditBox, &press);
        }
        std::array<uint8_t, 16> expected{};
        expected.fill(0);    // block 0 of StandardRom uses tile 0 throughout
        expected[15] = 0x2C; // the first press lies on the last pixel: the last cell
        EXPECT_EQ(editor.BlockData, expected);
    });
    EXPECT_EQ(script.Modals, 1);
}

} // namespace
