#include "BlockPaletteRenderer.h"

#include <QPainter>

#include <algorithm>

void DrawBlocks(const TEditorDocument& document, QPainter& canvas, bool gridlines) {
    // Only the blocks that meet the painter's clip need drawing.
    int first = 0, last = document.BlockCount - 1;
    if (canvas.hasClipping()) {
        const QRect clip = canvas.clipBoundingRect().toAlignedRect();
        first = std::max(first, clip.top() / 32);
        last = std::min(last, clip.bottom() / 32);
    }
    for (int i = first; i <= last; ++i) {
        const QImage& image = document.BlockImages[size_t(i)];
        if (!image.isNull())
            canvas.drawImage(0, 32 * i, image);
        if (gridlines) {
            // The outline of (0, 32i)-(64, 32i + 32): of it, the palette's
            // 32-pixel width shows the left, top and bottom edges.
            const QColor black(Qt::black);
            canvas.fillRect(0, 32 * i, 64, 1, black);
            canvas.fillRect(0, 32 * i + 31, 64, 1, black);
            canvas.fillRect(0, 32 * i, 1, 32, black);
            canvas.fillRect(63, 32 * i, 1, 32, black);
        }
    }
}

QImage BlocksPicture(const TEditorDocument& document, bool gridlines) {
    QImage picture = NewBitmap(32, std::max(1, 32 * document.BlockCount));
    QPainter canvas(&picture);
    DrawBlocks(document, canvas, gridlines);
    return picture;
}
