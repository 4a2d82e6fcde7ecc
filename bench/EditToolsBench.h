#pragma once

#include "FloorReport.h"

#include <vector>

// The closing table's lines for the editing tools and the zoomed canvas
// (bench/EditToolsBench.cpp), each beside the floor of the same work.
std::vector<TFigure> EditToolsFigures();
