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
// added; black, the renderer's outlines and gridlines, is colour 0. Colours
// are taken as opaque.
class TColourIndex {
public:
    TColourIndex();
    // False when the colour is new and the table holds 256 already.
    bool Add(QRgb colour);
    // The colour's index, or -1.
    int Find(QRgb colour) const {
        colour |= 0xFF000000;
        for (size_t slot = Slot(colour);; slot = (slot + 1) % Slots.size()) {
            const int index = Slots[slot];
            if (index < 0 || Colours[index] == colour)
                return index;
        }
    }
    // The colour standing for colour's index in the coded pictures: its index
    // in the blue byte (black is black). The colour must be in the table.
    QRgb Coded(QRgb colour) const { return 0xFF000000 | QRgb(Find(colour)); }
    // Each picture's colours added, and the picture with every pixel coded;
    // false when a picture is not plain 32-bit (one that could blend) or the
    // colours do not fit.
    bool Code(const std::array<QImage, 256>& pictures, std::array<QImage, 256>& coded);
    const QList<QRgb>& Table() const { return Colours; }

private:
    static size_t Slot(QRgb colour) { return (colour * 2654435761u) >> 22; }
    QList<QRgb> Colours;
    std::array<int16_t, 1024> Slots;
};

// Every pixel of the 8-bit picture set to index, rows spread over the cores
// (the first touch of a large picture's pages is most of the time it takes).
void FillIndexed(QImage& target, uchar index);

// What a drawing paints: called with a painter whose coordinates are the
// drawing's own and the rectangle, in them, to be painted.
using TDrawing = std::function<void(QPainter& painter, const QRect& clip)>;

// Paints area of a drawing in coded colours (TColourIndex::Coded) into the
// 8-bit picture target as indexes, area's top-left corner at `at`: in bands of
// 32 rows, each painted into a small 32-bit image first filled with fill and
// taken into the picture at once, the bands spread over the processor's
// cores (draw is called from several threads at once, and must only read).
// The 32-bit picture is never made whole. False when memory runs out.
bool DrawIndexed(QImage& target, QPoint at, const QRect& area, QRgb fill, const TDrawing& draw);
