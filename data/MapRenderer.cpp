#include "MapRenderer.h"

#include "MapStrips.h"

#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <optional>

// A black outline `width` pixels deep along a rectangle's own outermost pixels.
static void DrawOutline(QPainter& canvas, const QRect& r, int width = 1) {
    const QColor black(Qt::black);
    canvas.fillRect(r.x(), r.y(), r.width(), width, black);
    canvas.fillRect(r.x(), r.y() + r.height() - width, r.width(), width, black);
    canvas.fillRect(r.x(), r.y(), width, r.height(), black);
    canvas.fillRect(r.x() + r.width() - width, r.y(), width, r.height(), black);
}

namespace {

int ZoomOf(int zoom) { return std::clamp(zoom, 1, 4); }

// The 32-bit image that a raster painter draws into, when block images can be
// copied into it directly with the very pixels drawImage would give: no
// scaling, a whole-pixel offset, plain drawing, no clip of the painter's own.
// Copying a row of cells line by line writes the target once, front to back,
// where drawImage writes it in cell-high pieces cell after cell.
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

// A block image that can be copied as it is into cells of side S: S x S,
// 32-bit, opaque, its lines without padding.
template <int S> [[gnu::always_inline]] inline bool Copyable(const QImage& image) {
    return image.format() == QImage::Format_RGB32 && image.width() == S && image.height() == S &&
           image.bytesPerLine() == 4 * S;
}

// The pixels of the images shown along a row of cells (null: none to copy).
using TCellPixels = QVarLengthArray<const uchar*, 72>;

// Copies the images of canvas row r, columns c0 onwards, given by their pixels
// (null: nothing to copy there), into the target line by line; cells are S
// pixels a side.
template <int S>
[[gnu::always_inline]] inline void CopyRow(const TDirectTarget& target, int r, int c0,
                                           const TCellPixels& shown) {
    constexpr int LineBytes = 4 * S; // of a copyable image
    const QRect band(S * c0, S * r, S * int(shown.size()), S);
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
        for (int c = part.left() / S; c <= part.right() / S; ++c) {
            const uchar* pixels = shown[c - c0];
            if (!pixels)
                continue;
            const int x0 = std::max(S * c, part.left()), x1 = std::min(S * c + S - 1, part.right());
            spans.append({pixels + LineBytes * (part.top() - S * r) + 4 * (x0 - S * c),
                          4 * qsizetype(x0 + target.Offset.x()), size_t(x1 - x0 + 1) * 4});
        }
        uchar* line = target.Bits + (part.top() + target.Offset.y()) * target.Stride;
        for (int y = part.top(); y <= part.bottom(); ++y, line += target.Stride)
            for (TSpan& span : spans) {
                if (span.Bytes == LineBytes && LineBytes <= 256)
                    std::memcpy(line + span.To, span.From, LineBytes); // a whole line of a cell
                else if (span.Bytes == LineBytes)
                    // gcc makes a copy of a known 384 or 512 bytes a string
                    // move, 2.5 times as slow as 128-byte vector moves.
                    for (int k = 0; k < LineBytes; k += 128)
                        std::memcpy(line + span.To + k, span.From + k, 128);
                else
                    std::memcpy(line + span.To, span.From, span.Bytes);
                span.From += LineBytes;
            }
    }
}

