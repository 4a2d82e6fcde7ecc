// The full editor's map list: the find box that lists the names containing
// what is typed and loads the chosen map, the wheel that changes the map only
// while the list has the focus, and the map numbers shown; the beta's list as
// it always was.

#include "testkit/FormFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One notch of the wheel turned towards the user, over the middle of widget.
void TurnWheel(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent notch(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &notch);
}

struct MapFinder : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    QComboBox* list = form.Controls().MapSelectCombo;
    QLineEdit* box = form.findChild<QLineEdit*>(QStringLiteral("MapFindBox"));

    void SetUp() override {
        ASSERT_NE(box, nullptr);
        // Every directory entry but map 1's leads to map 0's header: any map loads.
        f.Open(StandardRom());
        ASSERT_EQ(form.Document().ShownMap, 0);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QAbstractItemView* Rows() const { return box->completer()->popup(); }
    void Type(const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
        Settle();
    }
    // Keys go to the list of rows while it is open, as the user's would.
    void Press(Qt::Key key) {
        QTest::keyClick(Rows()->isVisible() ? static_cast<QWidget*>(Rows()) : box, key);
        Settle();
    }
    // The choice is made once the key or click is handled. The offscreen
    // platform makes a list of rows, once shown, the active window; a desktop
    // leaves the window active, and so must the test for its shortcuts.
    void Settle() {
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != &form) {
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }
    }
    // The map numbers of the rows the completer lists now.
    std::vector<int> Listed() const {
        const QAbstractItemModel* rows = box->completer()->completionModel();
        std::vector<int> maps;
        for (int row = 0; row < rows->rowCount(); ++row)
            maps.push_back(rows->index(row, 0).data(Qt::UserRole).toInt());
        return maps;
    }
};

TEST_F(MapFinder, TypingListsExactlyTheNamesContainingTheTextInAnyCase) {
    const struct {
        const char* typed;
        std::vector<int> maps;
    } cases[] = {
        {"s.s. ANNE (1", {95, 104}},
        {"pEWTER city HOUSE", {55, 57}},
        {"POK\u00c9MON CENTER", {41, 58, 64, 68, 81, 89}}, // "Pokémon" in capitals
        {"tunnel (", {82, 232}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box->clear();
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(Listed(), c.maps);
        EXPECT_TRUE(Rows()->isVisible());
    }
    // A row shows the map number before the name.
    box->clear();
    Type(QStringLiteral("oute 1"));
    EXPECT_EQ(Rows()->model()->index(0, 0).data().toString(), "$0C  Route 1");
}

TEST_F(MapFinder, ChoosingARowLoadsItsOwnMapEvenWhereNamesRepeat) {
    // "Pewter City House" is map 55 and map 57.
    Type(QStringLiteral("pewter city house"));
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(box->text(), "Pewter City House");
    Press(Qt::Key_Return);
    EXPECT_EQ(form.Document().ShownMap, 57);
    EXPECT_EQ(list->currentIndex(), 57);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(script.Messages().isEmpty());

    // A click on a row chooses it as well, in a second search once the box
    // has given the focus away.
    Type(QStringLiteral("Mt. Moon"));
    ASSERT_EQ(Listed(), (std::vector<int>{59, 60, 61, 68}));
    const QRect third = Rows()->visualRect(Rows()->model()->index(2, 0));
    QTest::mouseMove(Rows()->viewport(), third.center()); // the pointer is over the rows
    QTest::mouseClick(Rows()->viewport(), Qt::LeftButton, {}, third.center());
    Settle();
    EXPECT_EQ(form.Document().ShownMap, 61);
    EXPECT_EQ(list->currentIndex(), 61);
}

TEST_F(MapFinder, EnterTakesTheNameTypedElseTheFirstNameContainingIt) {
    const struct {
        const char* typed;
        int map;
    } cases[] = {
        {"pewter city house", 55}, // the first of two
        {"viridian forest", 51},   // the whole name, though two names before it contain it
        {"ROUTE 2 g", 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(QString::fromUtf8(c.typed));
        ASSERT_TRUE(Rows()->isVisible());
        Press(Qt::Key_Return); // with the rows open, none picked
        EXPECT_EQ(form.Document().ShownMap, c.map);
        EXPECT_EQ(list->currentIndex(), c.map);
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(Rows()->isVisible());
    }
}

TEST_F(MapFinder, EnterWithoutAMatchChangesNothing) {
    for (const char* typed : {"zz", "   "}) {
        SCOPED_TRACE(typed);
        box->clear();
        Type(QString::fromLatin1(typed));
        Press(Qt::Key_Return);
        EXPECT_EQ(form.Document().ShownMap, 0);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(script.Questions.isEmpty());
    }
}

TEST_F(MapFinder, UnsavedEditsAreAskedAboutAndCancelKeepsTheShownMap) {
    SetCells(form, {{0, 99}});
    script.Answers = {TAnswer::Cancel};
    Type(QStringLiteral("route 1"));
    Press(Qt::Key_Return);
    EXPECT_EQ(script.Questions, QStringList{"Save changes?"});
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(form.Document().MapBlocks[0], 99);
    EXPECT_TRUE(form.Document().MapDirty());

    script.Answers = {TAnswer::No};
    Type(QStringLiteral("route 1"));
    Press(Qt::Key_Return);
    EXPECT_EQ(script.Questions.size(), 2);
    EXPECT_EQ(form.Document().ShownMap, 12);
}

TEST_F(MapFinder, CtrlFReachesTheBoxAndTheFocusGoesBackAfterwards) {
    list->setFocus();
    box->setText(QStringLiteral("earlier"));
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "earlier"); // typing replaces it
    QTest::keyClicks(box, QStringLiteral("gym"));
    Settle();
    EXPECT_EQ(box->text(), "gym");
    Press(Qt::Key_Return);
    EXPECT_EQ(form.Document().ShownMap, 45); // Viridian Gym
    EXPECT_TRUE(list->hasFocus());

    // Escape closes the rows, then empties the box and leaves it.
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_F));
    QTest::keyClicks(box, QStringLiteral("lab"));
    Settle();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Rows()->isVisible());
    EXPECT_EQ(box->text(), "lab");
    Press(Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(form.Document().ShownMap, 45);
}

