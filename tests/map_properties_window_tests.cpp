// Map Properties, Try Map and the Connection tool in the real window, on the
// demo ROM and small built ROMs: how each is reached, the edits they make
// (one a field, undone each), what the Headers page and the canvas show
// afterwards, the tileset question, and the tried map that nothing edits.

#include "data/ConnectionEdits.h"
#include "data/MapProperties.h"
#include "fixtures/StructureFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/ConnectionTool.h"
#include "ui/HeadersPage.h"
#include "ui/MapPropertiesDialog.h"
#include "ui/TryMapDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PropertiesWindow : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    QWidget* box = nullptr;

    void SetUp() override {
        form.show();
        box = form.Controls().MapBox;
    }
    QAction* Item(const char* name) const { return form.MenuItem(name); }
    // The dialog of the next modal, driven by change and accepted.
    template <typename TDialog> void Answer(std::function<void(TDialog&)> change) {
        script.OnModal = [change](QDialog& dialog) {
            auto* d = dynamic_cast<TDialog*>(&dialog);
            ASSERT_NE(d, nullptr);
            change(*d);
            d->accept();
        };
    }
    static QPoint Canvas(int col, int row) { return QPoint(32 * col + 10, 32 * row + 10); }
    void MoveWith(QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    }
};

TEST_F(PropertiesWindow, FromTheMenuItsShortcutAndTheHeadersPage) {
    QPushButton* button = form.Headers()->PropertiesButton;
    EXPECT_FALSE(button->isEnabled());
    f.Open(BuiltDemo());
    EXPECT_TRUE(Item("MapProperties1")->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Item("MapProperties1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    int shown = 0;
    script.OnModal = [&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<TMapPropertiesDialog*>(&dialog), nullptr);
        ++shown;
    };
    Item("MapProperties1")->trigger();
    button->click();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(shown, 3);
    // Closed without OK: nothing changed.
    EXPECT_FALSE(form.Document().History.CanUndo());
    EXPECT_EQ(form.Document().Rom->Data(), BuiltDemo().Bytes);
}

// Pallet Town of the demo: its border block, its song and its north
// neighbour's offset changed at once are three edits, each shown at once on
// the Headers page and in the margin, and undone one by one.
TEST_F(PropertiesWindow, EachFieldChangedIsOneEditShownAtOnce) {
    const TRomBuilder demo = BuiltDemo();
    f.Open(demo);
    Answer<TMapPropertiesDialog>([](TMapPropertiesDialog& d) {
        d.BorderCombo->setCurrentIndex(d.BorderCombo->findData(0x03));
        d.SongBox->setValue(0x30);
        d.BankBox->setValue(0x08);
        d.OffsetBoxes[North]->setValue(1);
    });
    form.Headers()->PropertiesButton->click();
    ASSERT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    const TEditorDocument& doc = form.Document();
    EXPECT_EQ(doc.History.UndoText(), QStringLiteral("Change Connection"));
    EXPECT_EQ(doc.MapHeader.BorderBlock, 0x03);
    EXPECT_EQ(form.Headers()->Value(12), QStringLiteral("$03"));
    EXPECT_EQ(form.Headers()->Value(13), QStringLiteral("$30 (bank $08)"));
    EXPECT_EQ(form.Headers()->Value(7), QStringLiteral("12 (Route 1), offset 1"));
    // The margin outside the strips shows the new border block; the north
    // strip shows Route 1 one block east of where it was.
    const QImage canvas = RenderCanvas(form);
    EXPECT_EQ(BlockShownAt(doc, canvas, 0, 0), 0x03);
    EXPECT_EQ(NeighbourAt(doc, North), QPoint(1, -9));
    TRomBuilder now(0);
    now.Bytes = doc.Rom->Data();
    auto route1 = DocumentWithMap(now, 12);
    EXPECT_EQ(NeighbourAt(*route1, South), QPoint(-1, 9));

    for (const char* undone : {"Change Connection", "Change Music", "Change Border Block"}) {
        EXPECT_EQ(doc.History.UndoText(), QString::fromUtf8(undone));
        Item("Undo1")->trigger();
    }
    EXPECT_FALSE(doc.History.CanUndo());
    EXPECT_EQ(doc.Rom->Data(), demo.Bytes);
    EXPECT_EQ(form.Headers()->Value(12), QStringLiteral("$02"));
    EXPECT_EQ(form.Headers()->Value(7), QStringLiteral("12 (Route 1), offset -1"));
}

// StandardRom with tileset 1, whose blockset holds 16 blocks: map 0 holds
// blocks up to $11, so the change is asked about.
TEST_F(PropertiesWindow, ATilesetLackingBlocksIsAskedAbout) {
    TRomBuilder rom = StandardRom();
    rom.PutTilesetHeader(1, 1, 0x6000, 0x6100);
    f.Open(rom);
    for (TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
        SCOPED_TRACE(answer == TAnswer::Yes ? "yes" : "no");
        script.Questions.clear();
        script.Answers = {answer};
        Answer<TMapPropertiesDialog>(
            [](TMapPropertiesDialog& d) { d.TilesetCombo->setCurrentIndex(1); });
        Item("MapProperties1")->trigger();
        ASSERT_EQ(script.Questions.size(), 1);
        EXPECT_TRUE(script.Questions[0].startsWith("Blocks $10 and $11 of Pallet Town lie past "
                                                   "the end of tileset 1's blockset"))
            << script.Questions[0].toStdString();
        EXPECT_EQ(form.Document().CurrentTileset, answer == TAnswer::Yes ? 1 : 0);
        EXPECT_EQ(form.Document().MapHeader.TilesetNumber, answer == TAnswer::Yes ? 1 : 0);
        EXPECT_EQ(form.Headers()->Value(0), answer == TAnswer::Yes ? "1" : "0");
    }
}

// ---- Try Map ----

TEST_F(PropertiesWindow, TryMapShowsTheBytesAndNothingEditsThem) {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);
    f.Open(rom);
    EXPECT_TRUE(Item("TryMap1")->isEnabled());
    SetCells(form, {{0, 0x22}}); // unsaved: the question comes first
    script.Answers = {TAnswer::Yes};
    Answer<TTryMapDialog>([](TTryMapDialog& d) {
        d.OffsetButton->setChecked(true);
        d.OffsetBox->setValue(StandardMap0Data);
        d.WidthBox->setValue(5);
        d.HeightBox->setValue(18);
    });
    Item("TryMap1")->trigger();
    EXPECT_EQ(script.Questions, QStringList{"Save changes?"});
    const TEditorDocument& doc = form.Document();
    ASSERT_TRUE(doc.ReadOnlyMap);
    EXPECT_EQ(doc.MapHeader.Width, 5);
    EXPECT_EQ(doc.MapHeader.Height, 18);
    EXPECT_EQ(doc.MapBlocks[0], 0x22); // the bytes as Yes put them into the image
    EXPECT_EQ(box->size(), QSize(11 * 32, 24 * 32));
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), -1);
    EXPECT_FALSE(Item("MapProperties1")->isEnabled());
    EXPECT_EQ(form.Headers()->Value(0), QString());
    EXPECT_TRUE(form.StatusText(1).contains("read-only")) << form.StatusText(1).toStdString();

    // The tools change nothing.
    const std::vector<uint8_t> image = doc.Rom->Data(), shown = doc.MapBlocks;
    form.SelectBlock(9);
    for (TToolKind tool : {TToolKind::Pencil, TToolKind::Fill, TToolKind::ReplaceAll}) {
        form.ChooseTool(tool);
        QTest::mouseClick(box, Qt::LeftButton, {}, Canvas(4, 4));
    }
    EXPECT_EQ(doc.MapBlocks, shown);
    EXPECT_FALSE(doc.MapDirty());
    Item("SaveRom1")->trigger();
    const std::vector<uint8_t> saved = f.FileBytes();
    EXPECT_TRUE(std::equal(image.begin() + StandardMap0Data, image.begin() + StandardMap0Data + 90,
                           saved.begin() + StandardMap0Data));

    // Any map of the list brings the editable map back.
    form.ChooseMap(0);
    EXPECT_FALSE(doc.ReadOnlyMap);
    EXPECT_EQ(doc.ShownMap, 0);
    EXPECT_TRUE(Item("MapProperties1")->isEnabled());
}

