#pragma once

#include <QPoint>
#include <QSize>

#include <functional>

class QScrollArea;
class QWheelEvent;
class QWidget;

// The zooms the map and the events page are shown at: 1 x to this.
constexpr int MaxZoom = 4;

// Ctrl + wheel as zoom steps: a notch (120 eighths of a degree) a step;
// fine-grained wheels and touchpads add up to notches.
class TWheelZoom {
public:
    // The steps a wheel event asks for, up (+) or down (-). A Ctrl + wheel
    // is taken (accepted), even when it makes less than a step; any other
    // wheel is left to the scroll area (ignored) and makes none.
    int Steps(QWheelEvent* event);
    // A canvas's wheel event: the steps handed to zoom with the pixel under
    // the pointer, once they make a whole one; without zoom, left to scroll.
    void Deliver(QWheelEvent* event, const std::function<void(int steps, QPoint at)>& zoom);

private:
    int Rest = 0;
};

// Gives the canvas in view its size at a new zoom, scrolling so that canvas
// point at (pixels at the old zoom) stays where it is in the view.
void ZoomAbout(QScrollArea& view, QWidget& canvas, QPoint at, int oldZoom, int newZoom,
               QSize newSize);

// The canvas point to zoom about from the keyboard: the pointer's when it is
// over the view, else the middle of the view.
QPoint ZoomAnchor(const QScrollArea& view, const QWidget& canvas);
