// Undo and Redo on the real window: every edit undone and redone exactly,
// across map changes, back to the saved state; strokes that miss no cell and
// moves that repaint nothing they did not change.

#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/WildFixtures.h"
#include "testkit/FormFixture.h"
#include "testkit/PaintCounter.h"
#include "ui/BlockEditor.h"
#include "ui/DeferredWildPage.h"
#include "ui/MapCanvas.h"
#include "ui/WildPage.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Edits : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    QWidget* box = nullptr;

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        box = form.Controls().MapBox;
    }
    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }
    static QPoint Cell(int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); }
    // A stroke through the given map cells, one move each, as the pointer reports them.
    void Stroke(std::initializer_list<QPoint> cells, int block) {
        form.SelectBlock(block);
        const QPoint first = *cells.begin();
        QTest::mousePress(box, Qt::LeftButton, {}, Cell(first.x(), first.y()));
        for (QPoint c : cells)
            QTest::mouseMove(box, Cell(c.x(), c.y()));
        const QPoint last = *(cells.end() - 1);
        QTest::mouseRelease(box, Qt::LeftButton, {}, Cell(last.x(), last.y()));
    }
    // The canvas as shown, the highlight aside.
    QImage Shown() {
        form.Controls().MapBox->HideHighlight();
        QCoreApplication::processEvents();
        return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void Undo() { Item("Undo1")->trigger(); }
    void Redo() { Item("Redo1")->trigger(); }
};

TEST_F(Edits, AStrokeUndoneAndRedonePixelAndByteExact) {
    f.Open(ConnectedRom());
    const std::vector<uint8_t> before = form.Document().MapBlocks;
    const QImage shownBefore = Shown();
    Stroke({{1, 1}, {2, 1}, {3, 1}, {3, 2}}, 50);
    const std::vector<uint8_t> after = form.Document().MapBlocks;
    const QImage shownAfter = Shown();
    ASSERT_NE(after, before);

    Undo();
    EXPECT_EQ(form.Document().MapBlocks, before);
    EXPECT_EQ(Shown(), shownBefore);
    Redo();
    EXPECT_EQ(form.Document().MapBlocks, after);
    EXPECT_EQ(Shown(), shownAfter);
    Item("SaveRom1")->trigger();
    std::vector<uint8_t> expected = ConnectedRom().Bytes;
    for (size_t i = 0; i < after.size(); ++i)
        expected[0x18100 + i] = after[i];
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(expected));
}

// Undoing back to the state last saved: no unsaved marker, MapDirty clear,
// and Save writes the file as it was.
TEST_F(Edits, ManyStrokesUndoneToTheSavedState) {
    f.Open(ConnectedRom());
    for (int i = 0; i < 6; ++i)
        Stroke({{i, 0}, {i, 1}}, 40 + i);
    EXPECT_TRUE(form.isWindowModified());
    for (int i = 0; i < 6; ++i)
        Undo();
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_FALSE(Item("Undo1")->isEnabled());
    script.SaveChoices = {}; // closing asks nothing: nothing is unsaved
    Item("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), ConnectedRom().Bytes);

    // After a Save, that state is the clean one.
    Redo();
    Item("SaveRom1")->trigger();
    EXPECT_FALSE(form.isWindowModified());
    Undo();
    EXPECT_TRUE(form.isWindowModified());
    Redo();
    EXPECT_FALSE(form.isWindowModified());
}

// The unsaved marker says whether Save would change the file, after every
// undo and redo, also across a map change answered Yes (which puts the first
// map's edits into the image) and back; with everything undone, leaving asks
// nothing and Save writes the file as it was.
TEST_F(Edits, MarkerFollowsTheFileAcrossMapChanges) {
    f.Open(ConnectedRom());
    Stroke({{1, 1}, {2, 1}}, 50);
    script.Answers = {TAnswer::Yes};
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(32 * 5 + 10, 32 * 1 + 10)); // north strip
    ASSERT_EQ(form.Document().ShownMap, 1);
    Stroke({{0, 0}, {1, 0}}, 51);
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const bool saveChangesFile = ImageWithMap(form.Document()).Data() != f.FileBytes();
        EXPECT_EQ(form.isWindowModified(), saveChangesFile);
        return saveChangesFile;
    };
    EXPECT_TRUE(check("both painted"));
    Undo();
    EXPECT_TRUE(check("map 1 undone"));
    Undo();
    EXPECT_FALSE(check("map 0 undone"));
    EXPECT_EQ(form.Document().ShownMap, 0);
    ASSERT_FALSE(Item("Undo1")->isEnabled());
    Redo();
    EXPECT_TRUE(check("map 0 redone"));
    Redo();
    EXPECT_TRUE(check("map 1 redone"));
    EXPECT_EQ(form.Document().ShownMap, 1);
    Undo();
    Undo();
    EXPECT_FALSE(check("undone again"));
    EXPECT_TRUE(form.MaybeSave()); // leaving asks nothing
    EXPECT_TRUE(script.SaveQuestions.isEmpty());
    Item("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), ConnectedRom().Bytes);

    // Map 0's edit into the image with a Yes, undone on map 0 again, and that
    // undo dropped with a No: the image keeps the edit, which the file lacks.
    Redo();
    script.Answers = {TAnswer::Yes};
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(32 * 5 + 10, 32 * 1 + 10));
    ASSERT_EQ(form.Document().ShownMap, 1);
    Undo();
    EXPECT_FALSE(check("undone on map 0 after the Yes"));
    script.Answers = {TAnswer::No};
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(32 * 5 + 10, 32 * 1 + 10));
    ASSERT_EQ(form.Document().ShownMap, 1);
    EXPECT_TRUE(check("the undo dropped with a No"));
    EXPECT_FALSE(form.MaybeSave()); // asked, and cancelled
    EXPECT_EQ(script.SaveQuestions.size(), 1);
}

