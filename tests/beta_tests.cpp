// The beta program: every window here is built from BetaEdition(), the very
// description tessary_beta's main hands to its window.

#include "fixtures/LocaleScope.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/MenuLines.h"
#include "testkit/FormFixture.h"
#include "ui/CodePage.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tileset cases compare this with the script's whole error list, so it has to match the shown
// message character for character, wording included.
const QString TilesetError =
    QStringLiteral("Tileset information in rom seem to be corrupted. Loading will be cancelled.");
const QString ReadOnlyText = QStringLiteral("Border/Connected Map - Read Only");

// Googletest builds a new Beta for each TEST_F, so every test starts with its own window, script
// and rom file. The members depend on each other in declaration order: form refers into f, and box
// is taken from form, so f has to stay first. Tests drive the window through box and the menu,
// then read the outcome from form.Document(), the controls and f.Script.
struct Beta : ::testing::Test {
    TFormFixture f{BetaEdition()};
    TMapEditorForm& form = *f.Form;
    // Held as a plain QWidget for sending mouse events; checks of the highlight go through
    // form.Controls().MapBox, whose own type has shpHighlight.
    QWidget* box = form.Controls().MapBox;

    // A Qt child widget counts as visible only when its window is shown, so the isVisible() checks
    // on the panels and scroll boxes depend on this.
    void SetUp() override { form.show(); }
    // A failed ASSERT returns from this helper only, and the calling test runs on. Requiring an
    // empty message list means a rom that loads with a complaint is already a failure here.
    void OpenAndChoose(const TRomBuilder& rom, int map) {
        f.Open(rom);
        form.ChooseMap(map);
        ASSERT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join("|").toStdString();
        ASSERT_EQ(form.Document().ShownMap, map);
    }
    // Column and row count canvas cells of 32 pixels, including the margin of 3 around the map, so
    // Cell(3, 3) is map cell (0, 0) and Cell(4, 4), the point (138, 138), is map cell (1, 1). The
    // 10 pixels keep the point off the cell's edge, and keep Cell(0, 0) from being the null point,
    // which QTest replaces with the widget's centre.
    static QPoint Cell(int c, int r) { return QPoint(32 * c + 10, 32 * r + 10); }
    void Move(QPoint p) { QTest::mouseMove(box, p); }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(box, b, {}, p);
        QTest::mouseRelease(box, b, {}, p);
    }
    // The item has to exist in this edition: MenuItem gives null for absent ones such as Undo1,
    // and the result is dereferenced unchecked.
    bool Enabled(const char* item) const { return form.MenuItem(item)->isEnabled(); }
};

TEST_F(Beta, WindowMenusAndTabs) {
    EXPECT_EQ(form.windowTitle(), "Tessary v2.0 beta");
    EXPECT_EQ(
        MenuLines(form),
        QStringList({
            "File: Open... Ctrl+O | Save Ctrl+S (off) | Save As... (off) | - | Load Map... | "
            "Save Map... | - | Exit",
            "View: Gridlines Ctrl+Alt+G [ ] | - | Palette {Morning [ ] | Day [x] | Night [ ] | "
            "Darkness [ ] | Indoor [ ]} | - | Sort by Area [x] | Sort by Bank [ ]",
            "Tools: Map Properties... Ctrl+M (off) | Block Editor... Ctrl+B (off) | Resize "
            "Map... Ctrl+R (off) | Reconstruct Events... Ctrl+E (off) | Game Tweaks... Ctrl+G "
            "(off) | - | Save Picture of Map... Ctrl+Alt+M (off) | Save Picture of Blocks... "
            "Ctrl+Alt+B (off) | Try Map... Ctrl+T (off)",
            "Help: About... F1",
        }));
    // QStringList::contains compares whole entries, so each expected hint must equal a full line,
    // the item's name in front included.
    const QStringList hints = HintLines(form);
    for (const char* hint :
         {"SortbyArea1: Categotieze maps by area.",
          "SortbyBank1: Categotieze maps by their ordering inside rom. Bank and map number "
          "correspond values in warp properties.",
          "MapProperties1: Edit map header fields, such as border block, music and tileset.",
          "GameTweaks1: Edit various tweaks.", "Exit1: Bye-bye!"})
        EXPECT_TRUE(hints.contains(QString::fromUtf8(hint))) << hint;
    QStringList tabs;
    for (int i = 0; i < form.Controls().PageControl1->count(); ++i)
        tabs << form.Controls().PageControl1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Map", "Events", "Wild Pok\u00e9mon"}));
    // The wild encounter tab is listed above, yet this edition has no encounters object behind it,
    // so code shared with the editor has to cope with null here.
    EXPECT_EQ(form.Encounters(), nullptr);
    for (const char* item : {"Undo1", "CreateMap1", "EditMapBank1"})
        EXPECT_EQ(form.MenuItem(item), nullptr) << item;

    // Gridlines answer Ctrl+Alt+G; Ctrl+G belongs to the disabled "Game Tweaks...".
    form.activateWindow();
    // Qt delivers window shortcuts only to the active window; without this wait the key presses
    // below could go unanswered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(form.GridlinesOn());
    QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier);
    // The gridlines are already on, so a Ctrl+G that reached them would have switched them off.
    EXPECT_TRUE(form.GridlinesOn());
}

