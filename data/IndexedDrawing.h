#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>

class QPainter;

// The colours of an 8-bit indexed picture, each with its index, in the order
// added. Colours are taken as opaque.
class TColourIndex {
public:
    TColourIndex() { Slots.fill(-1); }
    // False when the colour is new and the table holds 256 already.
    bool Add(QRgb colour);
    // Every colour of image; false when they do not all fit.
    bool AddColoursOf(const QImage& image);
    // The colour's index, or -1.
    int Find(QRgb colour) const {
        colour |= 0xFF000000;
        for (size_t slot = Slot(colour);; slot = (slot + 1) % Slots.size()) {
            const int index = Slots[slot];
            if (index < 0 || Colours[index] == colour)
                return index;
        }
    }
    const QList<QRgb>& Table() const { return Colours; }

private:
    static size_t Slot(QRgb colour) { return (colour * 2654435761u) >> 22; }
    QList<QRgb> Colours;
    std::array<int16_t, 1024> Slots;
};

// What a drawing paints: called with a painter whose coordinates are the
// drawing's own and the rectangle, in them, to be painted.
using TDrawing = std::function<void(QPainter& painter, const QRect& clip)>;

// Paints area of a drawing into the indexed picture target, area's top-left
// corner at `at`: in bands of 32 rows, each band painted into a small 32-bit
// image first filled with fill and turned into indexes at once, the bands
// spread over the processor's cores (draw is called from several threads at
// once, and must only read). The 32-bit picture is never made whole. False
// when a pixel's colour is not in colours; target's pixels are then of no use.
bool DrawIndexed(QImage& target, QPoint at, const QRect& area, const TColourIndex& colours,
                 QRgb fill, const TDrawing& draw);
