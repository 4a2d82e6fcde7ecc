/*
 * Press sets an anchor and selects one cell, Move stretches the selection between the anchor and
 * the pointer's cell, and Release ends the drag but leaves the selection.
 */
#include "SelectTool.h"

#include "ToolManager.h"
#include "data/EditorDocument.h"

#include <algorithm>

bool TSelectTool::Press(QPoint cell) {
    if (!Tools.OnMap(cell))
        return false;
    Dragging = true;
    // The canvas shows three margin cells before the map, so canvas cell (3, 3) is map cell (0,
    // 0).
    Anchor = cell - QPoint(3, 3);
    Tools.SetSelection(QRect(Anchor, QSize(1, 1)));
    return true;
}

// The selection reaches from where the drag began to the map cell nearest
// the pointer's cell.
void TSelectTool::Move(QPoint cell) {
    if (!Dragging)
        return;
    const QRect map = Tools.MapCells();
    const QPoint to(std::clamp(cell.x() - 3, 0, map.width() - 1),
                    std::clamp(cell.y() - 3, 0, map.height() - 1));
    Tools.SetSelection(QRect(QPoint(std::min(Anchor.x(), to.x()), std::min(Anchor.y(), to.y())),
                             QPoint(std::max(Anchor.x(), to.x()), std::max(Anchor.y(), to.y()))));
}

void TSelectTool::Release() { Dragging = false; }

QString TSelectTool::StatusText() const {
    const QRect& cells = Tools.Selection();
    if (cells.isEmpty())
        return {};
    return QStringLiteral("Selected %1 \u00d7 %2 cells.").arg(cells.width()).arg(cells.height());
}
