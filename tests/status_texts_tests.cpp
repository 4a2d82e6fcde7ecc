// The window's texts describe what is there now: the status bar after a
// paste, on another tab and after a stroke, the map list while a map change
// asks its question, and no strip lit behind that question.

#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"
#include "ui/ToolManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ConnectedRom's map 0: 10 x 9, its north strip (map 1) over rows 0..2.
struct StatusTexts : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    QWidget* box = nullptr;

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        f.Open(ConnectedRom());
        ASSERT_TRUE(f.Script->Messages().isEmpty());
        QApplication::processEvents();
        box = form.Controls().MapBox;
    }
    static QPoint Cell(int c, int r) { return QPoint(32 * c + 10, 32 * r + 10); }
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), box->mapToGlobal(QPointF(p)), Qt::NoButton,
                         held, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    }
    QString BlockText(int x, int y) const {
        const int block = form.Document().MapBlocks[size_t(y * 10 + x)];
        return QStringLiteral("Block: $") +
               QStringLiteral("%1").arg(block, 2, 16, QLatin1Char('0')).toUpper();
    }
};

// The cell under the pointer is described as it is after the stroke painted
// it, not as it was; so is each cell a drag paints.
TEST_F(StatusTexts, AStrokeShowsTheBlockItPainted) {
    form.SelectBlock(7);
    Move(Cell(4, 4));
    ASSERT_NE(form.Document().MapBlocks[1 * 10 + 1], 7);
    QTest::mousePress(box, Qt::LeftButton, {}, Cell(4, 4));
    ASSERT_EQ(form.Document().MapBlocks[1 * 10 + 1], 7);
    EXPECT_TRUE(form.StatusText(0).contains("X: 1 Y: 1 Block: $07"))
        << form.StatusText(0).toStdString();
    Move(Cell(5, 4), Qt::LeftButton);
    EXPECT_TRUE(form.StatusText(0).contains("X: 2 Y: 1 Block: $07"))
        << form.StatusText(0).toStdString();
    QTest::mouseRelease(box, Qt::LeftButton, {}, Cell(5, 4));
    // Undone beneath the pointer: the text follows too.
    form.MenuItem("Undo1")->trigger();
    EXPECT_TRUE(form.StatusText(0).contains(BlockText(2, 1))) << form.StatusText(0).toStdString();
    EXPECT_FALSE(form.StatusText(0).contains("$07")) << form.StatusText(0).toStdString();
}

// What the Map tab's pointer said goes with the tab; back on the map, the
// next move says it again.
TEST_F(StatusTexts, AnotherTabClearsWhatTheMapSaid) {
    Move(Cell(5, 4));
    ASSERT_TRUE(form.StatusText(0).startsWith("X: 2 Y: 1"));
    for (QWidget* tab :
         {form.Controls().TabSheet2, form.Controls().TabSheet3, form.Controls().TabSheet4}) {
        form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet1);
        Move(Cell(5, 4));
        form.Controls().PageControl1->setCurrentWidget(tab);
        EXPECT_EQ(form.StatusText(0), "") << tab->objectName().toStdString();
    }
}

// "Copied ..." is about the copy; once the paste is placed it is gone, and
// so is the paste's own hint.
TEST_F(StatusTexts, APastePlacedLeavesNoCopyText) {
    form.MenuItem("SelectAll1")->trigger();
    form.MenuItem("Copy1")->trigger();
    const QString copied = form.StatusText(1);
    ASSERT_TRUE(copied.startsWith("Copied ")) << copied.toStdString();
    form.MenuItem("Paste1")->trigger();
    const QString hint = form.StatusText(1);
    EXPECT_NE(hint, copied);
    Move(Cell(3, 3));
    QTest::mouseClick(box, Qt::LeftButton, {}, Cell(3, 3));
    EXPECT_FALSE(form.Tools().IsPasting());
    EXPECT_NE(form.StatusText(1), copied);
    EXPECT_NE(form.StatusText(1), hint);
}

// While "Save changes?" is asked, the list still names the map shown and no
// strip is lit; the list names the new map only once it is loaded, and the
// old one again when the change is cancelled.
TEST_F(StatusTexts, TheQuestionSeesTheMapStillShown) {
    QComboBox* list = form.Controls().MapSelectCombo;
    for (TAnswer answer : {TAnswer::Cancel, TAnswer::No}) {
        SCOPED_TRACE(int(answer));
        form.ChooseMap(0);
        QTest::mouseClick(box, Qt::LeftButton, {}, Cell(4, 4)); // unsaved now
        ASSERT_TRUE(form.Document().MapDirty());
        Move(Cell(5, 1)); // over the north strip: lit
        ASSERT_EQ(form.Controls().MapBox->shpHighlight.Color, HighlightMargin);
        ASSERT_FALSE(form.Controls().MapBox->shpHighlight.Bounds.isEmpty());
        int listed = -2;
        QRect lit;
        f.Script->Answers = {answer};
        TDialogs dialogs = f.Script->Make();
        const auto ask = dialogs.Question;
        dialogs.Question = [&](QWidget* parent, const QString& text) {
            listed = list->currentIndex();
            lit = form.Controls().MapBox->shpHighlight.Bounds;
            return ask(parent, text);
        };
        form.SetDialogs(dialogs);
        QTest::mouseClick(box, Qt::LeftButton, {}, Cell(5, 1));
        EXPECT_EQ(listed, 0);
        EXPECT_TRUE(lit.isEmpty());
        const int shown = answer == TAnswer::Cancel ? 0 : 1;
        EXPECT_EQ(form.Document().ShownMap, shown);
        EXPECT_EQ(list->currentIndex(), shown);
        form.SetDialogs(f.Script->Make());
    }
}

} // namespace
