// The block editor's tile pane: pixels painted in the tile's 2bpp bytes,
// every picture made from the tile redrawn on the spot, tiles that may not be
// painted refused with their reason, and where tiles and blocks are shared.

#include "data/TileEdits.h"
#include "data/TilesPicture.h"
#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/ScreenShown.h"
#include "testkit/FormFixture.h"
#include "ui/BlockEditor.h"
#include "ui/Edition.h"
#include "ui/MapNames.h"
#include "ui/TilePane.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// ConnectedRom: tileset 0's tiles at $4000, tile t carrying t in base 4 in
// its top row and shade 3 along its bottom row, shade 0 between; block b
// shows tile b % 96 throughout; map 0 holds block (x + y) % 128.
struct TilePaneTest : ::testing::Test {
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
            dialog.move(form.geometry().right() + 100, 0);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            body(*editor);
            dialog.close();
        };
        form.MenuItem(QStringLiteral("BlockEditor1"))->trigger();
    }
    static void Pick(TBlockEditorForm& e, int t) {
        const int tile = 8 * e.Zoom;
        QTest::mouseClick(e.TilePalette, Qt::LeftButton, {},
                          QPoint(tile * (t % 16) + tile / 2, tile * (t / 16) + tile / 2));
    }
    static void ChooseBlock(TBlockEditorForm& e, int b) {
        e.ScrollBox1->ensureVisible(16, 32 * b + 16, 0, 16);
        QTest::mouseClick(e.BlockBox, Qt::LeftButton, {}, QPoint(10, 32 * b + 16));
    }
    // The middle of pixel (x, y) of the pane's tile.
    static QPoint PixelPoint(const TTilePane& pane, int x, int y) {
        const int size = pane.PixelSize();
        return QPoint(1 + size * x + size / 2, 1 + size * y + size / 2);
    }
    TTilePixels Pixels(int tile) const { return CurrentTilePixels(form.Document(), tile); }

    // Every picture the window and the dialog show of the tileset is as it
    // would be painted now: each was repainted when the tile changed.
    void ExpectRedrawn(TBlockEditorForm& e) {
        QWidget* pictures[] = {form.Controls().MapBox, form.Controls().BlockPalette,
                               e.TilePalette,          e.BlockBox,
                               e.BlockEditBox,         e.CurrentTileBox,
                               e.TilePane->Box};
        for (QWidget* w : pictures)
            EXPECT_EQ(Shown(w), PaintedAfresh(w)) << w->metaObject()->className();
        // ...and it is what the file's bytes make, as a new load of them does.
        TRomBuilder now;
        now.Bytes = form.Document().Rom->Data();
        const auto fresh = DocumentWithMap(now, form.Document().ShownMap);
        EXPECT_EQ(form.Document().TileSheet, fresh->TileSheet);
        for (int b = 0; b <= 128; ++b)
            ASSERT_EQ(form.Document().BlockImages[size_t(b)], fresh->BlockImages[size_t(b)]) << b;
        EXPECT_EQ(e.TilePalette->Picture, fresh->TileSheet.copy(0, 0, 128, 48));
    }
};

TEST_F(TilePaneTest, APixelWritesItsBytesAndEveryPictureOfTheTileRedraws) {
    Load(ConnectedRom());
    const std::vector<uint8_t> before = form.Document().Rom->Data();
    Edit([&](TBlockEditorForm& e) {
        ChooseBlock(e, 5); // the edit box shows tile 5 too
        Pick(e, 5);
        EXPECT_EQ(e.TilePane->Tile(), 5);
        EXPECT_TRUE(e.TilePane->NoteLabel->text().isEmpty());
        EXPECT_EQ(e.TilePane->Box->cursor().shape(), Qt::CrossCursor);
        const QImage canvasBefore = Shown(form.Controls().MapBox);

        // Pixel (2, 3), shade 0, painted in shade 3: both bytes of row 3.
        ASSERT_EQ(Pixels(5)[8 * 3 + 2], 0);
        QTest::mouseClick(e.TilePane->ShadeButtons[3], Qt::LeftButton);
        EXPECT_EQ(e.TilePane->Shade(), 3);
        QTest::mouseClick(e.TilePane->Box, Qt::LeftButton, {}, PixelPoint(*e.TilePane, 2, 3));
        const std::vector<uint8_t>& after = form.Document().Rom->Data();
        std::vector<size_t> changed;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                changed.push_back(i);
        const size_t row = 0x4000 + 16 * 5 + 2 * 3;
        EXPECT_EQ(changed, (std::vector<size_t>{row, row + 1}));
        EXPECT_EQ(after[row], before[row] | 0x20);
        EXPECT_EQ(after[row + 1], before[row + 1] | 0x20);
        EXPECT_EQ(Pixels(5)[8 * 3 + 2], 3);

        EXPECT_NE(Shown(form.Controls().MapBox), canvasBefore);
        ExpectRedrawn(e);
        EXPECT_EQ(ShownCaption(form.MenuItem(QStringLiteral("Undo1"))->text()), "Undo Paint Tile");
    });
    // The edit stays in the image after the dialog closes, unsaved.
    EXPECT_TRUE(form.windowTitle().contains('*'));
}

