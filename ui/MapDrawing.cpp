#include "MapCanvas.h"
#include "MapEditor.h"
#include "data/MapStrips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

// The one-pixel black outline along a rectangle's own outermost pixels.
static void DrawOutline(QPainter& canvas, const QRect& r) {
    const QColor black(Qt::black);
    canvas.fillRect(r.x(), r.y(), r.width(), 1, black);
    canvas.fillRect(r.x(), r.y() + r.height() - 1, r.width(), 1, black);
    canvas.fillRect(r.x(), r.y(), 1, r.height(), black);
    canvas.fillRect(r.x() + r.width() - 1, r.y(), 1, r.height(), black);
}

void TMapEditorForm::DrawMap(QPainter& canvas, const QRect& clip) {
    const int W = MapHeader.Width, H = MapHeader.Height;
    if (W * H == 0)
        return;
    const QColor face = palette().color(QPalette::Window);
    const bool grid = GridlinesOn();

    const int c0 = clip.left() / 32, r0 = clip.top() / 32;
    const int right = clip.left() + clip.width(), bottom = clip.top() + clip.height();
    const int cEnd = std::min(right / 32, W - 1), rEnd = std::min(bottom / 32, H - 1);
    if (c0 > cEnd + 6 || r0 > rEnd + 6)
        return;

    // Strips of the connected directions, in the order north, south, west, east.
    TStrip strips[DirectionCount];
    bool present[DirectionCount];
    for (int d = North; d <= East; ++d) {
        present[d] = MapHeader.HasConnection(d) && (Edition.DrawnStrips & DirectionFlag(d));
        if (present[d])
            strips[d] = StripOf(MapHeader, d, ConnectedHeaders[d]);
    }

    const QImage* border =
        BlockImages[MapHeader.BorderBlock].isNull() ? nullptr : &BlockImages[MapHeader.BorderBlock];
    // Cells never overlap, so the order of the visit shows nowhere; going row
    // by row writes the target line after line instead of striding down whole
    // columns of a large canvas.
    for (int r = r0; r <= rEnd + 6; ++r) {
        for (int c = c0; c <= cEnd + 6; ++c) {
            const QRect cell(32 * c, 32 * r, 32, 32);
            // Cells the visit reaches beyond the clip rectangle would not show.
            if (!cell.intersects(clip))
                continue;
            const bool margin = c < 3 || r < 3 || c > cEnd + 3 || r > rEnd + 3;
            if (margin) {
                // The border block, overlaid by the strips in the order north,
                // south, west, east: only the last image there shows.
                const QImage* shown = border;
                for (int d = North; d <= East; ++d) {
                    if (!present[d] || !strips[d].Contains(c, r))
                        continue;
                    const int b = StripBlock(strips[d], ConnectionBlocks[d], c, r);
                    if (b >= 0 && !BlockImages[b].isNull())
                        shown = &BlockImages[b];
                }
                if (shown)
                    canvas.drawImage(cell.topLeft(), *shown);
                else
                    canvas.fillRect(cell, face);
            } else {
                const int b = MapBlocks[size_t((r - 3) * W + (c - 3))];
                if (b <= BlockCount && !BlockImages[b].isNull()) {
                    canvas.drawImage(cell.topLeft(), BlockImages[b]);
                } else {
                    canvas.fillRect(cell, face);
                    DrawOutline(canvas, cell);
                }
            }
            if (grid)
                DrawOutline(canvas, cell);
        }
    }
}

void TMapEditorForm::MapBoxPaint(QPaintEvent* event) {
    QPainter canvas(MapBox);
    if (MapHeader.Width * MapHeader.Height == 0) {
        canvas.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    // The exposed region may be several rectangles (a highlight move leaves
    // one cell and covers another); each is drawn on its own.
    for (const QRect& clip : event->region()) {
        DrawMap(canvas, clip);
        // The highlight tints what lies beneath: each channel ANDed with its colour.
        const QRect tint = shpHighlight.FilledArea() & clip;
        if (!tint.isEmpty()) {
            canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            canvas.fillRect(tint, QColor::fromRgb(shpHighlight.Color));
            canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
}

QRect TMapEditorForm::VisibleCanvas() const {
    const QPoint origin(MapScrollBox->horizontalScrollBar()->value(),
                        MapScrollBox->verticalScrollBar()->value());
    return QRect(origin, MapScrollBox->viewport()->size()) & MapBox->rect();
}

void TMapEditorForm::RedrawMap() { MapBox->update(VisibleCanvas()); }

void TMapEditorForm::MoveHighlight(const QRect& bounds, QRgb color) {
    if (bounds == shpHighlight.Bounds && color == shpHighlight.Color)
        return;
    const QRect left = shpHighlight.FilledArea();
    shpHighlight.Bounds = bounds;
    shpHighlight.Color = color;
    // Only what the highlight leaves and what it covers is repainted.
    MapBox->update(left);
    MapBox->update(shpHighlight.FilledArea());
}

// Paints SelectedBlock into the map cell at once; only that cell is redrawn.
void TMapEditorForm::PaintCell(int col, int row) {
    MapBlocks[size_t((row - 3) * MapHeader.Width + (col - 3))] = uint8_t(SelectedBlock);
    MapBox->repaint(QRect(32 * col, 32 * row, 32, 32));
}
