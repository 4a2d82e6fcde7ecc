#include "MapCanvas.h"

#include "Abort.h"
#include "MapEditor.h"

#include <QMouseEvent>

#include <cmath>

// The pixel under the pointer: positions are fractional at some scales, and
// (31.6, 31.6) lies on pixel (31, 31), not (32, 32).
static QPoint PixelAt(const QMouseEvent* event) {
    const QPointF p = event->position();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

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
    const QPoint p = PixelAt(event);
    Guarded([&] { Form.MapBoxMouseMove(p.x(), p.y(), event->buttons()); });
}

void TMapCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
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
    const int y = PixelAt(event).y();
    Guarded([&] { Form.BlockPaletteMouseMove(y); });
}

void TBlockPaletteBox::mousePressEvent(QMouseEvent* event) {
    const int y = PixelAt(event).y();
    // A press at the very edge can land a fraction below the last block.
    if (y < 0 || y >= height())
        return;
    Guarded([&] { Form.BlockPaletteMouseDown(y); });
}
