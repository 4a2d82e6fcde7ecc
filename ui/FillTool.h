#pragma once

#include "MapTool.h"

// Fills the cells joined to the one clicked (sideways and up or down) that
// hold its block with the selected block, as one edit.
class TFillTool : public TMapTool {
public:
    using TMapTool::TMapTool;
    bool Press(QPoint cell) override;
};