// The Events page, shown under the dialog, draws the map anew too, at every
// pixel of a stroke.
TEST_F(TilePaneTest, TheEventsPageRedrawsAsTheTileIsPainted) {
    Load(ConnectedRom());
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
    QWidget* events = form.Controls().TabSheet2->findChild<QWidget*>("EventBox");
    ASSERT_NE(events, nullptr);
    Edit([&](TBlockEditorForm& e) {
        Pick(e, 5);
        QTest::mouseClick(e.TilePane->ShadeButtons[3], Qt::LeftButton);
        TTilePane& pane = *e.TilePane;
        QImage shown = Shown(events);
        QTest::mousePress(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 1, 2));
        for (int x : {2, 3}) {
            QTest::mouseMove(pane.Box, PixelPoint(pane, x, 2));
            EXPECT_NE(Shown(events), shown) << x;
            EXPECT_EQ(Shown(events), PaintedAfresh(events)) << x;
            shown = Shown(events);
        }
        QTest::mouseRelease(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 3, 2));
        EXPECT_EQ(form.Document().History.Stack.count(), 1);
    });
}

TEST_F(TilePaneTest, ADragPaintsEveryPixelOnItsWayAsOneEditThatUndoes) {
    Load(ConnectedRom());
    const std::vector<uint8_t> before = form.Document().Rom->Data();
    Edit([&](TBlockEditorForm& e) {
        Pick(e, 9);
        QTest::mouseClick(e.TilePane->ShadeButtons[2], Qt::LeftButton);
        TTilePane& pane = *e.TilePane;
        // From (0, 1) to (7, 6) in one move: the line between is painted whole.
        QTest::mousePress(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 0, 1));
        QTest::mouseMove(pane.Box, PixelPoint(pane, 7, 6));
        QTest::mouseRelease(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 7, 6));
        const TTilePixels painted = Pixels(9);
        int twos = 0;
        for (int y = 1; y <= 6; ++y) {
            int inRow = 0;
            for (int x = 0; x < 8; ++x)
                inRow += painted[size_t(8 * y + x)] == 2;
            EXPECT_GE(inRow, 1) << "row " << y; // no gap along the line
            twos += inRow;
        }
        EXPECT_EQ(twos, 8); // one pixel a column from 0 to 7
        EXPECT_EQ(painted[8 * 1 + 0], 2);
        EXPECT_EQ(painted[8 * 6 + 7], 2);
        EXPECT_EQ(form.Document().History.Stack.count(), 1);

        // Undo in the dialog: the bytes and every picture as they were.
        form.MenuItem(QStringLiteral("Undo1"))->trigger();
        EXPECT_EQ(form.Document().Rom->Data(), before);
        ExpectRedrawn(e);
        form.MenuItem(QStringLiteral("Redo1"))->trigger();
        EXPECT_EQ(Pixels(9), painted);
        ExpectRedrawn(e);
    });
}