TEST_F(Beta, OpenLoadsNoMapUntilOneIsChosen) {
    f.Open(StandardRom());
    ASSERT_NE(form.Document().Rom, nullptr);
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    // An offset of 0 stands for no map loaded; the tileset cases rely on the same meaning after a
    // refusal.
    EXPECT_EQ(form.Document().MapDataOffset, 0);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), -1);
    EXPECT_TRUE(form.Controls().MapSelectPanel->isVisible());
    EXPECT_FALSE(form.Controls().MapScrollBox->isVisible());
    EXPECT_FALSE(form.Controls().BlockPaletteScrollBox->isVisible());
    EXPECT_EQ(form.StatusText(0), "Ready.");
    EXPECT_EQ(form.StatusText(1), "Start by opening a rom file from File->Open...");
    EXPECT_TRUE(Enabled("SaveRom1"));
    EXPECT_TRUE(Enabled("SaveRomAs1"));
    for (const char* item : {"MapProperties1", "BlockEditor1", "SaveMapPic1"})
        EXPECT_FALSE(Enabled(item)) << item;

    ASSERT_EQ(form.Controls().MapSelectCombo->itemText(0), "Pallet Town");
    form.ChooseMap(0);
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_TRUE(form.Controls().MapScrollBox->isVisible());
    EXPECT_EQ(form.StatusText(1), "Start by opening a rom file from File->Open...");
    for (const char* item : {"MapProperties1", "BlockEditor1", "SaveMapPic1"})
        EXPECT_TRUE(Enabled(item)) << item;
    // The beta takes 255 blocks, numbered 0 to 254, and the palette gives each a row of 32 pixels:
    // 255 * 32 = 8160.
    EXPECT_EQ(form.Document().BlockCount, 255);
    EXPECT_EQ(form.Controls().BlockPalette->height(), 8160);
    EXPECT_TRUE(f.Script->DebugLines.isEmpty());
}

// "tessary_beta FILE": the window opens the file as its Open does, without
// the dialog: the map list appears, no map is loaded, the status texts stay.
TEST_F(Beta, AFileNamedAtStartOpensAsOpenDoes) {
    // The file is written by hand because OpenPath gets its path directly instead of through the
    // scripted open dialog.
    ASSERT_TRUE(StandardRom().Save(f.RomFile));
    form.OpenPath(f.RomFile);
    EXPECT_TRUE(f.Script->OpenTitles.isEmpty());
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().RomPath, f.RomFile);
    EXPECT_TRUE(form.Controls().MapSelectPanel->isVisible());
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), -1);
    EXPECT_EQ(form.Document().MapDataOffset, 0);
    EXPECT_EQ(form.StatusText(0), "Ready.");
    EXPECT_EQ(form.StatusText(1), "Start by opening a rom file from File->Open...");
    EXPECT_TRUE(Enabled("SaveRom1"));
}

