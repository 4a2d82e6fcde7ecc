// The window's map selection and loading: the question, the messages of a
// refused load, the canvas and palette that follow a load.

#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/Abort.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString HeaderError = "There seems be error in map header. Map will not be loaded.";
const QString TooBig = "Map is too big to be read from file.";
const QString TilesetError =
    "Tileset information in rom seem to be corrupted. Loading will be cancelled.";

struct MapLoading : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    void SetUp() override { f.Open(RefusingRom()); }
};

TEST_F(MapLoading, OpenLoadsMapZeroAndSizesTheCanvas) {
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_EQ(form.Controls().MapBox->size(), QSize(512, 480)); // 10 x 9
    EXPECT_TRUE(form.Controls().MapScrollBox->isVisibleTo(&form));
    EXPECT_EQ(form.StatusText(1), "ROM Loaded...");
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    form.ChooseMap(1);
    EXPECT_EQ(form.Controls().MapBox->size(), QSize(4 * 32 + 192, 3 * 32 + 192));
    EXPECT_EQ(form.Document().MapBlocks, std::vector<uint8_t>(12, 7));
    EXPECT_TRUE(form.MenuItem("SaveMapPic1")->isEnabled());
}

TEST_F(MapLoading, OneByOneMapGivesTheSmallestCanvas) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.DataPtr = 0x4100, spec.ObjectPtr = 0x4080;
    rom.AddMap(0, 6, 0x4000, spec, {3}, 5);
    f.Open(rom);
    EXPECT_EQ(form.Controls().MapBox->size(), QSize(224, 224));
}

// Each refused load names its first failed check and leaves map 0 in force.
TEST_F(MapLoading, RefusedLoadsShowTheFirstFailedCheckAndKeepThePreviousMap) {
    const struct {
        int map;
        QString message;
        bool logged;
    } cases[] = {
        {20, HeaderError, false},  {21, TilesetError, true}, {22, TooBig, true},
        {24, HeaderError, false},  {25, TilesetError, true}, {249, HeaderError, false},
        {254, HeaderError, false},
    };
    SetCells(form, {{3, 77}}); // an edit in progress
    f.Script->Answers = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        f.Script->Warnings.clear(), f.Script->Errors.clear(), f.Script->DebugLines.clear();
        f.Script->Answers.push_back(TAnswer::No);
        form.ChooseMap(c.map);
        EXPECT_EQ(f.Script->Messages(), QStringList{c.message});
        EXPECT_EQ(f.Script->DebugLines.size(), c.logged ? 1 : 0);
        EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
        EXPECT_EQ(form.Document().MapHeader.Width, 10);
        EXPECT_EQ(form.Document().MapBlocks[3], 77);
        EXPECT_TRUE(form.Document().MapDirty());
        EXPECT_EQ(form.Controls().MapBox->size(), QSize(512, 480));
        EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(),
                  0); // the list shows the map in force
    }
    // Save afterwards writes the previous map back where it came from.
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes()[StandardMap0Data + 3], 77);
}

TEST_F(MapLoading, EveryLoadPastTheSizeCheckLogsTheBank) {
    f.Script->DebugLines.clear();
    form.ChooseMap(1);
    ASSERT_EQ(f.Script->DebugLines.size(), 1);
    EXPECT_TRUE(f.Script->DebugLines[0].startsWith("[LoadMap]["));
    EXPECT_TRUE(f.Script->DebugLines[0].endsWith("] 6"));
    form.ChooseMap(23);
    EXPECT_TRUE(f.Script->DebugLines[1].endsWith("] 31"));
}

TEST_F(MapLoading, QuestionCancelNoYes) {
    const std::vector<uint8_t> original = f.FileBytes();
    // Cancel: nothing changes, the edit stays and is still unsaved.
    SetCells(form, {{0, 99}});
    f.Script->Answers = {TAnswer::Cancel};
    form.ChooseMap(1);
    EXPECT_EQ(f.Script->Questions, QStringList{"Save changes?"});
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_EQ(form.Document().MapBlocks[0], 99);
    EXPECT_TRUE(form.Document().MapDirty());
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);

    // No: the edit is dropped; map 0 comes back as the image holds it.
    f.Script->Answers = {TAnswer::No};
    form.ChooseMap(1);
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap1Data);
    EXPECT_FALSE(form.Document().MapDirty());
    form.ChooseMap(0);
    EXPECT_EQ(form.Document().MapBlocks[0], 0);
    EXPECT_EQ(f.Script->Questions.size(), 2);

    // Yes: the edit goes into the image before map 1 is read; the file is untouched.
    SetCells(form, {{0, 99}});
    f.Script->Answers = {TAnswer::Yes};
    form.ChooseMap(1);
    EXPECT_EQ(form.Document().Rom->Data()[StandardMap0Data], 99);
    EXPECT_EQ(f.FileBytes(), original);
    form.ChooseMap(0);
    EXPECT_EQ(form.Document().MapBlocks[0], 99);
}

// Open asks about the whole file once; the map-change question does not
// come on top of it.
TEST_F(MapLoading, OpenAfterDiscardDropsUnsavedEdits) {
    SetCells(form, {{0, 42}});
    f.Script->SaveChoices = {TSaveChoice::Discard};
    f.Open(RefusingRom());
    EXPECT_EQ(f.Script->SaveQuestions, QStringList{"Save changes to game.gb?"});
    EXPECT_TRUE(f.Script->Questions.isEmpty());
    EXPECT_EQ(form.Document().MapBlocks[0], 0);
    EXPECT_FALSE(form.Document().MapDirty());
}

