// The application's style defers the menu bar's overflow icon until it is
// drawn, and draws everything else as the style underneath does.

#include "ui/PageControl.h"
#include "ui/ProgramStyle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// Fusion, counting the standard icons asked of it.
struct TCountingFusion : QProxyStyle {
    TCountingFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    mutable int IconsMade = 0;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        ++IconsMade;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

QImage Pixels(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgramStyle, MenuBarIconIsMadeOnlyWhenDrawn) {
    // As the program sets it up: the application's style, which its widgets use.
    auto* owned = new TProgramStyle(QStringLiteral("Fusion"));
    QApplication::setStyle(owned); // the application owns it now
    TProgramStyle& style = *owned;
    auto* counting = new TCountingFusion;
    style.setBaseStyle(counting); // the program style owns it now
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"));
        ASSERT_EQ(window.menuBar()->style(), &style);
        EXPECT_EQ(counting->IconsMade, 0); // the menu bar asked, but nothing was made
    }

    const QIcon deferred = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_EQ(counting->IconsMade, 0);
    const QImage drawn = Pixels(deferred);
    EXPECT_EQ(counting->IconsMade, 1);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage real = Pixels(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    ASSERT_FALSE(real.isNull());
    EXPECT_EQ(drawn, real);
    EXPECT_FALSE(deferred.isNull());

    // Every other icon comes straight from the style underneath.
    EXPECT_EQ(Pixels(style.standardIcon(QStyle::SP_DialogOkButton)),
              Pixels(fusion->standardIcon(QStyle::SP_DialogOkButton)));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST(ProgramStyle, TabFrameStillDrawnFromItsSample) {
    TProgramStyle style(QStringLiteral("Fusion"));
    EXPECT_EQ(DrawingStyleName(&style), QStringLiteral("fusion"));
    TPageControl tabs;
    tabs.setStyle(&style);
    EXPECT_TRUE(tabs.DrawsFrameFromSample());
    TProgramStyle windows(QStringLiteral("Windows"));
    tabs.setStyle(&windows);
    EXPECT_FALSE(tabs.DrawsFrameFromSample());
}

} // namespace
