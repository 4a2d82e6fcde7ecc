#pragma once

#include "FloorReport.h"

#include <vector>

// The lines of the closing table for the pictures: the map picture written
// as PNG at the editor's level against Qt's default, the region picture's
// time and peak memory against a bare image of its size.
std::vector<TFigure> PictureFigures();
