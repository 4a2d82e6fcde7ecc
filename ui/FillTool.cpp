/*
 * A press on the map becomes one flood fill, run inside EditCells.
 */
#include "FillTool.h"

#include "ToolManager.h"
#include "data/DocumentEdits.h"

bool TFillTool::Press(QPoint cell) {
    if (!Tools.OnMap(cell))
        return false;
    const uint8_t block = uint8_t(Tools.SelectedBlock());
    EditCells(Tools.Document(), Tools.EditView(), QStringLiteral("Fill"),
              [&](std::vector<uint8_t>& blocks, int W, int H) {
                  // Press counts cells with the margin: cell (3, 3) is block (0, 0).
                  return FloodFill(blocks, W, H, cell.x() - 3, cell.y() - 3, block);
              });
    return true;
}
