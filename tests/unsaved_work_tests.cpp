// Nothing a user did is lost without a word, and the window always shows the
// state of the file: the question before unsaved work is closed or replaced,
// the title with its modified marker, the status after a save, a highlight
// only where the pointer is, and a painting stroke that ends when the user
// lets go, whatever window took the release.

#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/BlockEditor.h"
#include "ui/MapCanvas.h"
#include "ui/Program.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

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
    ~UnsavedWork() override {
        // QTest keeps the buttons it pressed; no test leaves one held.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (QTestPrivate::qtestMouseButtons & b)
                QTest::mouseRelease(form.Controls().MapBox, b);
    }
    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }
    static QPoint Cell(int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); }
    // Paints map block (x, y) with the selected block, press and release.
    void Paint(int x, int y) {
        QTest::mousePress(form.Controls().MapBox, Qt::LeftButton, {}, Cell(x, y));
        QTest::mouseRelease(form.Controls().MapBox, Qt::LeftButton, {}, Cell(x, y));
    }
    // A move as the window system reports it, with exactly these buttons held.
    void MoveWith(QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, form.Controls().MapBox->mapToGlobal(at), Qt::NoButton,
                         buttons, Qt::NoModifier);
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
            EXPECT_EQ(f.FileBytes(), choice == TSaveChoice::Save ? edited : original);
            if (choice == TSaveChoice::Cancel) {
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(form.Document().RomPath, f.RomFile);
                EXPECT_EQ(form.Document().MapBlocks[0], 1);
                EXPECT_TRUE(form.Document().MapDirty);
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
    EXPECT_FALSE(form.Document().MapDirty);
    EXPECT_TRUE(form.isWindowModified()); // the image differs from the file
    EXPECT_EQ(f.FileBytes(), StandardRom().Bytes);

    script.SaveChoices = {TSaveChoice::Save};
    Item("Exit1")->trigger();
    EXPECT_EQ(script.SaveQuestions.size(), 1);
    EXPECT_FALSE(form.isVisible());
    std::vector<uint8_t> expected = StandardRom().Bytes;
    expected[StandardMap0Data + 10 + 2] = 1;
    EXPECT_EQ(f.FileBytes(), expected);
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
    EXPECT_FALSE(form.Document().MapDirty);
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

// After every kind of map load no tint is left where the pointer is not.
TEST_F(UnsavedWork, NoHighlightOutlivesTheMapItWasOn) {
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

// A stroke ends when the user lets go, even when the release went to another
// window: at any map load, when a modal window opens, and at a move that
// comes without the left button. Nothing is painted after that.
TEST_F(UnsavedWork, StrokeEndsAtLoadsModalsAndMovesWithoutTheButton) {
    f.Open(ConnectedRom());
    form.SelectBlock(50); // no cell touched below holds it

    // Holding the left button, the other one on a strip opens Route 1's
    // neighbour after the question; the release went to the question box.
    QTest::mousePress(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));
    ASSERT_TRUE(form.Document().MapDirty);
    script.Answers = {TAnswer::No};
    QTest::mousePress(form.Controls().MapBox, Qt::RightButton, {}, QPoint(32 * 5 + 5, 32 * 1 + 5));
    ASSERT_EQ(form.Controls().MapSelectCombo->currentIndex(), 1);
    const std::vector<uint8_t> shown = form.Document().MapBlocks;
    for (int x = 0; x < 4; ++x)
        MoveWith(Cell(x, 1), Qt::LeftButton); // as if the button were still held
    EXPECT_EQ(form.Document().MapBlocks, shown);
    EXPECT_FALSE(form.Document().MapDirty);
    Item("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), ConnectedRom().Bytes);
    QTest::mouseRelease(form.Controls().MapBox, Qt::RightButton, {}, Cell(0, 0));
    QTest::mouseRelease(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));

    // F1 while painting: About takes the release.
    form.ChooseMap(0);
    form.SelectBlock(50);
    QTest::mousePress(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));
    ASSERT_EQ(form.Document().MapBlocks[0], 50);
    Item("About1")->trigger();
    EXPECT_EQ(script.Modals, 1);
    MoveWith(Cell(1, 0), Qt::LeftButton);
    EXPECT_EQ(form.Document().MapBlocks[1], ConnectedRom().Bytes[0x18100 + 1]);
    QTest::mouseRelease(form.Controls().MapBox, Qt::LeftButton, {}, Cell(0, 0));

    // A move without the button ends the stroke before it paints.
    QTest::mousePress(form.Controls().MapBox, Qt::LeftButton, {}, Cell(2, 0));
    ASSERT_EQ(form.Document().MapBlocks[2], 50);
    MoveWith(Cell(3, 0), Qt::NoButton);
    MoveWith(Cell(4, 0), Qt::LeftButton);
    EXPECT_EQ(form.Document().MapBlocks[3], ConnectedRom().Bytes[0x18100 + 3]);
    EXPECT_EQ(form.Document().MapBlocks[4], ConnectedRom().Bytes[0x18100 + 4]);
}