// The setting bounds Undo's memory; past it the oldest strokes go, and the
// status bar says so once.
TEST_F(Edits, UndoKeepsNoMoreThanItsSettingSaysOnce) {
    const QString settings = f.Private.filePath(QStringLiteral("settings.ini"));
    QSettings(settings, QSettings::IniFormat).setValue("HistoryLimitMiB", 0.005);
    form.SetSettingsFile(settings);
    f.Open(ConnectedRom());
    int said = 0;
    for (int k = 0; k < 20; ++k) { // 16 strokes of 20 cells fill 5 KiB
        Stroke({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0},
                {9, 1}, {8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}},
               40 + k % 2);
        if (form.StatusText(1).startsWith(QStringLiteral("Undo keeps 5.1 KiB of edits"))) {
            ++said;
            form.SetStatus(1, QString());
        }
    }
    EXPECT_EQ(said, 1);
    EXPECT_LE(form.Document().History.HeldBytes(), size_t(0.005 * 1024 * 1024));
    int undone = 0;
    for (; Item("Undo1")->isEnabled(); ++undone)
        Undo();
    EXPECT_GE(undone, 5);
    EXPECT_LT(undone, 16);
    EXPECT_TRUE(form.isWindowModified()); // the dropped strokes stay painted
}

TEST_F(Edits, CaptionsNameTheEditAndFollowTheHistory) {
    EXPECT_FALSE(Item("Undo1")->isEnabled());
    EXPECT_FALSE(Item("Redo1")->isEnabled());
    EXPECT_EQ(Item("Redo1")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    f.Open(ConnectedRom());
    Stroke({{0, 0}}, 50);
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Paint");
    EXPECT_FALSE(Item("Redo1")->isEnabled());
    Undo();
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo");
    EXPECT_FALSE(Item("Undo1")->isEnabled());
    EXPECT_EQ(ShownCaption(Item("Redo1")->text()), "Redo Paint");

    // A new edit drops what could be redone.
    Stroke({{1, 1}}, 51);
    EXPECT_FALSE(Item("Redo1")->isEnabled());
    EXPECT_EQ(form.Document().MapBlocks[0], ConnectedRom().Bytes[0x18100]);

    // Open starts a new history.
    script.SaveChoices = {TSaveChoice::Discard};
    f.Open(ConnectedRom());
    EXPECT_FALSE(Item("Undo1")->isEnabled());
}

// A stroke that changes no cell is no edit; a move that changes nothing
// repaints nothing.
TEST_F(Edits, NoEditAndNoRepaintWithoutAChange) {
    f.Open(ConnectedRom());
    const int block = form.Document().MapBlocks[0];
    Stroke({{0, 0}}, block);
    EXPECT_FALSE(Item("Undo1")->isEnabled());
    EXPECT_FALSE(form.isWindowModified());

    form.SelectBlock(50);
    QTest::mouseMove(box, Cell(4, 4));
    QTest::mousePress(box, Qt::LeftButton, {}, Cell(4, 4));
    QCoreApplication::processEvents();
    TPaintCounter counter;
    box->installEventFilter(&counter);
    for (int i = 0; i < 5; ++i)
        QTest::mouseMove(box, Cell(4, 4) + QPoint(i * 3, i * 2)); // within the painted cell
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Pixels, 0);
    box->removeEventFilter(&counter);
    QTest::mouseRelease(box, Qt::LeftButton, {}, Cell(4, 4));
}

// A quick drag reports few positions; every map cell on the way is painted.
TEST_F(Edits, AFastDragPaintsEveryCrossedCell) {
    f.Open(ConnectedRom());
    Stroke({{0, 2}, {9, 2}}, 50); // two positions, nine cells apart
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(form.Document().MapBlocks[size_t(2 * 10 + x)], 50) << x;
    Stroke({{0, 0}, {8, 8}}, 51); // a diagonal
    for (int k = 0; k <= 8; ++k)
        EXPECT_EQ(form.Document().MapBlocks[size_t(k * 10 + k)], 51) << k;
    Undo();
    Undo();
    EXPECT_EQ(form.Document().MapBlocks[2 * 10 + 5], ConnectedRom().Bytes[0x18100 + 25]);
}

