/*
 * Replaces each block equal to the clicked one with the selected block, as a single edit.
 */
#include "ReplaceAllTool.h"

#include "ToolManager.h"
#include "data/DocumentEdits.h"

bool TReplaceAllTool::Press(QPoint cell) {
    if (!Tools.OnMap(cell))
        return false;
    const uint8_t block = uint8_t(Tools.SelectedBlock());
    EditCells(Tools.Document(), Tools.EditView(), QStringLiteral("Replace All"),
              [&](std::vector<uint8_t>& blocks, int W, int) {
                  // Copied before ReplaceAll changes the list. With W = 10, canvas cell (5, 4) is
                  // index 1 * 10 + 2 = 12.
                  const uint8_t clicked = blocks[size_t((cell.y() - 3) * W + cell.x() - 3)];
                  return ReplaceAll(blocks, clicked, block);
              });
    return true;
}