// Opening another rom replaces the image but not the map: the painted blocks, the chosen entry and
// the canvas stay, while the items that work on a map go off until a map is chosen again.
TEST_F(Beta, SecondOpenKeepsTheMapOnScreen) {
    OpenAndChoose(StandardRom(), 0);
    Click(Cell(3, 3));
    // A copy, since a reference would follow the document and the comparison after the second open
    // could never fail.
    const std::vector<uint8_t> painted = form.Document().MapBlocks;
    TRomBuilder other = StandardRom();
    // The different size is what shows that the second image really took the place of the first.
    other.Bytes.resize(0x90000, 0);
    f.Open(other);
    EXPECT_EQ(form.Document().Rom->Size(), 0x90000);
    EXPECT_EQ(form.Document().MapBlocks, painted);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_TRUE(form.Controls().MapScrollBox->isVisible());
    for (const char* item : {"MapProperties1", "BlockEditor1", "ReconstructMap1", "ReBuildEvents1"})
        EXPECT_FALSE(Enabled(item)) << item;
}

// The check refuses offsets of 0, which subtraction gives for bank 1 with
// pointer 0 and for bank 0 with pointer 0x4000; the editor's exclusive-or
// gives 0x8000 for the first.
TEST(BetaTileset, OffsetZeroRefused) {
    // Either offset being 0 is enough for a refusal: the third row has a good blockset but
    // graphics at 0x4000 + 0 - 0x4000 = 0. The fifth row marks the limit of the check, as its
    // offsets 0x1000 and 1 are odd places for a tileset but not 0, and so are accepted.
    const struct {
        const TEdition& edition;
        uint8_t bank;
        uint16_t blockset, graphics;
        bool refused;
    } cases[] = {
        {BetaEdition(), 1, 0x0000, 0x4000, true},  {BetaEdition(), 0, 0x4000, 0x4000, true},
        {BetaEdition(), 1, 0x5000, 0x0000, true},  {BetaEdition(), 1, 0x5000, 0x4000, false},
        {BetaEdition(), 1, 0x1000, 0x0001, false}, {Full(), 1, 0x0000, 0x4000, false},
    };
    for (const auto& c : cases) {
        // A fresh window for each row, because errors pile up in the script and a map loaded by
        // one row would hide a refusal in the next.
        TFormFixture f(c.edition);
        TRomBuilder rom = StandardRom();
        rom.PutTilesetHeader(0, c.bank, c.blockset, c.graphics);
        f.Open(rom);
        f.Form->ChooseMap(0);
        const std::string at =
            QString::asprintf("bank %d, %04X, %04X", c.bank, c.blockset, c.graphics).toStdString();
        // Comparing the whole list also proves that a refusal is reported once and that an
        // accepted tileset brings no other error.
        EXPECT_EQ(f.Script->Errors, c.refused ? QStringList{TilesetError} : QStringList()) << at;
        // A refused load leaves the document as if no map had been chosen, with neither a data
        // offset nor blocks.
        EXPECT_EQ(f.Form->Document().MapDataOffset, c.refused ? 0 : StandardMap0Data) << at;
        EXPECT_EQ(f.Form->Document().BlockCount, c.refused ? 0 : c.edition.BlockCount) << at;
    }
}

