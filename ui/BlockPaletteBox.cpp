#include "BlockPaletteBox.h"

#include "Abort.h"
#include "FillFrame.h"
#include "PixelAt.h"
#include "data/BlockPaletteRenderer.h"

#include <QPaintEvent>
#include <QPainter>

TBlockPaletteBox::TBlockPaletteBox(const TEditorDocument& document, THandlers handlers,
                                   QWidget* parent)
    : QWidget(parent), Document(document), Handlers(std::move(handlers)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TBlockPaletteBox::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    canvas.setClipRegion(event->region());
    canvas.fillRect(event->rect(), palette().color(QPalette::Window));
    DrawBlocks(Document, canvas, Handlers.Gridlines());
    if (Marked >= 0) {
        // Two lines inside the block's square, white around black: seen on
        // light and dark blocks alike, and only its rim covered.
        const QRect block(0, 32 * Marked, 32, 32);
        FillFrame(canvas, block, Qt::white);
        FillFrame(canvas, block.adjusted(1, 1, -1, -1), Qt::black);
    }
}

void TBlockPaletteBox::MarkBlock(int block) {
    if (block == Marked)
        return;
    update(0, 32 * Marked, 32, 32);
    Marked = block;
    update(0, 32 * Marked, 32, 32);
}

void TBlockPaletteBox::mouseMoveEvent(QMouseEvent* event) {
    const int y = PixelAt(event).y();
    Guarded([&] { Handlers.Move(y); });
}

void TBlockPaletteBox::mousePressEvent(QMouseEvent* event) {
    const int y = PixelAt(event).y();
    // A press at the very edge can land a fraction below the last block.
    if (y < 0 || y >= height())
        return;
    Guarded([&] { Handlers.Press(y); });
}
