#include "MapRenderer.h"

#include "MapStrips.h"

#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

// The one-pixel black outline along a rectangle's own outermost pixels.
static void DrawOutline(QPainter& canvas, const QRect& r) {
    const QColor black(Qt::black);
    canvas.fillRect(r.x(), r.y(), r.width(), 1, black);
    canvas.fillRect(r.x(), r.y() + r.height() - 1, r.width(), 1, black);
    canvas.fillRect(r.x(), r.y(), 1, r.height(), black);
    canvas.fillRect(r.x() + r.width() - 1, r.y(), 1, r.height(), black);
}

namespace {

// The 32-bit image that a raster painter draws into, when block images can be
// copied into it directly with the very pixels drawImage would give: no
// scaling, a whole-pixel offset, plain drawing, no clip of the painter's own.
// Copying a row of cells line by line writes the target once, front to back,
// where drawImage writes it in 32-line pieces cell after cell.
struct TDirectTarget {
    uchar* Bits = nullptr;
    qsizetype Stride = 0;
    QPoint Offset; // canvas to image coordinates
    // What may be written, in canvas coordinates: a repaint's region holds a
    // rectangle or a few.
    QVarLengthArray<QRect, 8> Area;
};

bool FindDirectTarget(QPainter& canvas, const QRect& clip, TDirectTarget& target) {
    QPaintEngine* engine = canvas.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || canvas.hasClipping() ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver || canvas.opacity() != 1)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1 || !image->isDetached())
        return false;
    const QTransform transform = canvas.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx()) ||
        transform.dy() != int(transform.dy()))
        return false;
    target.Offset = QPoint(int(transform.dx()), int(transform.dy()));
    const QRect inImage = image->rect().translated(-target.Offset) & clip;
    // While a widget paints, the engine's system clip is the region to repaint.
    const QRegion system = engine->systemClip();
    target.Area.clear();
    if (system.isEmpty()) {
        target.Area.append(inImage);
    } else {
        for (const QRect& part : system) // the rectangles of a region never overlap
            if (const QRect r = part.translated(-target.Offset) & inImage; !r.isEmpty())
                target.Area.append(r);
    }
    target.Bits = image->bits();
    target.Stride = image->bytesPerLine();
    return true;
}

// A block image that can be copied as it is: 32 x 32, 32-bit, opaque, its
// lines without padding.
bool Copyable(const QImage& image) {
    return image.format() == QImage::Format_RGB32 && image.width() == 32 && image.height() == 32 &&
           image.bytesPerLine() == 128;
}

// The pixels of the images shown along a row of cells (null: none to copy).
using TCellPixels = QVarLengthArray<const uchar*, 72>;

// Copies the images of canvas row r, columns c0 onwards, given by their pixels
// (null: nothing to copy there), into the target line by line.
void CopyRow(const TDirectTarget& target, int r, int c0, const TCellPixels& shown) {
    const QRect band(32 * c0, 32 * r, 32 * int(shown.size()), 32);
    // Where each image's part of a line comes from and where it goes.
    struct TSpan {
        const uchar* From;
        qsizetype To; // byte offset in the target's line
        size_t Bytes;
    };
    QVarLengthArray<TSpan, 72> spans;
    for (const QRect& area : target.Area) {
        const QRect part = area & band;
        if (part.isEmpty())
            continue;
        spans.clear();
        for (int c = part.left() / 32; c <= part.right() / 32; ++c) {
            const uchar* pixels = shown[c - c0];
            if (!pixels)
                continue;
            // Copyable images are 32 x 32 RGB32, 128 bytes a line.
            const int x0 = std::max(32 * c, part.left()), x1 = std::min(32 * c + 31, part.right());
            spans.append({pixels + 128 * (part.top() - 32 * r) + 4 * (x0 - 32 * c),
                          4 * qsizetype(x0 + target.Offset.x()), size_t(x1 - x0 + 1) * 4});
        }
        uchar* line = target.Bits + (part.top() + target.Offset.y()) * target.Stride;
        for (int y = part.top(); y <= part.bottom(); ++y, line += target.Stride)
            for (TSpan& span : spans) {
                if (span.Bytes == 128)
                    std::memcpy(line + span.To, span.From, 128); // a whole line of a cell
                else
                    std::memcpy(line + span.To, span.From, span.Bytes);
                span.From += 128;
            }
    }
}

} // namespace

