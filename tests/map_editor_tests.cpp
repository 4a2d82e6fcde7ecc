// The main window: its start, menu, Open and Save, the questions before
// unsaved work is closed or replaced, the title with its modified marker,
// and the texts that must fit.

#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/MenuLines.h"
#include "testkit/FormFixture.h"
#include "testkit/PaintCounter.h"
#include "ui/About.h"
#include "ui/BlockEditor.h"
#include "ui/MapCanvas.h"
#include "ui/MapToolBar.h"
#include "ui/Program.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString StartHint = QStringLiteral("Start by opening a rom file from File->Open...");

struct Window : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;

    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }

    // Shows the window and makes it the active one, so its shortcuts apply.
    void ShowActive() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void Press(const QKeySequence& keys) {
        QTest::keySequence(&form, keys);
        QCoreApplication::processEvents();
    }
    // Open with the file at path, as chosen in the open dialog.
    void OpenPath(const QString& path) {
        script.NextOpenPath = path;
        Item("LoadRom1")->trigger();
    }
};

// ---- Start ----

TEST_F(Window, StartsWithNothingLoaded) {
    EXPECT_EQ(form.windowTitle(), "Tessary");
    EXPECT_EQ(form.Document().Rom, nullptr);
    EXPECT_EQ(form.StatusText(0), "Ready.");
    EXPECT_EQ(form.StatusText(1), StartHint);
    EXPECT_FALSE(form.Controls().MapSelectPanel->isVisibleTo(&form));
    EXPECT_FALSE(form.Controls().MapScrollBox->isVisibleTo(&form));
    EXPECT_FALSE(form.Controls().BlockPaletteScrollBox->isVisibleTo(&form));
    QStringList tabs;
    for (int i = 0; i < form.Controls().PageControl1->count(); ++i)
        tabs << form.Controls().PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Map", "Events", "Wild Pok\u00e9mon", "Headers"}));
    EXPECT_EQ(form.Controls().PageControl1->currentIndex(), 0);
}

// The menus as a user reads them, and the hints their items carry.
TEST_F(Window, MenusAtStart) {
    EXPECT_EQ(
        MenuLines(form),
        QStringList({
            "File: Open... Ctrl+O | Open Recent (off) {} | Save Ctrl+S (off) | Save As... "
            "Ctrl+Shift+S (off) | Reload F5 (off) | - | Load Map... (off) | Save Map... (off) | - "
            "| Export Tiles... (off) | Import Tiles... (off) | - | Exit Ctrl+Q",
            "Edit: Undo Ctrl+Z (off) | Redo Ctrl+Shift+Z (off) | - | Cut Ctrl+X (off) | Copy "
            "Ctrl+C (off) | Paste Ctrl+V (off) | Delete Del (off) | Select All Ctrl+A (off)",
            "Settings: Gridlines Ctrl+G [ ] | Dim the Margin [ ] | - | Zoom In Ctrl++ (off) | "
            "Zoom Out Ctrl+- (off) | Actual Size Ctrl+0 (off) | - | Palette {Morning [ ] | Day "
            "[x] | Night [ ] | Darkness [ ] | Indoor [ ]}",
            "Tools: Map Properties... Ctrl+M (off) | Block Editor... Ctrl+B (off) | Resize Map... "
            "Ctrl+R (off) | Reconstruct Events... Ctrl+E (off) | - | Save Picture of Map... "
            "Ctrl+Alt+M (off) | Save Picture of Region... (off) | Save Picture of Blocks... "
            "Ctrl+Alt+B (off) | Try Map... Ctrl+T (off)",
            "Help: About... F1",
            "Map: Create New Map... (off) | Edit Map Bank... (off)",
        }));
    EXPECT_EQ(
        HintLines(form),
        QStringList({
            "LoadRom1: Open a rom file to be edited.",
            "SaveRom1: Saves the currently opened rom to file.",
            "SaveRomAs1: Saves the currently opened rom to different file.",
            "Reload1: Reads the file again, as another program left it.",
            "LoadMap1: Loads map from file.",
            "SaveMap1: Saves current map to file.",
            "ExportTiles1: Saves the tileset's tiles as a picture of four shades, 16 tiles a row.",
            "ImportTiles1: Reads such a picture back into the tileset's tiles.",
            "Exit1: Bye-bye!",
            "Cut1: Copies the selected cells and fills them with the border block.",
            "Copy1: Copies the selected cells.",
            "Paste1: Places the copied cells where you click.",
            "Delete1: Fills the selected cells with the border block.",
            "SelectAll1: Selects every cell of the map.",
            "Grid1: Show the gridlines in map editor, events and block palette.",
            "DimMargin1: Draw the border and the connected maps around the map a little darker.",
            "ZoomIn1: Shows the map larger.",
            "ZoomOut1: Shows the map smaller.",
            "ActualSize1: Shows the map at its own size.",
            "Palette1: Change the color scheme Quorrel uses to display map.",
            "MapProperties1: Edit map header fields, such as border block, music and tileset.",
            "BlockEditor1: Edit map building blocks.",
            "ReconstructMap1: Change size of map, and relocate map data in rom.",
            "ReBuildEvents1: Change number of events.",
            "SaveMapPic1: Save picture of map into file.",
            "SaveRegionPic1: Save picture of the map and every map its connections reach into "
            "file.",
            "SaveTilesetPic1: Save picture of map building blocks into file.",
            "TryMap1: Allows you to manually specify map size and address to load it from.",
            "About1: About Quorrel.",
        }));
    for (int tag = 0; tag < 5; ++tag)
        EXPECT_EQ(Item("Palette1")->menu()->actions()[tag]->data().toInt(), tag);
}

