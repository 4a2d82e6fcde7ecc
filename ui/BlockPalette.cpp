#include "MapCanvas.h"
#include "MapEditor.h"

#include <QPaintEvent>
#include <QPainter>

void TMapEditorForm::DrawBlocks(QPainter& canvas) {
    const bool grid = GridlinesOn();
    // Only the blocks that meet the painter's clip need drawing.
    int first = 0, last = BlockCount - 1;
    if (canvas.hasClipping()) {
        const QRect clip = canvas.clipBoundingRect().toAlignedRect();
        first = std::max(first, clip.top() / 32);
        last = std::min(last, (clip.bottom()) / 32);
    }
    for (int i = first; i <= last; ++i) {
        if (!BlockImages[i].isNull())
            canvas.drawImage(0, 32 * i, BlockImages[i]);
        if (grid) {
            // The outline of (0, 32i)-(64, 32i + 32): of it, the palette's
            // 32-pixel width shows the left, top and bottom edges.
            const QColor black(Qt::black);
            canvas.fillRect(0, 32 * i, 64, 1, black);
            canvas.fillRect(0, 32 * i + 31, 64, 1, black);
            canvas.fillRect(0, 32 * i, 1, 32, black);
            canvas.fillRect(63, 32 * i, 1, 32, black);
        }
    }
    EnableItem("SaveTilesetPic1", true);
}

void TMapEditorForm::BlockPalettePaint(QPaintEvent* event) {
    QPainter canvas(BlockPalette);
    canvas.setClipRegion(event->region());
    canvas.fillRect(event->rect(), palette().color(QPalette::Window));
    DrawBlocks(canvas);
}

// Qt paints later, from the event loop; the palette counts as drawn now.
void TMapEditorForm::RedrawBlockPalette() {
    BlockPalette->update();
    EnableItem("SaveTilesetPic1", true);
}

void TMapEditorForm::BlockPaletteMouseDown(int Y) { SelectedBlock = Y / 32; }

void TMapEditorForm::BlockPaletteMouseMove(int Y) {
    const int b = Y / 32;
    SetStatus(0, QStringLiteral("Block: $%1 Offset: $%2")
                     .arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper())
                     .arg(QString::number(BlocksetOffset + 16 * b, 16).toUpper()));
}

// The palette as shown: one column of 32x32 blocks, gridlines included.
QImage TMapEditorForm::BlocksPicture() const {
    QImage picture = NewBitmap(32, std::max(1, 32 * BlockCount));
    QPainter canvas(&picture);
    const_cast<TMapEditorForm*>(this)->DrawBlocks(canvas);
    return picture;
}