TEST_F(TilePaneTest, FillAndThePickOfAShade) {
    Load(ConnectedRom());
    Edit([&](TBlockEditorForm& e) {
        Pick(e, 0x1B);
        TTilePane& pane = *e.TilePane;
        // A right press takes the pixel's shade: the bottom row is shade 3.
        QTest::mouseClick(pane.ShadeButtons[1], Qt::LeftButton);
        QTest::mouseClick(pane.Box, Qt::RightButton, {}, PixelPoint(pane, 4, 7));
        EXPECT_EQ(pane.Shade(), 3);
        EXPECT_EQ(Pixels(0x1B)[8 * 7 + 4], 3); // nothing painted

        QTest::mouseClick(pane.ShadeButtons[1], Qt::LeftButton);
        QTest::mouseClick(pane.FillButton, Qt::LeftButton);
        EXPECT_EQ(pane.Tool(), TTilePane::TTool::Fill);
        QTest::mouseClick(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 3, 3));
        const TTilePixels filled = Pixels(0x1B);
        for (int y = 1; y <= 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(filled[size_t(8 * y + x)], 1) << x << "," << y; // all shade 0 before
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(filled[size_t(8 * 7 + x)], 3); // another shade: left alone
        EXPECT_EQ(form.Document().History.Stack.count(), 1);
        EXPECT_EQ(ShownCaption(form.MenuItem(QStringLiteral("Undo1"))->text()), "Undo Fill Tile");
        ExpectRedrawn(e);

        // The keys: the shades' numbers, P and F.
        for (auto [key, shade] : {std::pair{Qt::Key_2, 2}, {Qt::Key_0, 0}}) {
            // A button's shortcut clicks it as a press would, a moment later.
            QTest::keyClick(&e, key);
            (void)QTest::qWaitFor([&] { return pane.Shade() == shade; }, 1000);
            EXPECT_EQ(pane.Shade(), shade);
        }
        for (auto [key, tool] : {std::pair{Qt::Key_P, TTilePane::TTool::Pencil},
                                 {Qt::Key_F, TTilePane::TTool::Fill}}) {
            QTest::keyClick(&e, key);
            (void)QTest::qWaitFor([&] { return pane.Tool() == tool; }, 1000);
            EXPECT_EQ(pane.Tool(), tool);
        }
    });
}

// Tileset 9's blockset begins at tile 60 of tileset 0's graphics: tiles 60
// on belong to it. Tileset 4 shares tileset 0's graphics, tileset 1 its
// blockset.
TRomBuilder SharedRom() {
    TRomBuilder rom = ConnectedRom();
    rom.PutTilesetHeader(9, 1, 0x4000 + 16 * 60, 0x7000);
    rom.PutTilesetHeader(4, 1, 0x6000, 0x4000);
    rom.PutTilesetHeader(1, 1, 0x5000, 0x7800);
    return rom;
}

TEST_F(TilePaneTest, TilesPastTheEndAreShownButNotPainted) {
    Load(SharedRom());
    const std::vector<uint8_t> before = form.Document().Rom->Data();
    Edit([&](TBlockEditorForm& e) {
        TTilePane& pane = *e.TilePane;
        // The palette shows every tile as the game copies it; those from
        // the end on are hatched over.
        Pick(e, 20);
        const QImage palette = Shown(e.TilePalette);
        const QImage sheet =
            e.TilePalette->Picture.convertToFormat(QImage::Format_RGB32).scaled(palette.size());
        for (int t : {0, 59, 60, 95}) {
            const QRect square(8 * e.Zoom * (t % 16), 8 * e.Zoom * (t / 16), 8 * e.Zoom,
                               8 * e.Zoom);
            EXPECT_EQ(palette.copy(square) == sheet.copy(square), t < 60) << t;
        }
        for (int t : {60, 95, 0x60}) {
            SCOPED_TRACE(t);
            Pick(e, t % 96 == t ? t : 0);
            if (t >= 96)
                pane.SetTile(t); // beyond the palette: as a block's cell offers it
            const QString note = pane.NoteLabel->text();
            EXPECT_TRUE(note.contains(
                "Tile $" + QStringLiteral("%1").arg(t, 2, 16, QLatin1Char('0')).toUpper()))
                << note.toStdString();
            EXPECT_TRUE(note.contains(t < 96 ? "the blockset of tileset 9" : "96 tiles"))
                << note.toStdString();
            EXPECT_EQ(pane.Box->cursor().shape(), Qt::ForbiddenCursor);
            QTest::mouseClick(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 1, 1));
            EXPECT_EQ(form.Document().Rom->Data(), before);
        }
        // The tile before the end is painted; its note names who shares it.
        Pick(e, 59);
        EXPECT_EQ(pane.Box->cursor().shape(), Qt::CrossCursor);
        EXPECT_TRUE(pane.NoteLabel->text().contains("also used by tileset 4"))
            << pane.NoteLabel->text().toStdString();
        QTest::mouseClick(pane.Box, Qt::LeftButton, {}, PixelPoint(pane, 1, 1));
        EXPECT_NE(form.Document().Rom->Data(), before);
    });
}