// The shortcuts of enabled items run their commands.
TEST_F(Window, ShortcutsOfEnabledItemsAct) {
    ShowActive();
    f.Open(StandardRom());
    const struct {
        const char* keys;
        std::function<bool()> acted;
    } cases[] = {
        {"Ctrl+O", [&] { return script.OpenTitles.size() == 1; }},
        {"Ctrl+G", [&] { return form.GridlinesOn(); }},
        {"Ctrl+B", [&] { return script.Modals == 1; }},
        {"F1", [&] { return script.Modals == 2; }},
        {"Ctrl+Alt+B", [&] { return script.SaveTitles.size() == 1; }},
    };
    script.OpenTitles.clear();
    script.NextOpenPath.clear(); // the open dialog is cancelled
    for (const auto& c : cases) {
        Press(QKeySequence(QString::fromLatin1(c.keys)));
        EXPECT_TRUE(c.acted()) << c.keys;
    }
    QFile::remove(f.RomFile);
    Press(QKeySequence("Ctrl+S"));
    EXPECT_EQ(f.FileBytes(), form.Document().Rom->Data());
}

// Pointing at a menu item leaves the status bar's two panels as they are.
TEST_F(Window, HintsAreNotShown) {
    ShowActive();
    QMenu* file = form.menuBar()->actions()[0]->menu();
    file->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::mouseMove(file, file->actionGeometry(Item("LoadRom1")).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(file->activeAction(), Item("LoadRom1"));
    Item("Grid1")->showStatusText(&form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.statusBar()->currentMessage(), "");
    EXPECT_EQ(form.StatusText(0), "Ready.");
    EXPECT_EQ(form.StatusText(1), StartHint);
    EXPECT_TRUE(form.Controls().StatusPanels[0]->isVisible());
    EXPECT_TRUE(form.Controls().StatusPanels[1]->isVisible());
    file->hide();
}

// Shortcuts run enabled items only; those of disabled items do nothing.
TEST_F(Window, ShortcutsOfDisabledItemsDoNothing) {
    ShowActive();
    const char* disabled[] = {"SaveRom1",    "BlockEditor1",    "ReconstructMap1", "ReBuildEvents1",
                              "SaveMapPic1", "SaveTilesetPic1", "TryMap1"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : disabled)
        spies.push_back(std::make_unique<QSignalSpy>(Item(name), &QAction::triggered));
    for (const char* name : disabled)
        Press(Item(name)->shortcut());
    for (size_t i = 0; i < spies.size(); ++i)
        EXPECT_EQ(spies[i]->count(), 0) << disabled[i];
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(script.Modals, 0);

    // Ctrl+O shows the open dialog (cancelled here); after an Open, Ctrl+S saves.
    Press(QKeySequence("Ctrl+O"));
    EXPECT_EQ(script.OpenTitles.size(), 1);
    f.Open(StandardRom());
    QFile::remove(f.RomFile);
    Press(QKeySequence("Ctrl+S"));
    EXPECT_EQ(f.FileBytes(), form.Document().Rom->Data());
    EXPECT_EQ(spies[0]->count(), 1);
}

TEST_F(Window, PaletteItemsKeepDayChecked) {
    QList<QAction*> items = Item("Palette1")->menu()->actions();
    for (QAction* clicked : items) {
        SCOPED_TRACE(clicked->text().toStdString());
        clicked->trigger();
        for (QAction* item : items)
            EXPECT_EQ(item->isChecked(), item->objectName() == "Day1")
                << item->text().toStdString();
    }
}

// ---- Gridlines ----

TEST_F(Window, GridlinesToggleAndRedrawOnlyWithAMap) {
    ShowActive();
    TPaintCounter map, palette;
    form.Controls().MapBox->installEventFilter(&map);
    form.Controls().BlockPalette->installEventFilter(&palette);

    // No map yet: Ctrl+G only moves the check mark.
    Press(QKeySequence("Ctrl+G"));
    EXPECT_TRUE(form.GridlinesOn());
    Press(QKeySequence("Ctrl+G"));
    EXPECT_FALSE(form.GridlinesOn());
    Press(QKeySequence("Ctrl+G"));
    EXPECT_TRUE(form.GridlinesOn());
    EXPECT_EQ(map.Paints + palette.Paints, 0);

    // The first load draws with gridlines.
    f.Open(StandardRom());
    ASSERT_TRUE(script.Messages().isEmpty());
    const QImage withGrid = form.Controls().MapBox->grab().toImage();
    EXPECT_EQ(withGrid.pixel(32 * 4 + 17, 32 * 4), qRgb(0, 0, 0));

    // With a map, toggling redraws the canvas and the palette at once.
    QCoreApplication::processEvents();
    map.Paints = palette.Paints = 0;
    Press(QKeySequence("Ctrl+G"));
    EXPECT_FALSE(form.GridlinesOn());
    EXPECT_GT(map.Paints, 0);
    EXPECT_GT(palette.Paints, 0);
    EXPECT_NE(form.Controls().MapBox->grab().toImage(), withGrid);
    Item("Grid1")->trigger();
    EXPECT_EQ(form.Controls().MapBox->grab().toImage(), withGrid);
}

// ---- Open ----

TEST_F(Window, OpenDialogAndCancel) {
    // Cancel before any ROM: nothing changes.
    OpenPath(QString());
    EXPECT_EQ(script.OpenTitles, QStringList{"Select Pok\u00e9mon Gold or Silver rom"});
    EXPECT_EQ(script.OpenFilters,
              QStringList{"GameBoy roms (*.gb),(*.gbc)|*.gb;*.gbc|Any file (*.*)|*.*"});
    EXPECT_EQ(form.Document().Rom, nullptr);
    EXPECT_FALSE(Item("SaveRom1")->isEnabled());
    EXPECT_FALSE(form.Controls().MapSelectPanel->isVisibleTo(&form));
    EXPECT_EQ(form.StatusText(1), StartHint);

    // Cancel with a ROM open and an unsaved edit: still nothing changes.
    f.Open(StandardRom());
    SetCells(form, {{3, 0x42}});
    const std::vector<uint8_t> image = form.Document().Rom->Data();
    OpenPath(QString());
    EXPECT_EQ(form.Document().RomPath, f.RomFile);
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_EQ(form.Document().MapBlocks[3], 0x42);
    EXPECT_TRUE(form.Document().MapDirty());
    EXPECT_TRUE(Item("SaveRom1")->isEnabled());
    EXPECT_TRUE(Item("BlockEditor1")->isEnabled());
}

TEST_F(Window, OpenLoadsTheFileAndMapZero) {
    f.Open(StandardRom());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_TRUE(script.Questions.isEmpty());
    EXPECT_EQ(form.Document().RomPath, f.RomFile);
    EXPECT_EQ(form.Document().Rom->Data(), f.FileBytes());
    EXPECT_TRUE(form.Controls().MapSelectPanel->isVisibleTo(&form));
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_EQ(form.StatusText(1), "ROM Loaded...");
    EXPECT_EQ(form.StatusText(0), "Tileset 0 loaded.");
    for (const char* on : {"SaveRom1", "SaveRomAs1", "BlockEditor1", "SaveMapPic1",
                           "MapProperties1", "TryMap1", "ReconstructMap1", "ReBuildEvents1"})
        EXPECT_TRUE(Item(on)->isEnabled()) << on;
    for (const char* off : {"CreateMap1", "EditMapBank1"})
        EXPECT_FALSE(Item(off)->isEnabled()) << off;
    EXPECT_EQ(script.DebugLines.size(), 1);

    // A second Open of a file whose map 0 cannot load leaves the block editor
    // and Resize Map off.
    TRomBuilder bad = StandardRom();
    bad.PutTilesetHeader(0, 0, 0x4000, 0x4000);
    f.Open(bad);
    EXPECT_EQ(script.Errors.size(), 1);
    EXPECT_FALSE(Item("BlockEditor1")->isEnabled());
    EXPECT_FALSE(Item("ReconstructMap1")->isEnabled());
    EXPECT_TRUE(Item("SaveRom1")->isEnabled());
    EXPECT_EQ(form.Document().Rom->Data(), bad.Bytes);
}

// Files that cannot be read: an error naming the file, and everything stays
// as it was, before the first Open and with a ROM open.
TEST_F(Window, UnreadableFileChangesNothing) {
    const QString folder = f.Folder.filePath("folder.gb");
    const QString pipe = f.Folder.filePath("pipe.gb");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString paths[] = {f.Folder.filePath("missing.gb"), folder, pipe};

    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        script.Errors.clear();
        OpenPath(path);
        ASSERT_EQ(script.Errors.size(), 1);
        EXPECT_TRUE(script.Errors[0].contains(path)) << script.Errors[0].toStdString();
        EXPECT_EQ(form.Document().Rom, nullptr);
        EXPECT_FALSE(Item("SaveRom1")->isEnabled());
        EXPECT_FALSE(form.Controls().MapSelectPanel->isVisibleTo(&form));
        EXPECT_EQ(form.StatusText(1), StartHint);
    }

    f.Open(StandardRom());
    SetCells(form, {{0, 0x42}});
    const std::vector<uint8_t> image = form.Document().Rom->Data();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        script.Errors.clear();
        script.SaveChoices = {TSaveChoice::Discard};
        OpenPath(path);
        ASSERT_EQ(script.Errors.size(), 1);
        EXPECT_TRUE(script.Errors[0].contains(path));
        EXPECT_EQ(form.Document().RomPath, f.RomFile);
        EXPECT_EQ(form.Document().Rom->Data(), image);
        EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
        EXPECT_EQ(form.Document().MapBlocks[0], 0x42);
        EXPECT_TRUE(form.Document().MapDirty());
        EXPECT_TRUE(form.Controls().MapScrollBox->isVisibleTo(&form));
    }
    // Save still goes to the file last loaded, edit included.
    Item("SaveRom1")->trigger();
    std::vector<uint8_t> expected = image;
    expected[StandardMap0Data] = 0x42;
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(expected));
}