void DrawMap(const TEditorDocument& document, QPainter& canvas, const QRect& clip,
             const TMapRenderOptions& options) {
    const TMapHeader& MapHeader = document.MapHeader;
    const auto& MapBlocks = document.MapBlocks;
    const auto& BlockImages = document.BlockImages;
    const auto& ConnectedHeaders = document.ConnectedHeaders;
    const auto& ConnectionBlocks = document.ConnectionBlocks;
    const int BlockCount = document.BlockCount;
    const int W = MapHeader.Width, H = MapHeader.Height;
    if (W * H == 0)
        return;
    const bool grid = options.Gridlines;

    const int c0 = clip.left() / 32, r0 = clip.top() / 32;
    const int right = clip.left() + clip.width(), bottom = clip.top() + clip.height();
    const int cEnd = std::min(right / 32, W - 1), rEnd = std::min(bottom / 32, H - 1);
    if (c0 > cEnd + 6 || r0 > rEnd + 6)
        return;
    // Of the cells visited, those past the clip rectangle's last pixel column
    // and row would draw nothing that shows: the visit stops before them.
    const int cLast = std::min(cEnd + 6, (right - 1) / 32),
              rLast = std::min(rEnd + 6, (bottom - 1) / 32);

    // Strips of the connected directions, in the order north, south, west,
    // east; a clip inside the map meets none.
    const bool meetsMargin = c0 < 3 || r0 < 3 || cLast > cEnd + 3 || rLast > rEnd + 3;
    TStrip strips[DirectionCount];
    bool present[DirectionCount] = {};
    for (int d = North; d <= East && meetsMargin; ++d) {
        present[d] = MapHeader.HasConnection(d) && (options.DrawnStrips & DirectionFlag(d));
        if (present[d])
            strips[d] = StripOf(MapHeader, d, ConnectedHeaders[d]);
    }
    const QColor face = options.Face;

    TDirectTarget direct;
    const bool copying = options.DirectCopy && FindDirectTarget(canvas, clip, direct);
    TCellPixels copied(std::max(0, cLast - c0 + 1));

    const QImage* border =
        BlockImages[MapHeader.BorderBlock].isNull() ? nullptr : &BlockImages[MapHeader.BorderBlock];
    // Cells never overlap, so the order of the visit shows nowhere; going row
    // by row writes the target line after line instead of striding down whole
    // columns of a large canvas.
    for (int r = r0; r <= rLast; ++r) {
        for (int c = c0; c <= cLast; ++c) {
            const QRect cell(32 * c, 32 * r, 32, 32);
            const QImage* image = nullptr;
            copied[c - c0] = nullptr;
            // Cells the visit reaches beyond the clip rectangle would not show.
            if (!cell.intersects(clip))
                continue;
            const bool margin = c < 3 || r < 3 || c > cEnd + 3 || r > rEnd + 3;
            if (margin) {
                // The border block, overlaid by the strips in the order north,
                // south, west, east: only the last image there shows.
                image = border;
                for (int d = North; d <= East; ++d) {
                    if (!present[d] || !strips[d].Contains(c, r))
                        continue;
                    const int b = StripBlock(strips[d], ConnectionBlocks[d], c, r);
                    if (b >= 0 && !BlockImages[b].isNull())
                        image = &BlockImages[b];
                }
                if (!image)
                    canvas.fillRect(cell, face);
            } else {
                const int b = MapBlocks[size_t((r - 3) * W + (c - 3))];
                if (b <= BlockCount && !BlockImages[b].isNull()) {
                    image = &BlockImages[b];
                } else {
                    canvas.fillRect(cell, face);
                    DrawOutline(canvas, cell);
                }
            }
            if (image && copying && Copyable(*image))
                copied[c - c0] = image->constBits();
            else if (image)
                canvas.drawImage(cell.topLeft(), *image);
        }
        if (copying)
            CopyRow(direct, r, c0, copied);
        // Each outline lies on its own cell's pixels, drawn above.
        if (grid)
            for (int c = c0; c <= cLast; ++c)
                if (QRect(32 * c, 32 * r, 32, 32).intersects(clip))
                    DrawOutline(canvas, QRect(32 * c, 32 * r, 32, 32));
    }
}

QSize CanvasSize(const TMapHeader& header) {
    return QSize(header.Width * 32 + 192, header.Height * 32 + 192);
}