TEST_F(TilePaneTest, TheBlocksUsesAndTheSharedBlocksetAreNamed) {
    Load(SharedRom());
    const auto cellsHolding = [&](uint8_t b) {
        const auto& blocks = form.Document().MapBlocks;
        return int(std::count(blocks.begin(), blocks.end(), b));
    };
    Edit([&](TBlockEditorForm& e) {
        // Block 5: on map 0 and its border; no other map of the directory has it.
        ChooseBlock(e, 5);
        EXPECT_EQ(e.UsesLabel->text(),
                  QStringLiteral("Block $05: used %1 times on 1 map: %2 (%1); the border block "
                                 "of %2. The blocks of tileset 0 are also used by tileset 1.")
                      .arg(cellsHolding(5))
                      .arg(MapName(0)));
        // Block 21 lies on map 1 (blocks 20..31 in turn) alone.
        ChooseBlock(e, 21);
        EXPECT_TRUE(e.UsesLabel->text().startsWith(
            QStringLiteral("Block $15: used 1 time on 1 map: %1 (1).").arg(MapName(1))))
            << e.UsesLabel->text().toStdString();
        ChooseBlock(e, 127);
        EXPECT_TRUE(e.UsesLabel->text().startsWith("Block $7F: not used on any map."));
    });
}

// File > Export Tiles... and Import Tiles...: the picture the command line
// writes, and read back as one edit.
TEST_F(TilePaneTest, TheTilesGoOutAsAPictureAndComeBackAsOneEdit) {
    EXPECT_FALSE(form.MenuItem(QStringLiteral("ExportTiles1"))->isEnabled()); // no tileset yet
    Load(ConnectedRom());
    const std::vector<uint8_t> before = form.Document().Rom->Data();
    const QString picture = f.Folder.filePath(QStringLiteral("tiles.png"));
    script.NextSavePath = picture;
    form.MenuItem(QStringLiteral("ExportTiles1"))->trigger();
    ASSERT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
    EXPECT_EQ(script.SaveSuggestions.value(0), "Tileset 0.png");
    QImage read(picture);
    ASSERT_EQ(read.format(), QImage::Format_Indexed8);
    const QImage expected = TilesPicture(*form.Document().Rom, 0x4000);
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));

    // Tile 40's first pixel in another shade.
    const QPoint first(8 * (40 % 16), 8 * (40 / 16));
    read.setPixel(first, (read.pixelIndex(first) + 2) % 4);
    ASSERT_TRUE(read.save(picture));
    const QImage canvasBefore = Shown(form.Controls().MapBox);
    script.NextOpenPath = picture;
    form.MenuItem(QStringLiteral("ImportTiles1"))->trigger();
    ASSERT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
    const std::vector<uint8_t>& after = form.Document().Rom->Data();
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            ASSERT_TRUE(i >= 0x4000 + 16 * 40 && i < 0x4000 + 16 * 40 + 2) << std::hex << i;
        }
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(ShownCaption(form.MenuItem(QStringLiteral("Undo1"))->text()), "Undo Import Tiles");
    EXPECT_EQ(form.StatusText(1), "Tiles of tileset 0 read from tiles.png");
    // Block 40 lies in the southern strip: it shows the new tile.
    EXPECT_NE(Shown(form.Controls().MapBox), canvasBefore);
    EXPECT_EQ(Shown(form.Controls().MapBox), PaintedAfresh(form.Controls().MapBox));
    form.MenuItem(QStringLiteral("Undo1"))->trigger();
    EXPECT_EQ(form.Document().Rom->Data(), before);
    EXPECT_EQ(Shown(form.Controls().MapBox), canvasBefore);

    // A picture of another size is refused with its size, and nothing changes.
    ASSERT_TRUE(read.copy(0, 0, 128, 40).save(picture));
    form.MenuItem(QStringLiteral("ImportTiles1"))->trigger();
    ASSERT_EQ(script.Warnings.size(), 1);
    EXPECT_TRUE(script.Warnings[0].contains(QStringLiteral("128 \u00d7 40")))
        << script.Warnings[0].toStdString();
    EXPECT_EQ(form.Document().Rom->Data(), before);
    EXPECT_EQ(ShownCaption(form.MenuItem(QStringLiteral("Redo1"))->text()), "Redo Import Tiles");
}