TEST_F(PropertiesWindow, TryMapRefusedShowsNothingNew) {
    f.Open(StandardRom());
    const int32_t offset = form.Document().MapDataOffset;
    bool disabled = false;
    Answer<TTryMapDialog>([&](TTryMapDialog& d) {
        d.OffsetButton->setChecked(true);
        d.OffsetBox->setValue(0x7FFF0);
        d.WidthBox->setValue(10);
        disabled = !d.Buttons->button(QDialogButtonBox::Ok)->isEnabled();
    });
    Item("TryMap1")->trigger();
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(form.Document().ReadOnlyMap);
    EXPECT_EQ(form.Document().MapDataOffset, offset);
}

// ---- The Connection tool ----

// Route 1 lies north of Pallet Town shifted by -1: its strip taken at canvas
// cell (5, 1) and dragged two cells east shifts it by 1, drawn as it goes;
// letting go is one edit of both maps' records.
TEST_F(PropertiesWindow, DraggingAStripShiftsTheNeighbour) {
    const TRomBuilder demo = BuiltDemo();
    f.Open(demo);
    form.ChooseTool(TToolKind::Connection);
    TEditorDocument& doc = form.Document();
    ASSERT_EQ(NeighbourAt(doc, North), QPoint(-1, -9));
    f.Mouse.Press(box, Qt::LeftButton, {}, Canvas(5, 1));
    EXPECT_EQ(doc.ShownMap, 0); // not opened
    MoveWith(Canvas(6, 2), Qt::LeftButton);
    MoveWith(Canvas(7, 0), Qt::LeftButton); // rows do not count for a north strip
    EXPECT_EQ(NeighbourAt(doc, North), QPoint(1, -9));
    EXPECT_EQ(doc.Rom->Data(), demo.Bytes); // a preview only
    EXPECT_TRUE(form.StatusText(1).contains("shifted by 1 (was -1)"))
        << form.StatusText(1).toStdString();
    f.Mouse.Release(box, Qt::LeftButton, {}, Canvas(7, 0));

    EXPECT_EQ(doc.History.UndoText(), QStringLiteral("Change Connection"));
    EXPECT_EQ(ShiftsAround(doc, 0), (std::map<std::pair<int, int>, int>{{{0, North}, 1},
                                                                        {{0, South}, 0},
                                                                        {{0, West}, -1},
                                                                        {{0, East}, 0},
                                                                        {{12, South}, -1},
                                                                        {{32, North}, 0},
                                                                        {{33, East}, 1},
                                                                        {{14, West}, 0}}));
    Item("Undo1")->trigger();
    EXPECT_EQ(doc.Rom->Data(), demo.Bytes);
    EXPECT_EQ(NeighbourAt(doc, North), QPoint(-1, -9));
}