// DrawMap with cells S pixels a side. Without Prepared, the document's own
// block images are drawn as they are (1 x, the margin not dimmed); with it,
// the pictures come from the prepared store, at its zoom and dimmed in the
// margin as asked.
template <int S, bool Prepared>
[[gnu::always_inline]] inline void DrawCells(const TEditorDocument& document, QPainter& canvas,
                                             const QRect& clip, const TMapRenderOptions& options,
                                             TScaledBlocks* prepared) {
    const TMapHeader& MapHeader = document.MapHeader;
    const auto& MapBlocks = document.MapBlocks;
    const auto& BlockImages =
        !Prepared && options.Pictures ? *options.Pictures : document.BlockImages;
    const auto& ConnectedHeaders = document.ConnectedHeaders;
    const auto& ConnectionBlocks = document.ConnectionBlocks;
    const int BlockCount = document.BlockCount;
    const int W = MapHeader.Width, H = MapHeader.Height;
    if (W * H == 0)
        return;
    const bool grid = options.Gridlines;
    const bool dim = Prepared && options.DimMargin;

    const int c0 = clip.left() / S, r0 = clip.top() / S;
    const int right = clip.left() + clip.width(), bottom = clip.top() + clip.height();
    const int cEnd = std::min(right / S, W - 1), rEnd = std::min(bottom / S, H - 1);
    if (c0 > cEnd + 6 || r0 > rEnd + 6)
        return;
    // Of the cells visited, those past the clip rectangle's last pixel column
    // and row would draw nothing that shows: the visit stops before them.
    const int cLast = std::min(cEnd + 6, (right - 1) / S),
              rLast = std::min(rEnd + 6, (bottom - 1) / S);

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
    // The face of margin cells without a picture, dimmed with them.
    QColor marginFace;
    if constexpr (Prepared)
        marginFace = dim && face.isValid() ? QColor::fromRgba(DimmedPixel(face.rgba())) : face;
    const QColor& faceOfMargin = Prepared ? marginFace : face;
    // A block's picture in a map cell (margin false) or a margin cell.
    const auto picture = [&](int b, bool margin) -> const QImage* {
        if constexpr (Prepared)
            return prepared->Image(b, margin && dim);
        else
            return &BlockImages[size_t(b)];
    };

    TDirectTarget direct;
    const bool copying = options.DirectCopy && FindDirectTarget(canvas, clip, direct);
    TCellPixels copied(std::max(0, cLast - c0 + 1));

    const int border = BlockImages[MapHeader.BorderBlock].isNull() ? -1 : MapHeader.BorderBlock;
    // Cells never overlap, so the order of the visit shows nowhere; going row
    // by row writes the target line after line instead of striding down whole
    // columns of a large canvas.
    for (int r = r0; r <= rLast; ++r) {
        for (int c = c0; c <= cLast; ++c) {
            const QRect cell(S * c, S * r, S, S);
            const QImage* image = nullptr;
            copied[c - c0] = nullptr;
            // Cells the visit reaches beyond the clip rectangle would not show.
            if (!cell.intersects(clip))
                continue;
            const bool margin = c < 3 || r < 3 || c > cEnd + 3 || r > rEnd + 3;
            if (margin) {
                // The border block, overlaid by the strips in the order north,
                // south, west, east: only the last image there shows.
                int shown = border;
                for (int d = North; d <= East; ++d) {
                    if (!present[d] || !strips[d].Contains(c, r))
                        continue;
                    const int b = StripBlock(strips[d], ConnectionBlocks[d], c, r);
                    if (b >= 0 && !BlockImages[b].isNull())
                        shown = b;
                }
                if (shown >= 0)
                    image = picture(shown, true);
                else
                    canvas.fillRect(cell, faceOfMargin);
            } else {
                const int b = MapBlocks[size_t((r - 3) * W + (c - 3))];
                if (b <= BlockCount && !BlockImages[b].isNull()) {
                    image = picture(b, false);
                } else {
                    canvas.fillRect(cell, face);
                    DrawOutline(canvas, cell, S / 32); // the 1 x outline, scaled
                }
            }
            if (image && copying && Copyable<S>(*image))
                copied[c - c0] = image->constBits();
            else if (image)
                canvas.drawImage(cell.topLeft(), *image);
        }
        if (copying)
            CopyRow<S>(direct, r, c0, copied);
        // Each outline lies on its own cell's pixels, drawn above.
        if (grid)
            for (int c = c0; c <= cLast; ++c)
                if (QRect(S * c, S * r, S, S).intersects(clip))
                    DrawOutline(canvas, QRect(S * c, S * r, S, S));
    }
}

