#pragma once

#include "MapTool.h"
#include "data/Map.h"

#include <optional>

// Shifts a connected map along its edge. A left press on its strip takes
// hold of it; dragging moves the strip with the pointer, cell by cell along
// the edge, the map beyond drawn where it would lie; letting go makes the new
// offset one edit of both maps' records (the neighbour's mirrored). What the
// game cannot use is refused with its reason in the status bar, and the strip
// goes back. Escape lets go without a change. A press elsewhere does nothing:
// the other buttons still pick blocks and open the connected maps.
class TConnectionTool : public TMapTool {
public:
    using TMapTool::TMapTool;

    bool Press(QPoint cell) override;
    void Move(QPoint cell) override;
    void Release() override;
    bool Cancel() override;
    bool Holds() const override { return Dragging(); }
    Qt::CursorShape Cursor() const override { return Qt::ArrowCursor; }
    std::optional<Qt::CursorShape> StripCursor(int direction) const override;
    QString StatusText() const override;

    bool Dragging() const { return Direction >= 0; }
    int DraggedOffset() const { return Offset; }

private:
    void Show(int offset); // the strip drawn at offset; the image is not touched
    void PutBack();        // the strip as the map's record has it

    int Direction = -1; // held: the strip's direction
    QPoint From;        // the canvas cell pressed
    int StartOffset = 0, Offset = 0;
    TMapConnection Held{}; // the record as the map holds it
    QString Said;          // the last drag's refusal, until the next press
};