TEST_F(PropertiesWindow, ADragTheGameCannotUseOrEscapedChangesNothing) {
    const TRomBuilder demo = BuiltDemo();
    f.Open(demo);
    form.ChooseTool(TToolKind::Connection);
    TEditorDocument& doc = form.Document();
    // Three cells east: Route 1's record back would be shifted by -2.
    f.Mouse.Press(box, Qt::LeftButton, {}, Canvas(5, 1));
    MoveWith(Canvas(8, 1), Qt::LeftButton);
    f.Mouse.Release(box, Qt::LeftButton, {}, Canvas(8, 1));
    EXPECT_TRUE(form.StatusText(1).contains("for a shift of -2"))
        << form.StatusText(1).toStdString();
    EXPECT_FALSE(doc.History.CanUndo());
    EXPECT_EQ(NeighbourAt(doc, North), QPoint(-1, -9));

    f.Mouse.Press(box, Qt::LeftButton, {}, Canvas(5, 1));
    MoveWith(Canvas(6, 1), Qt::LeftButton);
    EXPECT_EQ(NeighbourAt(doc, North), QPoint(0, -9));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(NeighbourAt(doc, North), QPoint(-1, -9));
    f.Mouse.Release(box, Qt::LeftButton, {}, Canvas(6, 1));
    EXPECT_FALSE(doc.History.CanUndo());
    EXPECT_EQ(doc.Rom->Data(), demo.Bytes);

    // Another button on a strip still opens the map beyond.
    QTest::mouseClick(box, Qt::RightButton, {}, Canvas(5, 1));
    EXPECT_EQ(doc.ShownMap, 12);
}

// The beta answers Ctrl+M as designed; its changes stay in memory, as its
// painting does, and Try Map shows what it is asked for.
TEST(PropertiesBeta, CtrlMChangesTheImageInMemoryOnly) {
    TFormFixture f{BetaEdition()};
    TMapEditorForm& form = *f.Form;
    form.show();
    const TRomBuilder demo = BuiltDemo();
    f.Open(demo);
    EXPECT_TRUE(form.MenuItem("TryMap1")->isEnabled());
    form.ChooseMap(0);
    f.Script->OnModal = [](QDialog& dialog) {
        auto* d = dynamic_cast<TMapPropertiesDialog*>(&dialog);
        ASSERT_NE(d, nullptr);
        d->BorderCombo->setCurrentIndex(d->BorderCombo->findData(0x03));
        d->accept();
    };
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(form.Document().MapHeader.BorderBlock, 0x03);
    EXPECT_NE(form.Document().Rom->Data(), demo.Bytes);
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), demo.Bytes);
}

} // namespace
