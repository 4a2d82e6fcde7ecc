#include "MapCanvas.h"

#include "Abort.h"
#include "MapEditor.h"

#include <QMouseEvent>

TMapCanvas::TMapCanvas(TMapEditorForm& form, QWidget* parent) : QWidget(parent), Form(form) {
    // The canvas paints every pixel it is asked for; no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::DragMoveCursor);
}

void TMapCanvas::paintEvent(QPaintEvent* event) {
    Guarded([&] { Form.MapBoxPaint(event); });
}

void TMapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Guarded([&] { Form.MapBoxMouseMove(p.x(), p.y()); });
}

void TMapCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Guarded([&] { Form.MapBoxMouseDown(event->button(), p.x(), p.y()); });
}

void TMapCanvas::mouseReleaseEvent(QMouseEvent*) {
    Guarded([&] { Form.MapBoxMouseUp(); });
}

TBlockPaletteBox::TBlockPaletteBox(TMapEditorForm& form, QWidget* parent)
    : QWidget(parent), Form(form) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TBlockPaletteBox::paintEvent(QPaintEvent* event) {
    Guarded([&] { Form.BlockPalettePaint(event); });
}

void TBlockPaletteBox::mouseMoveEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    Guarded([&] { Form.BlockPaletteMouseMove(y); });
}

void TBlockPaletteBox::mousePressEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    Guarded([&] { Form.BlockPaletteMouseDown(y); });
}