// Only the north strip is drawn: every other cell is as the editor draws it,
// except the south, west and east strips, which show the border block.
TEST(BetaCanvas, NorthStripOnly) {
    TFormFixture beta(BetaEdition()), full(Full());
    for (TFormFixture* f : {&beta, &full}) {
        f->Open(ConnectedRom());
        f->Form->ChooseMap(0);
        ASSERT_TRUE(f->Script->Messages().isEmpty());
    }
    const QImage shown = RenderCanvas(*beta.Form), editor = RenderCanvas(*full.Form);
    const QImage& border = beta.Form->Document().BlockImages[ConnectedBorder];
    const auto cell = [](const QImage& canvas, int c, int r) {
        return canvas.copy(32 * c, 32 * r, 32, 32);
    };
    int north = 0, hidden = 0;
    for (int c = 0; c < 16; ++c) {
        for (int r = 0; r < 15; ++r) {
            // The canvas is 16 by 15 cells: a 10 by 9 map with 3 cells of margin on each side.
            // South covers 3 * 3 cells, west 3 * 4 and east 3 * 3, which makes the 30 expected
            // below; north covers 4 * 3 = 12.
            const bool south = c >= 5 && c <= 7 && r >= 12, west = c <= 2 && r >= 4 && r <= 7,
                       east = c >= 13 && r >= 5 && r <= 7;
            const bool inNorth = c >= 4 && c <= 7 && r <= 2;
            if (south || west || east) {
                EXPECT_EQ(cell(shown, c, r), border) << c << "," << r;
                // Counts the strip cells where the editor shows something other than the border.
                // Without the count, the test would pass even if the rom had no connections to
                // hide.
                hidden += cell(editor, c, r) != border;
            } else {
                EXPECT_EQ(cell(shown, c, r), cell(editor, c, r)) << c << "," << r;
                north += inNorth && cell(shown, c, r) != border;
            }
        }
    }
    EXPECT_EQ(north, 12);  // the north strip is there, not the border
    EXPECT_EQ(hidden, 30); // and the editor does draw the other three
}

TEST_F(Beta, BlocksAbove0x80HaveImagesAndCanBePicked) {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);
    // 256 distinct blocks: tile b % 96 in the corner, b / 96 beside it.
    std::array<std::array<uint8_t, 16>, 256> defs{};
    // The two tile numbers give back b as 96 * second + first, so no two blocks look alike. Block
    // 0xC3, or 195, gets tiles 3 and 2; block 0xFF, or 255, gets 63 and 2.
    for (int b = 0; b < 256; ++b) {
        defs[b][0] = uint8_t(b % 96);
        defs[b][1] = uint8_t(b / 96);
        rom.PutBlock(StandardBlocksetOffset, b, defs[b]);
    }
    const uint8_t high[] = {0x80, 0xC3, 0xFF};
    // These are the first three map cells, which the canvas shows at columns 3 to 5 of row 3, from
    // pixel (96, 96) on.
    for (int i = 0; i < 3; ++i)
        rom.Put(StandardMap0Data + i, {high[i]});
    OpenAndChoose(rom, 0);

    const QImage canvas = RenderCanvas(form);
    for (int i = 0; i < 3; ++i) {
        // The expected picture is composed from the definition given to the rom, not taken from
        // BlockImages, so a wrong or missing image for a high block cannot match itself.
        QImage expected = NewBitmap(32, 32);
        ComposeBlock(form.Document().TileSheet, defs[high[i]].data(), expected);
        EXPECT_EQ(canvas.copy(32 * (3 + i), 96, 32, 32), expected) << int(high[i]);
        EXPECT_EQ(BlockShownAt(form.Document(), canvas, 3 + i, 3), high[i]);
    }

    // The palette lists 0..254; 0xFF is reached only by picking it from the map.
    QTest::mousePress(form.Controls().BlockPalette, Qt::LeftButton, {}, QPoint(10, 8159));
    // The press was on the palette's last pixel row: 8159 / 32 = 254.
    EXPECT_EQ(form.Tools().SelectedBlock(), 254);
    Click(Cell(5, 3), Qt::RightButton);
    EXPECT_EQ(form.Tools().SelectedBlock(), 0xFF);
    Click(Cell(7, 7));
    // Canvas cell (7, 7) less the margin of 3 is map cell (4, 4), and rows are 10 blocks wide,
    // hence index 44. It proves that a picked 0xFF can also be painted.
    EXPECT_EQ(form.Document().MapBlocks[4 * 10 + 4], 0xFF);
}

