#pragma once

#include "MapTool.h"

// Every cell of the map holding the clicked cell's block takes the selected
// block, as one edit.
class TReplaceAllTool : public TMapTool {
public:
    using TMapTool::TMapTool;
    bool Press(QPoint cell) override;
};