// Ctrl+Z undoes the editor's last edit wherever the focus is in the window:
// after a map was chosen through the find box, and in the box itself.
TEST_F(MapFinder, UndoWorksAfterTheFindBoxAndInIt) {
    QWidget* canvas = form.Controls().MapBox;
    const uint8_t before = form.Document().MapBlocks[0];
    form.SelectBlock(before == 50 ? 51 : 50);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(32 * 3 + 10, 32 * 3 + 10));
    ASSERT_NE(form.Document().MapBlocks[0], before);
    script.Answers = {TAnswer::Yes};
    Type(QStringLiteral("route 1"));
    Press(Qt::Key_Return);
    ASSERT_EQ(form.Document().ShownMap, 12);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(&form), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Document().ShownMap, 0); // undoing map 0's edit shows map 0 again
    EXPECT_EQ(form.Document().MapBlocks[0], before);

    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo
    ASSERT_NE(form.Document().MapBlocks[0], before);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("gym"));
    Settle();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Document().MapBlocks[0], before);
    EXPECT_EQ(box->text(), "gym"); // the box keeps what was typed
}

TEST_F(MapFinder, TheWheelChangesTheMapOnlyWhileTheListHasTheFocus) {
    // Qt's usual policy for a combo box would give it the focus on the first notch.
    EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
    box->setFocus();
    TurnWheel(list);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(form.Document().ShownMap, 0);

    list->setFocus();
    TurnWheel(list);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(form.Document().ShownMap, 1);
}

TEST_F(MapFinder, EntriesTellTheirMapNumbers) {
    const struct {
        int map;
        const char* tip;
    } cases[] = {{0, "$00"}, {12, "$0C"}, {175, "$AF"}, {254, "$FE"}};
    for (const auto& c : cases)
        EXPECT_EQ(list->itemData(c.map, Qt::ToolTipRole).toString(), c.tip) << c.map;
}

// Right of the list, clear of it, inside the panel, at the designed width
// and at the narrowest the window allows.
TEST_F(MapFinder, TheBoxFitsBesideTheList) {
    form.setMinimumSize(0, 0);
    for (const int width : {form.Edition.ClientSize.width(), 480}) {
        SCOPED_TRACE(width);
        form.resize(width, form.Edition.ClientSize.height() + form.menuBar()->height());
        QCoreApplication::processEvents();
        const QWidget* panel = form.Controls().MapSelectPanel;
        ASSERT_EQ(panel->width(), width);
        const QRect place = box->geometry();
        EXPECT_GT(place.left(), list->geometry().right());
        EXPECT_LE(place.right(), panel->width() - 1);
        EXPECT_GE(place.width(), 100);
        EXPECT_EQ(place.top(), list->y());
        EXPECT_EQ(place.height(), list->height());
    }
}

// At a small window by the screen's right edge the rows still show whole
// names, and stay on the screen.
TEST_F(MapFinder, TheRowsShowWholeNamesOnTheScreen) {
    form.setMinimumSize(0, 0);
    form.resize(480, form.height());
    const QRect screen = form.screen()->availableGeometry();
    form.move(screen.right() + 1 - form.frameGeometry().width(), 0);
    QCoreApplication::processEvents();
    Type(QStringLiteral("(copy)")); // among the longest names
    ASSERT_TRUE(Rows()->isVisible());
    EXPECT_TRUE(screen.contains(Rows()->geometry())) << Rows()->geometry().x();
    const QFontMetrics metrics(Rows()->font());
    const QAbstractItemModel* rows = Rows()->model();
    ASSERT_GT(rows->rowCount(), 3);
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QString shown = rows->index(row, 0).data().toString();
        EXPECT_LT(metrics.horizontalAdvance(shown), Rows()->viewport()->width())
            << shown.toStdString();
    }
}

TEST(BetaMapList, StaysAsItWas) {
    TFormFixture f{BetaEdition()};
    TMapEditorForm& form = *f.Form;
    QComboBox* list = form.Controls().MapSelectCombo;
    EXPECT_TRUE(form.Controls().MapSelectPanel->findChildren<QLineEdit*>().isEmpty());
    EXPECT_FALSE(list->itemData(12, Qt::ToolTipRole).isValid());

    // A wheel notch over the unfocused list does what it does to a plain combo box.
    QComboBox plain;
    plain.addItems({QStringLiteral("a"), QStringLiteral("b")});
    plain.setCurrentIndex(0);
    TurnWheel(&plain);
    EXPECT_EQ(list->focusPolicy(), plain.focusPolicy());
    f.Open(StandardRom());
    form.ChooseMap(0);
    form.show();
    ASSERT_FALSE(list->hasFocus());
    TurnWheel(list);
    EXPECT_EQ(list->currentIndex(), plain.currentIndex());
    EXPECT_EQ(form.Document().ShownMap, plain.currentIndex());
}

} // namespace
