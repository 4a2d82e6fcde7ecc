#include "BlockPaletteBox.h"

#include "Abort.h"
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
