/*
 * Works out where a top-level window goes so that its whole frame, not just the client area, lies
 * within the screen's available area.
 */
#include "WindowPlacement.h"

#include <QStyle>
#include <QWidget>
#include <QWindow>

QRect FitWindow(const QRect& designedClient, const QMargins& frame, const QRect& available) {
    QRect outer = designedClient.marginsAdded(frame);
    outer.setWidth(std::min(outer.width(), available.width()));
    outer.setHeight(std::min(outer.height(), available.height()));
    // The size is already capped, so pulling the right edge in cannot push the left one out: with
    // available x from 0 to 1919, a 400 wide frame at 1800 moves to 1520.
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    if (outer.left() < available.left())
        outer.moveLeft(available.left());
    if (outer.top() < available.top())
        outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

QMargins ExpectedFrameMargins(const QWidget& window) {
    // The handle is null until the native window exists.
    if (const QWindow* shown = window.windowHandle(); shown && shown->isVisible())
        return shown->frameMargins();
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(border, title + border, border, border);
}
