#pragma once

#include "MapTool.h"
#include "data/MapEdits.h"

// The paste in hand: the copied rectangle follows the pointer over the map
// as a preview, drawn only where it lands on the map, until a left click
// puts it down with its top-left cell under the pointer; what falls beyond
// the map is left out. Escape drops it. It stands in for the chosen tool
// while it lasts.
class TPasteTool : public TMapTool {
public:
    using TMapTool::TMapTool;

    void Start(TBlockRect blocks, QPoint at); // at: the map cell of its top-left cell
    bool Press(QPoint cell) override;         // anywhere, its corner in the margin too
    void Move(QPoint cell) override { Hover(cell); }
    void Hover(QPoint cell) override;
    void Deactivate() override;
    bool Cancel() override;
    Qt::CursorShape Cursor() const override { return Qt::DragCopyCursor; }
    QString StatusText() const override;

private:
    TBlockRect Blocks;
};