// Files of any length are taken as they are; Save writes back exactly them
// and nothing of a map shown from an earlier file.
TEST_F(Window, FilesOfAnyLengthOpenAndSaveBack) {
    TRomBuilder big = StandardRom();
    big.Bytes.resize(5 * 1024 * 1024 + 1, 0xA5);
    const std::vector<uint8_t> contents[] = {{}, {0x7E}, big.Bytes};
    f.Open(StandardRom()); // a map is on screen with an unsaved edit
    SetCells(form, {{0, 0x42}});
    script.SaveChoices = {TSaveChoice::Discard};
    for (const std::vector<uint8_t>& content : contents) {
        SCOPED_TRACE(content.size());
        TRomBuilder rom(0);
        rom.Bytes = content;
        f.Open(rom);
        EXPECT_EQ(form.Document().Rom->Size(), int64_t(content.size()));
        EXPECT_TRUE(script.Questions.isEmpty());
        Item("SaveRom1")->trigger();
        EXPECT_EQ(f.FileBytes(), content);
    }
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data); // the big file's map 0 loaded
    EXPECT_EQ(script.Errors.size(), 0);
    EXPECT_EQ(script.Warnings.size(), 2); // the short files hold no map 0
}

// ---- Save ----

TEST_F(Window, SaveWritesTheImageOverTheFile) {
    const TRomBuilder rom = StandardRom();
    f.Open(rom);
    QFile::resize(f.RomFile, 10); // another program cut the file: Save asks first
    script.OverwriteAnswers = {true};
    Item("SaveRom1")->trigger();
    EXPECT_EQ(script.OverwriteQuestions.size(), 1);
    EXPECT_EQ(f.FileBytes(), rom.Bytes);

    SetCells(form, {{5, 0x42}});
    Item("SaveRom1")->trigger();
    std::vector<uint8_t> expected = rom.Bytes;
    expected[StandardMap0Data + 5] = 0x42;
    expected = WithGlobalChecksum(expected); // the image is the file it was saved as
    EXPECT_EQ(f.FileBytes(), expected);
    EXPECT_EQ(form.Document().Rom->Data(), expected);
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(QDir(f.Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"game.gb"});
}

