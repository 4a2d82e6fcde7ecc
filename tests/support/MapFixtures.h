#pragma once

#include "RomBuilder.h"

#include <QImage>

class TMapEditorForm;

// StandardRom() with every tile drawn distinct (tile t carries t in base 4 in
// its top row), so blocks 0..95 each have a picture of their own, and map 0
// (10 x 9, border block 5) connected in all four directions:
//   north -> map 1 (4 x 3, blocks 20..31), strip at columns 4..7, source row 0
//   south -> map 2 (3 x 5, blocks 40..54), strip at columns 5..7 of rows 12..14
//   west  -> map 3 (3 x 4, blocks 60..71), strip at rows 4..7
//   east  -> map 4 (4 x 3, blocks 80..91), strip at rows 5..7, source column 1
TRomBuilder ConnectedRom();

constexpr uint8_t ConnectedBorder = 5;

// Replaces the 96 tiles of tileset 0 with distinct ones.
void PutNumberedTiles(TRomBuilder& rom);

// The whole canvas drawn by DrawMap, without the highlight.
QImage RenderCanvas(TMapEditorForm& form);

// The block whose image fills canvas cell (c, r), or -1 when none does.
int BlockShownAt(const TMapEditorForm& form, const QImage& canvas, int c, int r);
