/*
 * Turns Ctrl + wheel movement into whole zoom steps and resizes a canvas about a point that stays
 * put in its scroll area.
 */
#include "ZoomView.h"

#include "Abort.h"

#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

int TWheelZoom::Steps(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return 0;
    }
    event->accept();
    Rest += event->angleDelta().y();
    // Division truncates toward zero, so the remainder keeps its sign: three deltas of 50 give one
    // step and leave 30.
    const int steps = Rest / 120;
    Rest -= steps * 120;
    return steps;
}

void TWheelZoom::Deliver(QWheelEvent* event,
                         const std::function<void(int steps, QPoint at)>& zoom) {
    // Comes before Steps, which would accept a Ctrl + wheel and change Rest.
    if (!zoom) {
        event->ignore();
        return;
    }
    const int steps = Steps(event);
    if (steps == 0)
        return;
    const QPoint at(int(std::floor(event->position().x())), int(std::floor(event->position().y())));
    Guarded([&] { zoom(steps, at); });
}

void ZoomAbout(QScrollArea& view, QWidget& canvas, QPoint at, int oldZoom, int newZoom,
               QSize newSize) {
    // Taken before the resize, which can move the canvas. With at.x 10, canvas x -5 and zoom 1 to
    // 2, scaled.x is 21 and the bar is set to 16.
    const QPoint inView = at + canvas.pos();
    // The middle of the pixel pointed at, at the new zoom.
    const QPoint scaled(int(std::floor((at.x() + 0.5) * newZoom / oldZoom)),
                        int(std::floor((at.y() + 0.5) * newZoom / oldZoom)));
    canvas.resize(newSize); // the scroll bars take the new range at once
    view.horizontalScrollBar()->setValue(scaled.x() - inView.x());
    view.verticalScrollBar()->setValue(scaled.y() - inView.y());
}

QPoint ZoomAnchor(const QScrollArea& view, const QWidget& canvas) {
    const QWidget* port = view.viewport();
    QPoint inView = port->mapFromGlobal(QCursor::pos());
    if (!port->rect().contains(inView))
        inView = port->rect().center();
    // Takes off the canvas offset that ZoomAbout adds back.
    return inView - canvas.pos();
}