// A failed write: an error naming the file, the file as it was, the edits
// kept in the image, and a later Save can still write them.
TEST_F(Window, FailedSaveKeepsFileAndImage) {
    f.Open(StandardRom());
    const std::vector<uint8_t> original = f.FileBytes();
    SetCells(form, {{5, 0x42}});

    // The file may not grow beyond 64 KiB: the write fails part-way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Item("SaveRom1")->trigger();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(f.RomFile)) << script.Errors[0].toStdString();
    EXPECT_EQ(f.FileBytes(), original);
    EXPECT_EQ(form.Document().Rom->Data()[StandardMap0Data + 5], 0x42);

    // The path is now a folder.
    ASSERT_TRUE(QFile::remove(f.RomFile));
    ASSERT_TRUE(QDir().mkpath(f.RomFile + "/keep"));
    Item("SaveRom1")->trigger();
    ASSERT_EQ(script.Errors.size(), 2);
    EXPECT_TRUE(script.Errors[1].contains(f.RomFile));
    EXPECT_TRUE(QFileInfo(f.RomFile + "/keep").isDir());

    ASSERT_TRUE(QDir(f.RomFile).removeRecursively());
    Item("SaveRom1")->trigger();
    EXPECT_EQ(script.Errors.size(), 2);
    std::vector<uint8_t> expected = original;
    expected[StandardMap0Data + 5] = 0x42;
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(expected));
}

