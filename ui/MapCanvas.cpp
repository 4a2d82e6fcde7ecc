#include "MapCanvas.h"

#include "Abort.h"
#include "PixelAt.h"

#include <QPaintEvent>
#include <QPainter>

TMapCanvas::TMapCanvas(const TEditorDocument& document, THandlers handlers, QWidget* parent)
    : QWidget(parent), Document(document), Handlers(std::move(handlers)) {
    // The canvas paints every pixel it is asked for; no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::DragMoveCursor);
}

void TMapCanvas::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    const TMapRenderOptions options = Handlers.Options();
    const TMapHeader& header = Document.MapHeader;
    if (header.Width * header.Height == 0) {
        canvas.fillRect(event->rect(), options.Face);
        return;
    }
    // The exposed region may be several rectangles (a highlight move leaves
    // one cell and covers another); each is drawn on its own. A cell can reach
    // into several of them, so the tint comes once all are drawn.
    const QRegion region = event->region();
    for (const QRect& clip : region)
        DrawMap(Document, canvas, clip, options);
    // The highlight tints what lies beneath: each channel ANDed with its colour.
    canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const QRect& clip : region) {
        const QRect tint = shpHighlight.FilledArea() & clip;
        if (!tint.isEmpty())
            canvas.fillRect(tint, QColor::fromRgb(shpHighlight.Color));
    }
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TMapCanvas::MoveHighlight(const QRect& bounds, QRgb color) {
    if (bounds == shpHighlight.Bounds && color == shpHighlight.Color)
        return;
    const QRect left = shpHighlight.FilledArea();
    shpHighlight.Bounds = bounds;
    shpHighlight.Color = color;
    update(left);
    update(shpHighlight.FilledArea());
}

void TMapCanvas::HideHighlight() {
    update(shpHighlight.FilledArea());
    shpHighlight.Bounds = QRect();
}

void TMapCanvas::RepaintCell(int col, int row) { repaint(QRect(32 * col, 32 * row, 32, 32)); }

void TMapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
    const Qt::MouseButtons held = event->buttons();
    Guarded([&] { Handlers.Move(p.x(), p.y(), held); });
}

void TMapCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
    const Qt::MouseButton button = event->button();
    Guarded([&] { Handlers.Press(button, p.x(), p.y()); });
}

void TMapCanvas::mouseReleaseEvent(QMouseEvent*) {
    Guarded([&] { Handlers.Release(); });
}
