#pragma once

#include "EditorDocument.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <array>
#include <bitset>
#include <cstdint>

class QPainter;
class TScaledBlocks;

// How the canvas is drawn: what the view asks for, not what the map holds.
struct TMapRenderOptions {
    bool Gridlines = false;
    uint8_t DrawnStrips = 0x0F; // connection flags whose strips are drawn
    QColor Face;                // cells without a picture are filled with it
    // Block pixels copied straight into a plain 32-bit raster target, line by
    // line, where drawImage would give the very same pixels; off, every
    // picture goes through the painter.
    bool DirectCopy = true;
    // 1, 2, 3 or 4 (others are taken as the nearest): each cell is drawn
    // 32 Zoom x 32 Zoom pixels, every pixel of its picture repeated Zoom times
    // across and down. Gridlines stay one pixel wide.
    int Zoom = 1;
    // The three cells of margin drawn a quarter darker, so that the map's
    // edge shows where the border and the strips begin.
    bool DimMargin = false;
    // The caller's store of the block pictures made for a zoom or the
    // dimmed margin, kept from one drawing to the next; none: they are made
    // for this drawing alone. At 1 x without DimMargin it is not used.
    TScaledBlocks* Prepared = nullptr;
    // At 1 x without DimMargin: pictures drawn in place of the document's
    // BlockImages, block for block (the pictures for files draw their
    // colours' indexes this way).
    const std::array<QImage, 256>* Pictures = nullptr;
};

// The block pictures the renderer draws at a zoom, and dimmed for the margin,
// each made from the document's BlockImages the first time a drawing needs it.
// They are made again once the document's BlockImagesStamp moves on (a new
// tileset, a block edited and noted with NoteBlockImagesChanged), the zoom
// changes, or Invalidate() is called.
class TScaledBlocks {
public:
    // Drops every picture made, and the memory they take (at 4 x, 64 KiB a
    // block): for a window going back to 1 x, or a caller that knows better.
    void Invalidate();

    // Ready to draw document's blocks at zoom (1..4).
    void Prepare(const TEditorDocument& document, int zoom);
    // Block b at the zoom prepared, dimmed or not; null when it has no picture.
    const QImage* Image(int block, bool dimmed);

private:
    const TEditorDocument* Document = nullptr;
    uint64_t Stamp = 0;
    int Zoom = 0; // 0: nothing prepared
    std::array<QImage, 256> Plain, Dimmed;
    std::bitset<256> PlainMade, DimmedMade;
};

// Paints the cells of the document's current map that meet clip (canvas
// pixels at the zoom: 32 Zoom x 32 Zoom cells, the map inside a margin three
// cells deep) into any painter: the screen, a picture, a test image. Reads
// only the document; fills options.Prepared as it needs.
void DrawMap(const TEditorDocument& document, QPainter& canvas, const QRect& clip,
             const TMapRenderOptions& options);

// The side of a cell on the canvas at a zoom, in pixels.
int CellSide(int zoom);

// The size of the whole canvas: (Width + 6) x (Height + 6) cells at the zoom.
QSize CanvasSize(const TMapHeader& header, int zoom = 1);

// A pixel of the dimmed margin: each channel c becomes c - c / 4 (a quarter
// toward black, in whole numbers); alpha stays. One subtraction a pixel.
inline QRgb DimmedPixel(QRgb pixel) { return pixel - ((pixel >> 2) & 0x003F3F3F); }