// ---- Keyboard ----

// The letters of a menu's items (or of the bar's menus), upper case, in
// order; "" for an item without one, "?" for one marked twice.
QStringList Mnemonics(const QList<QAction*>& actions) {
    QStringList letters;
    for (const QAction* a : actions) {
        if (a->isSeparator())
            continue;
        QString found;
        const QString text = a->text();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&')
                continue;
            if (text[i + 1] != '&')
                found = found.isEmpty() ? QString(text[i + 1].toUpper()) : QStringLiteral("?");
            ++i;
        }
        letters << found;
    }
    return letters;
}

// Every menu and every item of both programs is reached by a letter of its
// own within its menu, and shows the caption it was designed with.
TEST(Keyboard, EveryMenuAndItemHasALetterOfItsOwn) {
    for (const TEdition* edition : {&Full(), &BetaEdition()}) {
        TFormFixture f{*edition};
        std::vector<const QMenu*> menus;
        const QList<QAction*> bar = f.Form->menuBar()->actions();
        for (const QAction* top : bar)
            menus.push_back(top->menu());
        for (size_t m = 0; m < menus.size(); ++m)
            for (const QAction* a : menus[m]->actions())
                if (a->menu() && a->objectName() != "OpenRecent1")
                    menus.push_back(a->menu()); // the Palette submenu
        std::vector<QList<QAction*>> lists{bar};
        for (const QMenu* menu : menus)
            lists.push_back(menu->actions());
        for (const QList<QAction*>& list : lists) {
            const QStringList letters = Mnemonics(list);
            SCOPED_TRACE(letters.join(' ').toStdString());
            for (const QString& letter : letters)
                EXPECT_EQ(letter.size(), 1) << "no letter, or two";
            EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        }
        for (const TMenuItemSpec& spec : edition->Menu) {
            if (!spec.Caption)
                continue;
            const QAction* item = f.Form->MenuItem(QString::fromLatin1(spec.Name));
            ASSERT_NE(item, nullptr) << spec.Name;
            EXPECT_EQ(ShownCaption(item->text()), QString::fromUtf8(spec.Caption)) << spec.Name;
        }
    }
    // The letter wanted, a word's first, any other; a caption's own '&' doubled.
    QString taken;
    const struct {
        const char* caption;
        char wanted;
        const char* marked;
    } cases[] = {
        {"Exit", 'x', "E&xit"},
        {"Save & Quit", 0, "&Save && Quit"},
        {"Spare & Sx", 0, "S&pare && Sx"},
        {"Mix", 'q', "&Mix"},
        {"A & Bee", 0, "&A && Bee"},
        {"A & Bee", 0, "A && &Bee"},
        {"ab", 0, "ab"},
    };
    for (const auto& c : cases) {
        const QString marked = WithMnemonic(c.caption, taken, c.wanted);
        EXPECT_EQ(marked, c.marked) << c.caption;
        EXPECT_EQ(ShownCaption(marked), c.caption);
    }
    EXPECT_EQ(taken, "XSPMAB");
}

// Alt and a menu's letter opens it; the letter of an item runs it. Ctrl+Q
// is Exit and Ctrl+Shift+S is Save As.
TEST_F(Window, AltOpensMenusAndTheKeysRunTheirCommands) {
    ShowActive();
    QAction* file = form.menuBar()->actions().first();
    ASSERT_EQ(ShownCaption(file->text()), "File");
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(file->menu()->isVisible());
    QTest::keyClick(file->menu(), Qt::Key_O); // "&Open..."
    QApplication::processEvents();
    EXPECT_FALSE(file->menu()->isVisible());
    EXPECT_EQ(script.OpenTitles.size(), 1); // the open dialog, answered with Cancel

    f.Open(StandardRom());
    ShowActive();
    script.NextSavePath.clear();
    Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(script.SaveTitles, QStringList{"Save rom"});
    Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(form.isVisible());
}