TEST_F(Beta, HighlightKeepsItsSizeAndTheMarginIsReadOnly) {
    OpenAndChoose(ConnectedRom(), 0);
    // One point in the plain margin, then one each in the north, south, west and east strips. The
    // beta treats them all alike, whether or not it draws the neighbour there.
    const QPoint margin[] = {Cell(10, 1), Cell(5, 1), Cell(6, 13), Cell(1, 6), Cell(14, 7)};
    for (QPoint p : margin) {
        Move(p);
        const int c = p.x() / 32, r = p.y() / 32;
        EXPECT_EQ(form.StatusText(0), ReadOnlyText) << c << "," << r;
        EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, QRect(32 * c, 32 * r, 32, 32))
            << c << "," << r;
        EXPECT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMargin);
        EXPECT_EQ(box->cursor().shape(), Qt::DragMoveCursor);
    }
    Move(Cell(4, 4));
    // Map cell (1, 1) has index 1 * 10 + 1 = 11, so the offset is the start of the map data,
    // $18100, plus $0B.
    EXPECT_EQ(form.StatusText(0), "X: 1 Y: 1 Block: $02 Offset: $1810B");
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Bounds, QRect(128, 128, 32, 32));
    EXPECT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMap);
}

TEST_F(Beta, HighlightTints31By31Pixels) {
    OpenAndChoose(StandardRom(), 0);
    Move(Cell(4, 3)); // block 1: tile 1, solid colour 1 with red and blue in it
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb plain = form.Document().BlockImages[1].pixel(0, 0);
    // Guards the test's own premise: the tint is an AND with HighlightMap, and a colour with no
    // red or blue could come out of it unchanged, leaving tinted and plain pixels alike.
    ASSERT_NE(plain & 0x00FF00FF, 0u);
    // The highlighted cell starts at (128, 96). Offset 30 is the last tinted pixel in each
    // direction; column 31 and row 31 keep the plain colour, although the highlight's Bounds are
    // 32 by 32.
    EXPECT_EQ(shown.pixel(128 + 30, 96 + 30), plain & HighlightMap);
    EXPECT_EQ(shown.pixel(128 + 31, 96 + 10), plain);
    EXPECT_EQ(shown.pixel(128 + 10, 96 + 31), plain);
}

TEST_F(Beta, PressInTheMarginBeepsAndChangesNothing) {
    OpenAndChoose(ConnectedRom(), 0);
    const std::vector<uint8_t> blocks = form.Document().MapBlocks;
    const int selected = form.Tools().SelectedBlock();
    int beeps = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Plain margin, and the north strip that the editor would follow.
        for (QPoint p : {Cell(10, 1), Cell(5, 1), Cell(0, 0), Cell(15, 14)}) {
            Click(p, b);
            // Counting up inside the check demands exactly one beep per click, so neither the
            // release nor the move that follows may add another. EXPECT_EQ evaluates its arguments
            // once, which makes the increment sound.
            EXPECT_EQ(f.Script->Beeps, ++beeps) << int(b) << " at " << p.x() << "," << p.y();
            Move(p + QPoint(1, 1)); // a painting stroke would go on here
        }
    }
    EXPECT_EQ(form.Document().MapBlocks, blocks);
    EXPECT_EQ(form.Tools().SelectedBlock(), selected);
    // Following the connection at Cell(5, 1) would have changed the shown map and the combo box
    // entry.
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_FALSE(form.Tools().Painting());

    Click(Cell(3, 3), Qt::RightButton); // a map cell: picking, no beep
    EXPECT_EQ(f.Script->Beeps, beeps);
}