// source enlarged zoom times by repeating pixels, dimmed or not, into target
// (whose buffer is kept when it has the size already).
void Enlarge(const QImage& source, int zoom, bool dimmed, QImage& target) {
    const QImage from = source.format() == QImage::Format_RGB32
                            ? source
                            : source.convertToFormat(QImage::Format_RGB32);
    const int w = from.width(), h = from.height();
    const QSize size(w * zoom, h * zoom);
    if (target.size() != size || target.format() != QImage::Format_RGB32)
        target = QImage(size, QImage::Format_RGB32);
    uchar* out = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        uchar* first = out + qsizetype(y) * zoom * stride;
        auto* line = reinterpret_cast<QRgb*>(first);
        for (int x = 0; x < w; ++x) {
            const QRgb p = dimmed ? DimmedPixel(in[x]) : in[x];
            for (int k = 0; k < zoom; ++k)
                *line++ = p;
        }
        for (int k = 1; k < zoom; ++k)
            std::memcpy(first + k * stride, first, size_t(size.width()) * 4);
    }
}

} // namespace

void TScaledBlocks::Invalidate() {
    Zoom = 0;
    PlainMade.reset();
    DimmedMade.reset();
    Plain.fill(QImage());
    Dimmed.fill(QImage());
}

void TScaledBlocks::Prepare(const TEditorDocument& document, int zoom) {
    zoom = ZoomOf(zoom);
    if (Document == &document && Stamp == document.BlockImagesStamp && Zoom == zoom)
        return;
    // The pictures' buffers are kept: made again at the same zoom, they are
    // written over.
    Zoom = zoom;
    PlainMade.reset();
    DimmedMade.reset();
    Document = &document;
    Stamp = document.BlockImagesStamp;
}

const QImage* TScaledBlocks::Image(int block, bool dimmed) {
    if (!Document || Zoom == 0 || block < 0 || block > 255)
        return nullptr;
    const QImage& source = Document->BlockImages[size_t(block)];
    if (source.isNull())
        return nullptr;
    if (Zoom == 1 && !dimmed)
        return &source;
    std::bitset<256>& made = dimmed ? DimmedMade : PlainMade;
    QImage& image = (dimmed ? Dimmed : Plain)[size_t(block)];
    if (!made[size_t(block)]) {
        Enlarge(source, Zoom, dimmed, image);
        made.set(size_t(block));
    }
    return &image;
}

// DrawMap from prepared pictures: at a zoom, or with the margin dimmed. Out
// of line, so that the 1 x drawing keeps a frame without the store below.
[[gnu::noinline]] static void DrawPrepared(const TEditorDocument& document, QPainter& canvas,
                                           const QRect& clip, const TMapRenderOptions& options,
                                           int zoom) {
    std::optional<TScaledBlocks> once; // 512 pictures: made only when none are given
    TScaledBlocks& prepared = options.Prepared ? *options.Prepared : once.emplace();
    prepared.Prepare(document, zoom);
    switch (zoom) {
    case 1:
        DrawCells<32, true>(document, canvas, clip, options, &prepared);
        break;
    case 2:
        DrawCells<64, true>(document, canvas, clip, options, &prepared);
        break;
    case 3:
        DrawCells<96, true>(document, canvas, clip, options, &prepared);
        break;
    default:
        DrawCells<128, true>(document, canvas, clip, options, &prepared);
        break;
    }
}

void DrawMap(const TEditorDocument& document, QPainter& canvas, const QRect& clip,
             const TMapRenderOptions& options) {
    const int zoom = ZoomOf(options.Zoom);
    if (zoom == 1 && !options.DimMargin)
        DrawCells<32, false>(document, canvas, clip, options, nullptr);
    else
        DrawPrepared(document, canvas, clip, options, zoom);
}

int CellSide(int zoom) { return 32 * ZoomOf(zoom); }

QSize CanvasSize(const TMapHeader& header, int zoom) {
    const int side = CellSide(zoom);
    return QSize((header.Width + 6) * side, (header.Height + 6) * side);
}
