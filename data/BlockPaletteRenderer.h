#pragma once

#include "EditorDocument.h"

#include <QImage>

class QPainter;

// The block palette: blocks 0 .. BlockCount - 1 one under the other, 32 x 32
// each, with the left, top and bottom edges of an outline when gridlines are on.
void DrawBlocks(const TEditorDocument& document, QPainter& canvas, bool gridlines);

// The palette as shown: one column of 32 x 32 blocks, gridlines included.
QImage BlocksPicture(const TEditorDocument& document, bool gridlines);
