#pragma once

#include "EditorDocument.h"

#include <QColor>
#include <QRect>

class QPainter;

// How the canvas is drawn: what the view asks for, not what the map holds.
struct TMapRenderOptions {
    bool Gridlines = false;
    uint8_t DrawnStrips = 0x0F; // connection flags whose strips are drawn
    QColor Face;                // cells without a picture are filled with it
    // Block pixels copied straight into a plain 32-bit raster target, line by
    // line, where drawImage would give the very same pixels; off, every
    // picture goes through the painter.
    bool DirectCopy = true;
};

// Paints the cells of the document's current map that meet clip (canvas
// pixels: 32 x 32 cells, the map inside a margin three cells deep) into any
// painter: the screen, a picture, a test image. Reads only.
void DrawMap(const TEditorDocument& document, QPainter& canvas, const QRect& clip,
             const TMapRenderOptions& options);

// The size of the whole canvas: (Width + 6) x (Height + 6) cells.
QSize CanvasSize(const TMapHeader& header);
