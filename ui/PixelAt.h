#pragma once

#include <QMouseEvent>

#include <cmath>

// The pixel under the pointer: positions are fractional at some scales, and
// (31.6, 31.6) lies on pixel (31, 31), not (32, 32).
inline QPoint PixelAt(const QMouseEvent* event) {
    const QPointF p = event->position();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}