// A map load that asks nothing (the beta never asks) ends the stroke too.
TEST(UnsavedWorkBeta, StrokeEndsAtAMapLoad) {
    TFormFixture f(BetaEdition());
    TMapEditorForm& form = *f.Form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    f.Open(StandardRom());
    form.ChooseMap(0);
    form.SelectBlock(200);
    QTest::mousePress(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 3 + 5, 32 * 3 + 5));
    ASSERT_EQ(form.Document().MapBlocks[0], 200);
    form.ChooseMap(1); // chosen with the keyboard while the button is held
    QTest::mouseMove(form.Controls().MapBox, QPoint(32 * 4 + 5, 32 * 3 + 5));
    EXPECT_EQ(form.Document().MapBlocks, std::vector<uint8_t>(12, 7));
    QTest::mouseRelease(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 4 + 5, 32 * 3 + 5));
}

// A press whose fractional position rounds to the edge of the block editor's
// edit box names the cell under it or nothing: never a byte past the 16.
TEST_F(UnsavedWork, BlockEditorPressesStayInsideTheBlock) {
    f.Open(StandardRom());
    const QPointF presses[] = {{31.6, 31.6}, {32.4, 3.0}, {3.0, 32.2}, {-0.4, 5.0}};
    script.OnModal = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<TBlockEditorForm&>(dialog);
        form.SetHoverCell(0x2C);
        for (const QPointF& at : presses) {
            QMouseEvent press(QEvent::MouseButtonPress, at,
                              editor.BlockEditBox->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor.BlockEditBox, &press);
        }
        std::array<uint8_t, 16> expected{};
        expected.fill(0); // block 0 of StandardRom uses tile 0 throughout
        expected[15] = 0x2C; // (31.6, 31.6) lies on pixel (31, 31): the last cell
        EXPECT_EQ(editor.BlockData, expected);
    };
    Item("BlockEditor1")->trigger();
    EXPECT_EQ(script.Modals, 1);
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

// The first window lies wholly inside the screen's available area, whatever
// its size (this test also runs on a 1366 x 768 screen at a device pixel
// ratio of 2), and its minimum keeps the map tab usable.
TEST(WindowPlacement, FirstWindowFitsTheScreen) {
    TFormFixture f(Full());
    TMapEditorForm& form = *f.Form;
    const QRect available = form.screen()->availableGeometry();
    const QMargins frame = ExpectedFrameMargins(form);
    const QRect outer = QRect(form.pos(), form.size()).marginsAdded(
        QMargins(0, 0, frame.left() + frame.right(), frame.top() + frame.bottom()));
    EXPECT_TRUE(available.contains(outer)) << available.width() << "x" << available.height();
    EXPECT_LE(form.minimumWidth(), form.width());
    EXPECT_GE(form.minimumWidth(), std::min(MinimumWindowSize.width(), form.width()));
    form.resize(form.minimumSize());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    f.Open(StandardRom());
    QApplication::processEvents();
    EXPECT_TRUE(form.Controls().BlockPaletteScrollBox->isVisible());
    EXPECT_GE(form.Controls().BlockPaletteScrollBox->width(), 49);
    EXPECT_TRUE(form.statusBar()->isVisible());
    EXPECT_GE(form.Controls().MapScrollBox->viewport()->width(), 64);
}

TEST(WindowPlacement, FitShrinksAndMovesOnlyWhatDoesNotFit) {
    const QMargins frame(4, 24, 4, 4);
    const struct {
        QRect designed, available, fitted;
    } cases[] = {
        // fits as designed
        {{197, 146, 983, 682}, {0, 0, 1920, 1040}, {197, 146, 983, 682}},
        // a 1366 x 768 screen with a panel: moved up
        {{197, 146, 983, 682}, {0, 0, 1366, 740}, {197, 54, 983, 682}},
        // a screen just too low: shrunk in height and moved to its top
        {{197, 146, 983, 682}, {0, 0, 1366, 700}, {197, 24, 983, 672}},
        // a device pixel ratio of 2 on the same screen: 683 x 370 logical
        {{197, 146, 983, 682}, {0, 0, 683, 370}, {4, 24, 675, 342}},
        // a second screen to the right
        {{197, 146, 983, 682}, {1920, 0, 1280, 1024}, {1924, 146, 983, 682}},
    };
    for (const auto& c : cases) {
        const QRect fitted = FitWindow(c.designed, frame, c.available);
        EXPECT_EQ(fitted, c.fitted) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(frame)));
    }
}

} // namespace
