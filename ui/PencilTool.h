#pragma once

#include "MapTool.h"

#include <cstdint>

// Paints the selected block: into the cell pressed, and into every map cell
// the pointer then crosses while the left button stays down. The stroke is
// one edit of the history from its first changed cell on; a stroke that
// changes no cell is none.
class TPencilTool : public TMapTool {
public:
    using TMapTool::TMapTool;

    bool Press(QPoint cell) override;
    void Move(QPoint cell) override;
    void Release() override;
    bool Painting() const { return Active; }

private:
    void PaintCell(QPoint cell);
    void PaintLine(QPoint from, QPoint to);

    bool Active = false;
    QPoint Last;         // the canvas cell the stroke reached last
    uint32_t Stroke = 0; // the stroke's edit, once it changed a cell
};
