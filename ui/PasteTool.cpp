/*
 * Holds a copied rectangle of blocks, previews it under the pointer and writes it into the map on
 * a press. The canvas gets a pointer to the held blocks, so Deactivate takes the preview away
 * before it empties them.
 */
#include "PasteTool.h"

#include "MapCanvas.h"
#include "ToolManager.h"
#include "data/DocumentEdits.h"

void TPasteTool::Start(TBlockRect blocks, QPoint at) {
    Blocks = std::move(blocks);
    Tools.Canvas().SetPastePreview(&Blocks, at);
}

// The preview's top-left cell goes where the pointer is.
void TPasteTool::Hover(QPoint cell) {
    Tools.Canvas().SetPastePreview(&Blocks, cell - QPoint(3, 3));
}

// A rectangle wholly off the map stays in hand.
bool TPasteTool::Press(QPoint cell) {
    // Canvas cells count a margin of 3 before the map: canvas cell (5, 4) is map cell (2, 1).
    const QPoint at = cell - QPoint(3, 3);
    const QRect placed = QRect(at, QSize(Blocks.Width, Blocks.Height)) & Tools.MapCells();
    if (placed.isEmpty())
        return true;
    // The edit needs the cells after the paste has ended, and Deactivate empties Blocks, hence the
    // copy.
    const TBlockRect blocks = Blocks;
    Tools.EndPaste();
    Tools.SetSelection(placed);
    EditCells(
        Tools.Document(), Tools.EditView(), QStringLiteral("Paste"),
        [&](std::vector<uint8_t>& map, int W, int H) { return PasteRect(map, W, H, blocks, at); });
    return true;
}

void TPasteTool::Deactivate() {
    Tools.Canvas().SetPastePreview(nullptr, QPoint());
    Blocks = TBlockRect();
}

bool TPasteTool::Cancel() {
    Tools.EndPaste();
    return true;
}

QString TPasteTool::StatusText() const {
    return QStringLiteral("Click to put down the %1 \u00d7 %2 cells; Escape drops them.")
        .arg(Blocks.Width)
        .arg(Blocks.Height);
}
