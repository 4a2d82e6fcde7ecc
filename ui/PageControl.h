#pragma once

#include <QTabWidget>

// The window's tab widget. It draws the frame around its pages as the style
// does, but without the style's long vertical lines: Qt's raster engine hands
// every line of more than about a hundred pixels to its thread pool in
// pieces, so a plain frame costs thread wake-ups at every repaint (the first
// one starts the pool's threads). Where the frame can be drawn from a small
// sample of it (the Fusion style on a solid background, one device pixel a
// pixel), its edges are filled with their solid colours instead; otherwise
// the tab widget paints as it always does.
class TPageControl : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    // Whether the frame is drawn from the sample (for the tests).
    bool DrawsFrameFromSample() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