TEST_F(Beta, NothingIsWrittenAndPaintingIsLostOnReload) {
    const TRomBuilder rom = StandardRom();
    OpenAndChoose(rom, 0);
    const std::vector<uint8_t> original = form.Document().MapBlocks;
    form.SelectBlock(0x42);
    // Press and release are sent apart, unlike in Click, so that the moves between them belong to
    // one stroke through map cells 0, 1 and 11.
    QTest::mousePress(box, Qt::LeftButton, {}, Cell(3, 3));
    Move(Cell(4, 3));
    Move(Cell(4, 4));
    QTest::mouseRelease(box, Qt::LeftButton, {}, Cell(4, 4));
    ASSERT_EQ(form.Document().MapBlocks[0], 0x42);
    ASSERT_EQ(form.Document().MapBlocks[11], 0x42);
    const std::vector<uint8_t> painted = form.Document().MapBlocks;

    // "Save", Ctrl+S and "Exit" do nothing at all.
    form.MenuItem("SaveRom1")->trigger();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    form.MenuItem("Exit1")->trigger();
    // A close that was only queued would take effect here, so pending events run before the window
    // is checked for being still visible.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Document().MapBlocks, painted);
    // Painting lives in MapBlocks alone: neither the rom image in memory nor the file has taken up
    // the 0x42 blocks.
    EXPECT_EQ(form.Document().Rom->Data(), rom.Bytes);
    EXPECT_EQ(f.FileBytes(), rom.Bytes);

    // Reloading the same map, or coming back to it, reads it from the image
    // again, without a question.
    form.ChooseMap(0);
    EXPECT_EQ(form.Document().MapBlocks, original);
    // Paints again, so that the trip to map 1 and back has a change to lose.
    Click(Cell(5, 5));
    form.ChooseMap(1);
    form.ChooseMap(0);
    EXPECT_EQ(form.Document().MapBlocks, original);
    // Checked after both reloads: each dropped a painted map without asking.
    EXPECT_TRUE(f.Script->Questions.isEmpty());
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(f.FileBytes(), rom.Bytes);
}

// A path the code page cannot carry fails as an unreadable file does: a
// message naming it, and the image, path and menus as they were.
TEST_F(Beta, OpenOfAPathOutsideTheCodePageFails) {
    // The accented letter is what the "C" locale cannot encode, while "C.UTF-8" can; the file
    // itself exists and is a valid rom in both cases.
    const QString accented = f.Folder.filePath("Pok\u00e9mon.gb");
    TRomBuilder longer = StandardRom();
    longer.Bytes.resize(0x90000, 0);
    ASSERT_TRUE(longer.Save(accented));
    {
        // The inner block bounds this locale's lifetime, so that it is gone before the UTF-8 scope
        // is created further down.
        TLocaleScope scope("C");
        f.Script->NextOpenPath = accented;
        form.MenuItem("LoadRom1")->trigger();
        EXPECT_EQ(form.Document().Rom, nullptr);
        ASSERT_EQ(f.Script->Errors.size(), 1);
        EXPECT_TRUE(f.Script->Errors[0].contains(accented)) << f.Script->Errors[0].toStdString();
        EXPECT_FALSE(form.Controls().MapSelectPanel->isVisible());
        EXPECT_FALSE(Enabled("SaveRom1"));

        f.Open(StandardRom()); // an ASCII path opens
        ASSERT_NE(form.Document().Rom, nullptr);
        f.Script->NextOpenPath = accented;
        form.MenuItem("LoadRom1")->trigger();
        // The script's errors add up, so 2 means one more since the first attempt.
        EXPECT_EQ(f.Script->Errors.size(), 2);
        // The accented file is 0x90000 bytes long, so the old size shows that the failed open did
        // not replace the image.
        EXPECT_EQ(form.Document().Rom->Size(), qint64(StandardRom().Bytes.size()));
        EXPECT_EQ(form.Document().RomPath, f.RomFile);

        // The editor holds names in full and opens the same file.
        TFormFixture editor(Full());
        editor.Script->NextOpenPath = accented;
        editor.Form->MenuItem("LoadRom1")->trigger();
        EXPECT_TRUE(editor.Script->Errors.isEmpty());
        ASSERT_NE(editor.Form->Document().Rom, nullptr);
        EXPECT_EQ(editor.Form->Document().Rom->Size(), 0x90000);
    }
    TLocaleScope scope("C.UTF-8");
    // NextOpenPath is not set again: the trigger depends on the script still holding the accented
    // path, as the RomPath check at the end confirms. Only the locale has changed since the
    // failure.
    form.MenuItem("LoadRom1")->trigger();
    EXPECT_EQ(f.Script->Errors.size(), 2);
    EXPECT_EQ(form.Document().Rom->Size(), 0x90000);
    EXPECT_EQ(form.Document().RomPath, accented);
}

} // namespace
