#pragma once

#include "ZoomView.h"
#include "data/MapEdits.h"
#include "data/MapRenderer.h"

#include <QRgb>
#include <QWidget>

#include <functional>

// The tinting square over the map: ANDs the pixels beneath with its colour.
// A square of w x h fills w - 1 by h - 1 pixels from its top-left corner
// (canvas pixels at 1 x; each one Zoom x Zoom pixels on the screen).
struct THighlight {
    QRect Bounds;            // empty: hidden until the pointer is over the canvas
    QRgb Color = 0xFFFF8000; // orange (red 255, green 128, blue 0)
    QRect FilledArea(int zoom = 1) const {
        return QRect(Bounds.x() * zoom, Bounds.y() * zoom, (Bounds.width() - 1) * zoom,
                     (Bounds.height() - 1) * zoom);
    }
};

constexpr QRgb HighlightMargin = 0xFFFF8000; // 33023 ($0080FF): orange, margin and strips
constexpr QRgb HighlightMap = 0xFF00FF00;    // lime, map cells

// The map canvas (MapBox): draws the document's map through the renderer
// with the highlight over it, and hands its pointer events on in canvas
// pixels at 1 x, whatever the zoom: the window's pointer code never sees it.
// It changes nothing itself.
class TMapCanvas : public QWidget {
public:
    struct THandlers {
        std::function<void(int X, int Y, Qt::MouseButtons held)> Move;
        std::function<void(Qt::MouseButton button, int X, int Y)> Press;
        std::function<void()> Release;
        std::function<TMapRenderOptions()> Options; // asked at every paint
        // Ctrl + wheel: steps up (+) or down (-), at this point of the canvas
        // (screen pixels of the canvas); empty: the wheel only scrolls.
        std::function<void(int steps, QPoint at)> Zoom;
    };
    TMapCanvas(const TEditorDocument& document, THandlers handlers, QWidget* parent = nullptr);

    THighlight shpHighlight;
    // Only what the highlight leaves and what it covers is repainted.
    void MoveHighlight(const QRect& bounds, QRgb color);
    void HideHighlight();
    // Where canvas cell (col, row) lies on the screen at the zoom.
    QRect CellRect(int col, int row) const;
    // Cells of the map (not of the canvas: (0, 0) is the map's first cell).
    QRect MapCellsRect(const QRect& cells) const;

    // Each canvas pixel at 1 x is drawn zoom x zoom; the caller sizes the
    // canvas (CanvasSize) and the renderer draws at the options' zoom.
    void SetZoom(int zoom);
    int Zoom() const { return ZoomFactor; }

    // The selected map cells, outlined; empty: none.
    void SetSelection(const QRect& cells);
    const QRect& Selection() const { return SelectedCells; }
    // Blocks about to be pasted with their top-left at map cell at, drawn
    // over the map where they would land; null: none.
    void SetPastePreview(const TBlockRect* blocks, QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPoint CanvasPixel(const QMouseEvent* event) const;
    QRect PreviewCells() const; // map cells the paste preview covers on the map
    void UpdateOutline(const QRect& cells);
    void DrawPastePreview(QPainter& canvas, const QRect& clip);
    void DrawOutline(QPainter& canvas, const QRect& cells);

    const TEditorDocument& Document;
    THandlers Handlers;
    int ZoomFactor = 1;
    TWheelZoom Wheel;
    QRect SelectedCells;
    const TBlockRect* Paste = nullptr;
    QPoint PasteAt;
};
