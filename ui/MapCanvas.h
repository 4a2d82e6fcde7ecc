#pragma once

#include "data/MapRenderer.h"

#include <QRgb>
#include <QWidget>

#include <functional>

// The tinting square over the map: ANDs the pixels beneath with its colour.
// A square of w x h fills w - 1 by h - 1 pixels from its top-left corner.
struct THighlight {
    QRect Bounds; // canvas coordinates; empty: hidden until the pointer is over the canvas
    QRgb Color = 0xFFFF8000; // orange (red 255, green 128, blue 0)
    QRect FilledArea() const {
        return QRect(Bounds.x(), Bounds.y(), Bounds.width() - 1, Bounds.height() - 1);
    }
};

constexpr QRgb HighlightMargin = 0xFFFF8000; // 33023 ($0080FF): orange, margin and strips
constexpr QRgb HighlightMap = 0xFF00FF00;    // lime, map cells

// The map canvas (MapBox): draws the document's map through the renderer
// with the highlight over it, and hands its pointer events on in canvas
// pixels. It changes nothing itself.
class TMapCanvas : public QWidget {
public:
    struct THandlers {
        std::function<void(int X, int Y, Qt::MouseButtons held)> Move;
        std::function<void(Qt::MouseButton button, int X, int Y)> Press;
        std::function<void()> Release;
        std::function<TMapRenderOptions()> Options; // asked at every paint
    };
    TMapCanvas(const TEditorDocument& document, THandlers handlers, QWidget* parent = nullptr);

    THighlight shpHighlight;
    // Only what the highlight leaves and what it covers is repainted.
    void MoveHighlight(const QRect& bounds, QRgb color);
    void HideHighlight();
    // Draws cell (col, row) at once; a stroke asks for no wider repaint.
    void RepaintCell(int col, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TEditorDocument& Document;
    THandlers Handlers;
};
