#pragma once

#include "MapTool.h"

// Drags out a rectangle of map cells, which Copy, Cut and Delete act on; a
// click selects one cell. Dragged beyond the map, the rectangle stops at its
// edge. The selection itself is the tool manager's: a paste put down
// selects what it placed, whatever the tool.
class TSelectTool : public TMapTool {
public:
    using TMapTool::TMapTool;

    bool Press(QPoint cell) override;
    void Move(QPoint cell) override;
    void Release() override;
    Qt::CursorShape Cursor() const override { return Qt::CrossCursor; }
    QString StatusText() const override;

private:
    bool Dragging = false;
    QPoint Anchor; // the map cell the drag began on
};
