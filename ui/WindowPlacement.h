#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Below this the map, the palette column, the status bar and the pages'
// controls (which scroll) stop being usable.
constexpr QSize MinimumWindowSize(480, 360);

// The client area of a top-level window: the designed one when its frame fits
// the screen's available area, otherwise shrunk to fit and moved inside it.
QRect FitWindow(const QRect& designedClient, const QMargins& frame, const QRect& available);

// The window system's frame around a top-level widget as far as it is known
// before the window is shown: the real margins once it has been, otherwise a
// title bar and borders as the style draws them.
QMargins ExpectedFrameMargins(const QWidget& window);