// Undo across a map change: after Yes the edit stays and undoing it reopens
// its map; after No the dropped edits never come back.
TEST_F(Edits, UndoAcrossMapChanges) {
    f.Open(ConnectedRom());
    Stroke({{2, 2}}, 50);
    script.Answers = {TAnswer::Yes};
    form.ChooseMap(1);
    ASSERT_EQ(form.Document().ShownMap, 1);
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Paint");
    Undo();
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_EQ(form.Document().MapBlocks[22], ConnectedRom().Bytes[0x18100 + 22]);
    EXPECT_EQ(script.Questions.size(), 1); // reopening asked nothing
    Redo();
    EXPECT_EQ(form.Document().MapBlocks[22], 50);

    // No: the edits of that visit leave the history.
    Stroke({{3, 3}}, 51);
    Stroke({{4, 4}}, 52);
    script.Answers = {TAnswer::No};
    form.ChooseMap(1);
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()),
              "Undo Paint"); // the first stroke, written in by Yes
    Undo();
    ASSERT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Document().MapBlocks[33], ConnectedRom().Bytes[0x18100 + 33]);
    EXPECT_EQ(form.Document().MapBlocks[44], ConnectedRom().Bytes[0x18100 + 44]);
    EXPECT_EQ(form.Document().MapBlocks[22], ConnectedRom().Bytes[0x18100 + 22]);
    EXPECT_FALSE(Item("Undo1")->isEnabled());
    Redo();
    EXPECT_EQ(form.Document().MapBlocks[22], 50);
    EXPECT_FALSE(Item("Redo1")->isEnabled()); // nothing of the dropped visit
    EXPECT_EQ(form.Document().MapBlocks[33], ConnectedRom().Bytes[0x18100 + 33]);
}

// A block editor Update undone: the 16 bytes back in the image and the old
// picture everywhere the block shows.
TEST_F(Edits, ABlockEditUndone) {
    f.Open(ConnectedRom());
    const QImage before = Shown();
    const QImage blockBefore = form.Document().BlockImages[3].copy();
    const std::vector<uint8_t> image = form.Document().Rom->Data();
    script.OnModal = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<TBlockEditorForm&>(dialog);
        QTest::mouseClick(editor.BlockBox, Qt::LeftButton, {}, QPoint(10, 3 * 32 + 5));
        editor.BlockData.fill(0x11);
        editor.UpdateButtonClick();
        EXPECT_NE(form.Document().BlockImages[3], blockBefore);
        // Undo works inside the dialog and shows there at once.
        Undo();
        EXPECT_EQ(editor.BlockData, ReadBlockDefinition(*form.Document().Rom, editor.BlockStart));
        Redo();
    };
    Item("BlockEditor1")->trigger();
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Block Edit");
    EXPECT_NE(Shown(), before);
    Undo();
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_EQ(form.Document().BlockImages[3], blockBefore);
    EXPECT_EQ(Shown(), before);
    EXPECT_FALSE(form.isWindowModified());
}

// An encounter edit undone: the slot back in the table and on the page, and
// the file saved as it was.
TEST_F(Edits, AnEncounterEditUndone) {
    TRomBuilder rom = StandardRom();
    PutEncounters(rom, 0, 0x5000, 25, 5);
    f.Open(rom);
    TWildPage& page = *WildPageOf(form.Encounters());
    form.Controls().PageControl1->setCurrentIndex(2);
    QCoreApplication::processEvents();
    const TWildTables before = page.Tables;
    const QString row = page.LandPkmnBox->item(3)->text();
    QTest::mouseClick(page.LandPkmnBox->viewport(), Qt::LeftButton, {},
                      page.LandPkmnBox->visualItemRect(page.LandPkmnBox->item(3)).center());
    page.LandPkmnCombo->setCurrentIndex(100);
    page.LandPkmnLevel->setValue(42);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);
    ASSERT_EQ(page.Tables.LandTable.Slots[3].Level, 42);
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Encounter Edit");
    Undo();
    EXPECT_TRUE(Same(page.Tables, before));
    EXPECT_EQ(page.LandPkmnBox->item(3)->text(), row);
    EXPECT_FALSE(form.isWindowModified());
    Redo();
    EXPECT_EQ(page.Tables.LandTable.Slots[3].Level, 42);
    Undo();
    Item("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), rom.Bytes);
}

TEST(BetaEdits, NoEditMenuAndNoHistory) {
    TFormFixture f(BetaEdition());
    EXPECT_EQ(f.Form->MenuItem("Undo1"), nullptr);
    EXPECT_EQ(f.Form->MenuItem("Redo1"), nullptr);
    f.Form->show();
    f.Open(StandardRom());
    f.Form->ChooseMap(0);
    QTest::mouseClick(f.Form->Controls().MapBox, Qt::LeftButton, {},
                      QPoint(32 * 3 + 5, 32 * 3 + 5));
    EXPECT_EQ(f.Form->Document().History.Stack.count(), 0);
}

} // namespace