// The demo ROM, whose houses share one block array: a block of the house is
// counted on every map that shows it, as each map loaded in the window holds
// it, and a pixel painted in one of its tiles is the tile's bytes alone, on
// every picture at once, and undoes.
TEST_F(TilePaneTest, OnTheDemoRomABlocksUsesAndAPaintedPixel) {
    TRomBuilder demo;
    demo.Bytes = ReadFile(QStringLiteral(TESSARY_DEMO_ROM));
    ASSERT_FALSE(demo.Bytes.empty());
    Load(demo);
    form.ChooseMap(37);
    ASSERT_EQ(form.Document().ShownMap, 37);
    const uint8_t block = form.Document().MapBlocks[0];
    // The cells each map of the list holds it in, loading one after another.
    QStringList named;
    int cells = 0;
    for (int m = 0; m < form.Controls().MapSelectCombo->count(); ++m) {
        form.ChooseMap(m); // an entry that does not load warns and shows the map before
        if (form.Document().ShownMap != m || form.Document().CurrentTileset != 0)
            continue;
        const auto& blocks = form.Document().MapBlocks;
        const int n = int(std::count(blocks.begin(), blocks.end(), block));
        if (n > 0)
            named << QStringLiteral("%1 (%2)").arg(MapName(m)).arg(n);
        cells += n;
    }
    ASSERT_GE(named.size(), 2); // both houses of the one array at least
    script.Warnings.clear();
    script.Errors.clear();
    form.ChooseMap(37);
    ASSERT_EQ(form.Document().ShownMap, 37);

    const std::vector<uint8_t> before = form.Document().Rom->Data();
    Edit([&](TBlockEditorForm& e) {
        ChooseBlock(e, block);
        EXPECT_TRUE(e.UsesLabel->text().startsWith(
            QStringLiteral("Block $%1: used %2 times on %3 maps: %4")
                .arg(QStringLiteral("%1").arg(block, 2, 16, QLatin1Char('0')).toUpper())
                .arg(cells)
                .arg(named.size())
                .arg(named.join(QStringLiteral(", ")))))
            << e.UsesLabel->text().toStdString();

        // Pixel (0, 0) of the block's first tile in the next shade.
        const uint8_t tile = e.BlockData[0];
        ASSERT_LT(tile, 96);
        Pick(e, tile);
        const int shade = (Pixels(tile)[0] + 1) % 4;
        QTest::mouseClick(e.TilePane->ShadeButtons[size_t(shade)], Qt::LeftButton);
        QTest::mouseClick(e.TilePane->Box, Qt::LeftButton, {}, PixelPoint(*e.TilePane, 0, 0));
        EXPECT_EQ(Pixels(tile)[0], shade);
        const std::vector<uint8_t>& after = form.Document().Rom->Data();
        const size_t row = size_t(form.Document().GraphicsOffset) + 16 * tile;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i]) {
                EXPECT_TRUE(i == row || i == row + 1) << std::hex << i;
            }
        }
        EXPECT_NE(after, before);
        ExpectRedrawn(e);
        form.MenuItem(QStringLiteral("Undo1"))->trigger();
        EXPECT_EQ(form.Document().Rom->Data(), before);
        ExpectRedrawn(e);
    });
}

// Tiles imported into graphics another tileset shares: the status names it.
TEST_F(TilePaneTest, AnImportNamesTheTilesetsSharingTheGraphics) {
    Load(SharedRom());
    const QString picture = f.Folder.filePath(QStringLiteral("tiles.png"));
    QImage changed = TilesPicture(*form.Document().Rom, 0x4000);
    changed.setPixel(0, 0, (changed.pixelIndex(0, 0) + 1) % 4);
    ASSERT_TRUE(changed.save(picture));
    script.NextOpenPath = picture;
    form.MenuItem(QStringLiteral("ImportTiles1"))->trigger();
    ASSERT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
    EXPECT_EQ(form.StatusText(1), "Tiles of tileset 0 read from tiles.png; also used by tileset 4");
}

TEST(TilePaneBeta, TheBetaHasNoneOfIt) {
    TFormFixture beta{BetaEdition()};
    for (const char* item : {"ExportTiles1", "ImportTiles1"})
        EXPECT_EQ(beta.Form->MenuItem(QString::fromLatin1(item)), nullptr) << item;
    EXPECT_FALSE(BetaEdition().ExportTiles || BetaEdition().ImportTiles);
}

} // namespace