// What needs a file or a map is off until there is one, and off again when
// a new file's first map does not load; its keys do nothing meanwhile.
TEST_F(Window, CommandsNeedingAFileOrAMapWaitForOne) {
    ShowActive();
    const QStringList fileCommands = {"SaveRom1", "SaveRomAs1", "Reload1", "TryMap1"};
    const QStringList mapCommands = {"LoadMap1",       "SaveMap1",      "SaveMapPic1",
                                     "SaveRegionPic1", "ExportTiles1",  "ImportTiles1",
                                     "BlockEditor1",   "MapProperties1"};
    const auto enabled = [&](const QStringList& names) {
        QStringList on;
        for (const QString& name : names)
            if (form.MenuItem(name)->isEnabled())
                on << name;
        for (QAction* tool : form.Controls().MapToolBar->ToolActions())
            if (names == mapCommands && tool->isEnabled())
                on << tool->objectName();
        return on;
    };
    EXPECT_EQ(enabled(fileCommands), QStringList());
    EXPECT_EQ(enabled(mapCommands), QStringList());
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), QKeySequence(Qt::CTRL | Qt::Key_S),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)})
        Press(keys);
    EXPECT_TRUE(script.SaveTitles.isEmpty());
    for (const char* inert : {"CreateMap1", "EditMapBank1"})
        EXPECT_FALSE(Item(inert)->isEnabled()) << inert;

    TRomBuilder refused = StandardRom(); // map 0 of size 0 x 0: refused at Open
    TRomBuilder::TMapSpec empty;
    empty.Height = 0, empty.Width = 0;
    refused.PutMapHeader(6, 0x4000, empty);
    for (int round = 0; round < 2; ++round) {
        f.Open(StandardRom());
        EXPECT_EQ(enabled(fileCommands), fileCommands);
        // Each of them, and every tool.
        EXPECT_EQ(enabled(mapCommands).size(),
                  mapCommands.size() + form.Controls().MapToolBar->ToolActions().size());
        f.Open(refused);
        EXPECT_EQ(script.Messages().size(), round + 1);
        EXPECT_EQ(enabled(fileCommands), fileCommands);
        EXPECT_EQ(enabled(mapCommands), QStringList()) << "round " << round;
    }
}

// ---- About, DebugLog ----

// The white panel's texts stay black on a dark desktop, where the palette's
// text is light: each shows dark pixels on white.
TEST(About, TextsReadOnADarkDesktop) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x30, 0x30, 0x30));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(dark);
    {
        TAboutDialog about;
        about.show();
        for (QWidget* text : std::initializer_list<QWidget*>{
                 about.AppNameLabel, about.VersionLabel, about.Label1, about.Memo1->viewport()}) {
            const QImage picture = text->grab().toImage();
            int darkest = 255, lightest = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const int l = QColor(picture.pixel(x, y)).lightness();
                    darkest = std::min(darkest, l);
                    lightest = std::max(lightest, l);
                }
            EXPECT_LT(darkest, 80) << text->objectName().toStdString();
            EXPECT_EQ(lightest, 255) << text->objectName().toStdString();
        }
    }
    QApplication::setPalette(before);
}

TEST_F(Window, AboutShowsItsDialogAndOkClosesIt) {
    ShowActive();
    QPointer<QDialog> shown;
    script.OnModal = [&](QDialog& dialog) {
        shown = &dialog;
        auto* about = dynamic_cast<TAboutDialog*>(&dialog);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About");
        EXPECT_EQ(about->size(), QSize(417, 255));
        EXPECT_EQ(about->AppNameLabel->text(), "Tessary");
        EXPECT_TRUE(about->AppNameLabel->font().bold());
        EXPECT_EQ(about->AppNameLabel->pos(), QPoint(72, 8));
        EXPECT_EQ(about->VersionLabel->text(), "Version 2.0 Beta");
        EXPECT_EQ(about->VersionLabel->pos(), QPoint(72, 24));
        EXPECT_TRUE(about->Memo1->isReadOnly());
        EXPECT_EQ(about->Memo1->geometry(), QRect(72, 48, 337, 137));
        EXPECT_FALSE(about->Memo1->toPlainText().isEmpty());
        EXPECT_FALSE(about->Label1->text().isEmpty());
        EXPECT_TRUE(about->Label1->font().bold());
        EXPECT_EQ(about->Button1->text(), "OK");
        EXPECT_EQ(about->Button1->geometry(), QRect(336, 224, 75, 23));
        EXPECT_TRUE(about->Button1->isDefault());
        dialog.show();
        QTest::mouseClick(about->Button1, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    Press(QKeySequence("F1"));
    EXPECT_EQ(script.Modals, 1);
    EXPECT_TRUE(shown.isNull()); // destroyed when it closed

    // A new dialog each time; Escape closes it too.
    script.OnModal = [&](QDialog& dialog) {
        shown = &dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    };
    Item("About1")->trigger();
    EXPECT_EQ(script.Modals, 2);
    EXPECT_TRUE(shown.isNull());
}

struct UnsavedWork : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    QString Other; // a second ROM file for Open

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        Other = f.Folder.filePath(QStringLiteral("other.gb"));
        TRomBuilder other = StandardRom();
        other.Put(StandardMap0Data, {0x33});
        ASSERT_TRUE(other.Save(Other));
    }
    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }
    static QPoint Cell(int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); }
    // Paints map block (x, y) with the selected block, press and release.
    void Paint(int x, int y) {
        f.Mouse.Press(form.Controls().MapBox, Qt::LeftButton, {}, Cell(x, y));
        f.Mouse.Release(form.Controls().MapBox, Qt::LeftButton, {}, Cell(x, y));
    }
    // A move as the window system reports it, with exactly these buttons held.
    void MoveWith(QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, form.Controls().MapBox->mapToGlobal(at),
                         Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(form.Controls().MapBox, &move);
    }
    QString ShownTitle() const { return form.windowHandle()->title(); }
};

