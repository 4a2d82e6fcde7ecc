#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>

// Installed as an event filter on a widget: counts its paint events and sums
// the area of every region it is asked to repaint.
struct TPaintCounter : QObject {
    int Paints = 0;
    long long Pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        ++Paints;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
            Pixels += (long long)r.width() * r.height();
        return false;
    }
};
