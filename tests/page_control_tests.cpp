// The window's tab widget draws its frame from a small sample of the style's
// frame; what shows must be what the style itself draws, pixel for pixel.

#include "ui/PageControl.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A tab widget of the given kind with two pages, inside a window, rendered
// with the window's background.
template <class TTabs>
QImage Rendered(QSize size, QTabWidget::TabPosition position, bool* fromSample = nullptr) {
    QWidget window;
    window.resize(size + QSize(20, 20));
    auto* tabs = new TTabs(&window);
    tabs->setTabPosition(position);
    tabs->addTab(new QLabel(QStringLiteral("Map")), QStringLiteral("Map"));
    tabs->addTab(new QWidget, QStringLiteral("Wild Pok\u00e9mon"));
    tabs->setGeometry(QRect(QPoint(10, 10), size));
    if constexpr (std::is_same_v<TTabs, TPageControl>)
        if (fromSample)
            *fromSample = tabs->DrawsFrameFromSample();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PageControl, FrameLooksAsTheStyleDrawsIt) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_NE(fusion, nullptr);
    QApplication::setStyle(fusion); // the application owns it now
    const struct {
        QSize Size;
        QTabWidget::TabPosition Position;
    } cases[] = {{{983, 560}, QTabWidget::North},
                 {{300, 200}, QTabWidget::South},
                 {{260, 240}, QTabWidget::West},
                 {{250, 130}, QTabWidget::East},
                 {{120, 60}, QTabWidget::North}};
    for (const auto& c : cases) {
        bool fromSample = false;
        const QImage mine = Rendered<TPageControl>(c.Size, c.Position, &fromSample);
        EXPECT_TRUE(fromSample);
        EXPECT_EQ(mine, Rendered<QTabWidget>(c.Size, c.Position))
            << c.Size.width() << "x" << c.Size.height() << " tabs at " << int(c.Position);
    }
}

TEST(PageControl, OtherStylesAndTinyPanesAreLeftToTheStyle) {
    // A pane too small for the sample falls back to the style's own drawing.
    EXPECT_EQ(Rendered<TPageControl>({60, 30}, QTabWidget::North),
              Rendered<QTabWidget>({60, 30}, QTabWidget::North));
    QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
    ASSERT_NE(windows, nullptr);
    QApplication::setStyle(windows);
    bool fromSample = true;
    const QImage mine = Rendered<TPageControl>({300, 200}, QTabWidget::North, &fromSample);
    EXPECT_FALSE(fromSample);
    EXPECT_EQ(mine, Rendered<QTabWidget>({300, 200}, QTabWidget::North));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
