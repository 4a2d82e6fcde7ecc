#include "MapCanvas.h"

#include "Abort.h"
#include "FillFrame.h"
#include "PixelAt.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Floor division: pixels left of or above the canvas (a drag held beyond
// its edge) belong to negative cells, as they do at 1 x.
int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The two-pixel ring a selection's outline paints, inside rect.
QRegion Ring(const QRect& rect) {
    if (rect.width() <= 4 || rect.height() <= 4)
        return QRegion(rect);
    return QRegion(rect) - QRegion(rect.adjusted(2, 2, -2, -2));
}

} // namespace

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
    for (const QRect& clip : region) {
        DrawMap(Document, canvas, clip, options);
        if (Paste)
            DrawPastePreview(canvas, clip);
    }
    // The highlight tints what lies beneath: each channel ANDed with its colour.
    // The tint goes in bands of at most 64 lines: Qt shares a taller fill out
    // among its painting threads, whose waking costs more than a cell's fill.
    canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const QColor color = QColor::fromRgb(shpHighlight.Color);
    for (const QRect& clip : region) {
        const QRect tint = shpHighlight.FilledArea(ZoomFactor) & clip;
        for (int y = tint.top(); y <= tint.bottom(); y += 64)
            canvas.fillRect(tint.left(), y, tint.width(), std::min(64, tint.bottom() + 1 - y),
                            color);
    }
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.setClipRegion(region);
    if (Paste)
        DrawOutline(canvas, PreviewCells());
    else if (!SelectedCells.isEmpty())
        DrawOutline(canvas, SelectedCells);
}

// The pasted blocks that land on the map, each as its picture at the zoom
// (every pixel repeated, no smoothing); what falls beyond the map is not
// drawn, as it will not be written.
void TMapCanvas::DrawPastePreview(QPainter& canvas, const QRect& clip) {
    const QRect cells = PreviewCells();
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const QRect target = CellRect(x + 3, y + 3);
            if (!target.intersects(clip))
                continue;
            const int i = (y - PasteAt.y()) * Paste->Width + (x - PasteAt.x());
            const QImage& picture = Document.BlockImages[Paste->Blocks[size_t(i)]];
            if (picture.isNull())
                canvas.fillRect(target, Qt::black);
            else
                canvas.drawImage(target, picture);
        }
}

// Two lines, white outside and black inside, so that the outline shows over
// any block.
void TMapCanvas::DrawOutline(QPainter& canvas, const QRect& cells) {
    if (cells.isEmpty())
        return;
    const QRect r = MapCellsRect(cells);
    FillFrame(canvas, r, Qt::white);
    FillFrame(canvas, r.adjusted(1, 1, -1, -1), Qt::black);
}

QRect TMapCanvas::CellRect(int col, int row) const {
    const int side = CellSide(ZoomFactor);
    return QRect(side * col, side * row, side, side);
}

QRect TMapCanvas::MapCellsRect(const QRect& cells) const {
    return QRect(CellRect(cells.left() + 3, cells.top() + 3).topLeft(),
                 CellRect(cells.right() + 3, cells.bottom() + 3).bottomRight());
}

QRect TMapCanvas::PreviewCells() const {
    if (!Paste)
        return QRect();
    return QRect(PasteAt, QSize(Paste->Width, Paste->Height)) &
           QRect(0, 0, Document.MapHeader.Width, Document.MapHeader.Height);
}

void TMapCanvas::UpdateOutline(const QRect& cells) {
    if (!cells.isEmpty())
        update(Ring(MapCellsRect(cells)));
}

void TMapCanvas::SetSelection(const QRect& cells) {
    if (cells == SelectedCells)
        return;
    UpdateOutline(SelectedCells);
    SelectedCells = cells;
    UpdateOutline(SelectedCells);
}

void TMapCanvas::SetPastePreview(const TBlockRect* blocks, QPoint at) {
    if (blocks == Paste && at == PasteAt)
        return;
    if (Paste)
        update(MapCellsRect(PreviewCells()));
    else
        UpdateOutline(SelectedCells); // the selection's outline gives way to the preview's
    Paste = blocks && !blocks->IsEmpty() ? blocks : nullptr;
    PasteAt = at;
    if (Paste)
        update(MapCellsRect(PreviewCells()));
    else
        UpdateOutline(SelectedCells);
}

void TMapCanvas::SetZoom(int zoom) {
    zoom = std::clamp(zoom, 1, 4);
    if (zoom == ZoomFactor)
        return;
    ZoomFactor = zoom;
    update();
}

void TMapCanvas::MoveHighlight(const QRect& bounds, QRgb color) {
    if (bounds == shpHighlight.Bounds && color == shpHighlight.Color)
        return;
    const QRect left = shpHighlight.FilledArea(ZoomFactor);
    shpHighlight.Bounds = bounds;
    shpHighlight.Color = color;
    update(left);
    update(shpHighlight.FilledArea(ZoomFactor));
}

void TMapCanvas::HideHighlight() {
    update(shpHighlight.FilledArea(ZoomFactor));
    shpHighlight.Bounds = QRect();
}

QPoint TMapCanvas::CanvasPixel(const QMouseEvent* event) const {
    const QPoint p = PixelAt(event);
    return QPoint(FloorDiv(p.x(), ZoomFactor), FloorDiv(p.y(), ZoomFactor));
}

void TMapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = CanvasPixel(event);
    const Qt::MouseButtons held = event->buttons();
    Guarded([&] { Handlers.Move(p.x(), p.y(), held); });
}

void TMapCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = CanvasPixel(event);
    const Qt::MouseButton button = event->button();
    Guarded([&] { Handlers.Press(button, p.x(), p.y()); });
}

void TMapCanvas::mouseReleaseEvent(QMouseEvent*) {
    Guarded([&] { Handlers.Release(); });
}

// Ctrl + wheel zooms; without Ctrl the scroll area scrolls.
void TMapCanvas::wheelEvent(QWheelEvent* event) { Wheel.Deliver(event, Handlers.Zoom); }
