#include "PencilTool.h"

#include "ToolManager.h"
#include "data/DocumentEdits.h"

#include <cstdlib>

bool TPencilTool::Press(QPoint cell) {
    if (!Tools.OnMap(cell))
        return false;
    Active = true;
    Stroke = 0;
    Last = cell;
    PaintCell(cell);
    return true;
}

// Every map cell on the way from the last position of the stroke is painted,
// as the pointer crossed it.
void TPencilTool::Move(QPoint cell) {
    if (!Active)
        return;
    PaintLine(Last, cell);
    Last = cell;
}

void TPencilTool::Release() {
    Active = false;
    Stroke = 0;
}

// Paints the selected block into the map cell at once; only a cell whose
// block changes is drawn again, and only that cell.
void TPencilTool::PaintCell(QPoint cell) {
    TEditorDocument& doc = Tools.Document();
    const int32_t index = (cell.y() - 3) * doc.MapHeader.Width + (cell.x() - 3);
    const uint8_t painted = uint8_t(Tools.SelectedBlock());
    if (doc.MapBlocks[size_t(index)] == painted)
        return;
    PaintCells(doc, Tools.EditView(), QStringLiteral("Paint"),
               {TBlockChange(uint16_t(index), doc.MapBlocks[size_t(index)], painted)}, Stroke);
}

// The map cells on the straight line from one canvas cell to another, the
// first excluded (it was painted by the move that reached it).
void TPencilTool::PaintLine(QPoint from, QPoint to) {
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    while (p != to) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
        if (Tools.OnMap(p))
            PaintCell(p);
    }
}
