// What the window shows after the pointer's work is what a repaint of the
// whole window shows: every move, stroke, undo and scroll repaints all it
// changed, in device pixels. CTest runs these at device pixel ratios 1, 1.25,
// 1.5 and 2, where a line drawn on a rectangle's edge reaches outside it and
// a scroll moves the pixels shown by fractions of a device pixel.

#include "fixtures/MapFixtures.h"
#include "fixtures/ScreenShown.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(ShownPixels, MovesStrokesUndoAndScrollsLeaveNothingStale) {
    TFormFixture f(Full());
    f.Form->resize(983, 700);
    f.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.Form.get()));
    f.Open(ConnectedRom());
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    TMapEditorForm& form = *f.Form;
    QWidget* box = form.Controls().MapBox;
    QWindow* window = form.windowHandle();
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << zoom << ", device pixel ratio " << form.devicePixelRatioF());
        form.SetZoom(zoom);
        const auto at = [&](double col, double row) {
            return box->mapTo(&form, QPoint(int(zoom * 32 * col), int(zoom * 32 * row)));
        };
        // Each move painted before the next, as the window system delivers
        // them: repaints of many moves at once would merge into one.
        const auto move = [&](QPoint to) {
            QTest::mouseMove(window, to);
            QApplication::processEvents();
        };
        // The highlight across the margin, a strip and the map.
        for (int col = 0; col < 12; ++col)
            move(at(col + 0.2, 4.3));
        EXPECT_EQ(StaleArea(form), QRect()) << "after highlight moves";
        // A stroke over four cells, and its undo.
        form.SelectBlock(2);
        QTest::mousePress(window, Qt::LeftButton, {}, at(4.1, 5.1));
        for (int col = 4; col < 8; ++col)
            move(at(col + 0.6, 5.1));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(7.6, 5.1));
        EXPECT_EQ(StaleArea(form), QRect()) << "after a stroke";
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(StaleArea(form), QRect()) << "after its undo";
        // A selection, then another beside it: its outline moves.
        QTest::keyClick(box, Qt::Key_S);
        for (const double col : {4.5, 6.5}) {
            QTest::mousePress(window, Qt::LeftButton, {}, at(col, 4.5));
            move(at(col + 1, 5.5));
            QTest::mouseRelease(window, Qt::LeftButton, {}, at(col + 1, 5.5));
        }
        EXPECT_EQ(StaleArea(form), QRect()) << "after a second selection";
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_P);
        // Scrolled by numbers of pixels that fall between device pixels,
        // the highlight moved after each.
        QScrollArea* scroll = form.Controls().MapScrollBox;
        for (const int by : {7, 13, 20, 33}) {
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() + by);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + by);
            move(at(6.5, 6.5));
            move(at(7.5, 6.5));
            EXPECT_EQ(StaleArea(form), QRect()) << "after scrolling by " << by;
        }
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
    }
}

} // namespace
