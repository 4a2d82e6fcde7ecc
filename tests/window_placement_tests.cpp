// Where the first window opens, and how small it may become.

#include "testkit/FormFixture.h"
#include "ui/WindowPlacement.h"

#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first window lies wholly inside the screen's available area, whatever
// its size (this test also runs on a 1366 x 768 screen at a device pixel
// ratio of 2), and its minimum keeps the map tab usable.
TEST(WindowPlacement, FirstWindowFitsTheScreen) {
    TFormFixture f(Full());
    TMapEditorForm& form = *f.Form;
    const QRect available = form.screen()->availableGeometry();
    const QMargins frame = ExpectedFrameMargins(form);
    const QRect outer = QRect(form.pos(), form.size())
                            .marginsAdded(QMargins(0, 0, frame.left() + frame.right(),
                                                   frame.top() + frame.bottom()));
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
