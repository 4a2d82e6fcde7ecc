#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

// A frame one pixel wide just inside r, filled rather than stroked. A pen's
// line is centred on the edge it is given: above a device pixel ratio of 1 a
// part of it falls outside r, where a repaint of r does not reach, and stays
// on the screen when the frame moves on.
inline void FillFrame(QPainter& painter, const QRect& r, const QColor& color) {
    if (r.isEmpty())
        return;
    painter.fillRect(r.left(), r.top(), r.width(), 1, color);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, color);
    painter.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, color);
    painter.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, color);
}