// Closing the window, File > Exit and Open each ask about the unsaved edit;
// Save writes it, Discard drops it, Cancel keeps everything as it was.
TEST_F(UnsavedWork, EveryWayOutAsksAndDoesWhatWasAnswered) {
    enum class TWay { CloseBox, Exit, Open };
    const std::vector<uint8_t> original = StandardRom().Bytes;
    std::vector<uint8_t> edited = original;
    edited[StandardMap0Data] = 1; // the block a load selects

    for (TWay way : {TWay::CloseBox, TWay::Exit, TWay::Open})
        for (TSaveChoice choice : {TSaveChoice::Save, TSaveChoice::Discard, TSaveChoice::Cancel}) {
            SCOPED_TRACE(testing::Message() << "way " << int(way) << " choice " << int(choice));
            form.show();
            script.SaveChoices = {TSaveChoice::Discard};
            f.Open(StandardRom());
            script.SaveQuestions.clear();
            script.OpenTitles.clear();
            Paint(0, 0);
            ASSERT_EQ(form.Document().MapBlocks[0], 1);
            ASSERT_TRUE(form.isWindowModified());

            script.SaveChoices = {choice};
            script.NextOpenPath = Other;
            switch (way) {
            case TWay::CloseBox:
                form.close();
                break;
            case TWay::Exit:
                Item("Exit1")->trigger();
                break;
            case TWay::Open:
                Item("LoadRom1")->trigger();
                break;
            }
            EXPECT_EQ(script.SaveQuestions, QStringList{"Save changes to game.gb?"});
            EXPECT_EQ(f.FileBytes(),
                      choice == TSaveChoice::Save ? WithGlobalChecksum(edited) : original);
            if (choice == TSaveChoice::Cancel) {
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(form.Document().RomPath, f.RomFile);
                EXPECT_EQ(form.Document().MapBlocks[0], 1);
                EXPECT_TRUE(form.Document().MapDirty());
                EXPECT_TRUE(form.isWindowModified());
                EXPECT_TRUE(script.OpenTitles.isEmpty()); // Open stopped before its dialog
            } else if (way == TWay::Open) {
                EXPECT_EQ(form.Document().RomPath, Other);
                EXPECT_EQ(form.Document().MapBlocks[0], 0x33);
                EXPECT_FALSE(form.isWindowModified());
            } else {
                EXPECT_FALSE(form.isVisible());
            }
        }
    EXPECT_TRUE(script.Messages().isEmpty());
}

// Yes to the map change puts the edit into the image only: quitting then
// still asks, and Save writes it. Before, the edit was lost.
TEST_F(UnsavedWork, YesToTheMapChangeThenExitStillAsks) {
    f.Open(StandardRom());
    Paint(2, 1);
    script.Answers = {TAnswer::Yes};
    form.ChooseMap(1);
    ASSERT_EQ(script.Questions, QStringList{"Save changes?"});
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_TRUE(form.isWindowModified()); // the image differs from the file
    EXPECT_EQ(f.FileBytes(), StandardRom().Bytes);

    script.SaveChoices = {TSaveChoice::Save};
    Item("Exit1")->trigger();
    EXPECT_EQ(script.SaveQuestions.size(), 1);
    EXPECT_FALSE(form.isVisible());
    std::vector<uint8_t> expected = StandardRom().Bytes;
    expected[StandardMap0Data + 10 + 2] = 1;
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(expected));
}