// When map 0 of a newly opened file cannot be loaded, nothing of the old
// file's map may reach the new image, and the old map is no longer on show.
TEST_F(MapLoading, NewFileWhoseFirstMapFailsNeverReceivesTheOldMap) {
    SetCells(form, {{0, 42}});
    TRomBuilder second = RefusingRom();
    TRomBuilder::TMapSpec bad;
    bad.Width = 0;
    second.PutMapHeader(6, 0x4000, bad); // map 0 (and all maps sharing it) size 0
    second.Save(f.RomFile);
    const std::vector<uint8_t> before = f.FileBytes();
    f.Script->NextOpenPath = f.RomFile;
    f.Script->SaveChoices = {TSaveChoice::Discard};
    form.MenuItem("LoadRom1")->trigger();
    EXPECT_EQ(f.Script->Warnings, QStringList{HeaderError});
    EXPECT_EQ(form.Document().MapDataOffset, 0);
    EXPECT_FALSE(form.Controls().MapScrollBox->isVisibleTo(&form));
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), before);
}

TEST_F(MapLoading, LoadScrollsTheCanvasToItsTopLeft) {
    form.resize(400, 300);
    form.show();
    TRomBuilder rom = RefusingRom();
    TRomBuilder::TMapSpec big;
    big.Width = 60, big.Height = 60, big.DataPtr = 0x4000, big.ObjectPtr = 0x7FFF;
    rom.AddMap(30, 0x10, 0x7F00, big, std::vector<uint8_t>(3600, 1), 2);
    f.Open(rom);
    form.ChooseMap(30);
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    form.Controls().MapScrollBox->horizontalScrollBar()->setValue(500);
    form.Controls().MapScrollBox->verticalScrollBar()->setValue(700);
    form.ChooseMap(30);
    EXPECT_EQ(form.Controls().MapScrollBox->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(form.Controls().MapScrollBox->verticalScrollBar()->value(), 0);
}

// A refused tileset leaves everything the window shows as it was; one that
// loads lists its blocks and starts painting with block 1.
TEST_F(MapLoading, TilesetLoadsShowTheirBlocksOrNothing) {
    form.SelectBlock(42);
    const QString status = form.StatusText(0);
    EXPECT_THROW(form.LoadTileset(1), TAbort);
    EXPECT_EQ(f.Script->Errors, QStringList{TilesetError});
    EXPECT_EQ(form.Tools().SelectedBlock(), 42);
    EXPECT_EQ(form.StatusText(0), status);
    EXPECT_TRUE(form.MenuItem("BlockEditor1")->isEnabled());

    form.Controls().BlockPaletteScrollBox->hide();
    form.LoadTileset(0);
    EXPECT_EQ(form.Tools().SelectedBlock(), 1);
    EXPECT_EQ(form.Controls().BlockPalette->height(), 32 * 128);
    EXPECT_TRUE(form.Controls().BlockPaletteScrollBox->isVisibleTo(&form));
    EXPECT_EQ(form.StatusText(0), "Tileset 0 loaded.");
}

// The block editor's item comes on just before the final status text, so
// the text in force at that moment is the one shown while the blocks load.
TEST_F(MapLoading, StatusTextsWhileATilesetLoads) {
    QAction* blockEditor = form.MenuItem("BlockEditor1");
    blockEditor->setEnabled(false);
    QStringList seen;
    QObject::connect(blockEditor, &QAction::changed, [&] { seen << form.StatusText(0); });
    form.LoadTileset(0);
    EXPECT_EQ(seen, QStringList{"Loading Tileset 0 please wait..."});
    EXPECT_EQ(form.StatusText(0), "Tileset 0 loaded.");
}

// Entries 249..254 of the map list name map numbers the directory lacks.
TEST(MapsWithoutEntry, AreRefusedWithTheHeaderMessage) {
    TFormFixture f(Full());
    f.Open(StandardRom());
    for (int m = 249; m <= 254; ++m) {
        SCOPED_TRACE(m);
        f.Script->Warnings.clear();
        f.Form->ChooseMap(m);
        EXPECT_EQ(f.Script->Warnings,
                  QStringList{"There seems be error in map header. Map will not be loaded."});
        EXPECT_EQ(f.Form->Document().MapDataOffset, StandardMap0Data);
        EXPECT_EQ(f.Form->Controls().MapSelectCombo->currentIndex(), 0);
    }
}

// After every kind of map load no tint is left where the pointer is not.
TEST_F(MapLoading, NoHighlightOutlivesTheMapItWasOn) {
    form.resize(983, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto Cell = [](int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); };
    f.Open(ConnectedRom());
    const auto noTint = [&] {
        EXPECT_TRUE(form.Controls().MapBox->shpHighlight.FilledArea().isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(form.Controls().MapBox->grab().toImage(), RenderCanvas(form));
    };
    QTest::mouseMove(form.Controls().MapBox, Cell(4, 4));
    ASSERT_FALSE(form.Controls().MapBox->shpHighlight.FilledArea().isEmpty());
    form.ChooseMap(3); // a choice in the list
    noTint();

    form.ChooseMap(0);
    QTest::mouseMove(form.Controls().MapBox, QPoint(32 * 5 + 5, 32 * 1 + 5)); // the north strip
    ASSERT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMargin);
    ASSERT_GT(form.Controls().MapBox->shpHighlight.FilledArea().width(), 32);
    QTest::mouseClick(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 5 + 5, 32 * 1 + 5));
    ASSERT_EQ(form.Controls().MapSelectCombo->currentIndex(), 1);
    noTint();

    QTest::mouseMove(form.Controls().MapBox, Cell(1, 1));
    f.Open(ConnectedRom());
    noTint();
}

} // namespace