// A block editor Update changes the image: the file is unsaved until Save.
TEST_F(UnsavedWork, BlockEditorUpdateMakesTheFileUnsaved) {
    f.Open(StandardRom());
    script.OnModal = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<TBlockEditorForm&>(dialog);
        editor.BlockData[0] = 0x11;
        editor.UpdateButtonClick();
    };
    Item("BlockEditor1")->trigger();
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_TRUE(form.isWindowModified());
    script.SaveChoices = {TSaveChoice::Cancel};
    form.close();
    EXPECT_EQ(script.SaveQuestions.size(), 1);
    EXPECT_TRUE(form.isVisible());
}

// A Save that fails on the way out keeps the window open and the edit in
// memory: nothing is closed behind the user's back.
TEST_F(UnsavedWork, FailedSaveOnCloseKeepsTheWindowOpen) {
    f.Open(StandardRom());
    Paint(0, 0);
    ASSERT_TRUE(QFile::remove(f.RomFile));
    ASSERT_TRUE(QDir().mkpath(f.RomFile + QStringLiteral("/inside")));
    script.SaveChoices = {TSaveChoice::Save};
    form.close();
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(f.RomFile));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(form.Document().Rom->Data()[StandardMap0Data], 1);
    EXPECT_EQ(form.StatusText(1), "ROM Loaded..."); // no word of a save
}

TEST_F(UnsavedWork, TitleNamesTheFileAndShowsUnsavedChanges) {
    EXPECT_EQ(form.windowTitle(), "Tessary");
    EXPECT_EQ(ShownTitle(), "Tessary");
    f.Open(StandardRom());
    EXPECT_EQ(ShownTitle(), "game.gb \u2014 Tessary");
    EXPECT_EQ(form.windowFilePath(), f.RomFile);
    Paint(0, 0);
    EXPECT_EQ(ShownTitle(), "game.gb* \u2014 Tessary");
    Item("SaveRom1")->trigger();
    EXPECT_EQ(ShownTitle(), "game.gb \u2014 Tessary");
    EXPECT_EQ(form.StatusText(1), "Saved game.gb");

    // Qt's marker in a file name is shown as it is.
    const QString odd = f.Folder.filePath(QStringLiteral("a[*]b.gb"));
    ASSERT_TRUE(StandardRom().Save(odd));
    script.NextOpenPath = odd;
    Item("LoadRom1")->trigger();
    EXPECT_EQ(ShownTitle(), "a[*]b.gb \u2014 Tessary");
    Paint(0, 0);
    EXPECT_EQ(ShownTitle(), "a[*]b.gb* \u2014 Tessary");
}

// The beta keeps its caption exactly, asks nothing and closes at once.
TEST(UnsavedWorkBeta, KeepsItsCaptionAndAsksNothing) {
    TFormFixture f(BetaEdition());
    TMapEditorForm& form = *f.Form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    f.Open(StandardRom());
    form.ChooseMap(0);
    QTest::mouseClick(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 3 + 5, 32 * 3 + 5));
    EXPECT_EQ(form.windowHandle()->title(), "Tessary v2.0 beta");
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(f.Script->SaveQuestions.isEmpty());
    EXPECT_EQ(f.FileBytes(), StandardRom().Bytes);
}

// No window or dialog gets the application's name appended by Qt: the
// application has no display name of its own, so it follows the name.
TEST(ProgramCaptions, NoDisplayNameIsAppended) {
    SetUpApplication("tessary");
    EXPECT_EQ(QGuiApplication::applicationName(), "Tessary");
    QGuiApplication::setApplicationName(QStringLiteral("Probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Probe");
    QGuiApplication::setApplicationName(QStringLiteral("Tessary"));
}

// Texts fit their places in the font in use.
TEST_F(UnsavedWork, TextsFitTheirPlaces) {
    QLabel* panel = form.Controls().StatusPanels[0];
    const QString longest[] = {"X: 254 Y: 254 Block: $FF Offset: $40FDFE",
                               "Loading Tileset 255 please wait...", "Border Tile (Read Only)",
                               "Connected Map #: 255"};
    for (const QString& text : longest) {
        panel->setText(text);
        EXPECT_LE(panel->sizeHint().width(), panel->width()) << text.toStdString();
    }
    const auto* label = form.Controls().MapSelectPanel->findChild<QLabel*>("SelectMapLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->x() + label->sizeHint().width() + 4, form.Controls().MapSelectCombo->x());
    EXPECT_EQ(label->pos(), QPoint(8, 8));
}

} // namespace
