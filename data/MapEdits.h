#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The editing tools' work on a map's block array: row-major, W x H bytes, one
// block number a cell. Every edit changes the array in place and returns the
// cells it changed, each with the block it held and the block it holds now:
// what an undo step keeps, instead of a copy of the map. A cell whose block
// stays the same is not listed, so an edit that changes nothing returns an
// empty list. Arrays that are not W x H, or sides outside 1..255 (a map
// header's width and height are bytes), are left alone.

constexpr int MaxMapSide = 255;

struct TBlockChange {
    uint16_t Index; // y * W + x; a map has at most 255 x 255 cells
    uint8_t Old;
    uint8_t New;

    // Left unset: an edit sizes its list once and then writes every entry,
    // without clearing 4 bytes a cell first.
    TBlockChange() {}
    TBlockChange(uint16_t index, uint8_t old, uint8_t block) : Index(index), Old(old), New(block) {}
};
static_assert(sizeof(TBlockChange) == 4);

using TBlockChanges = std::vector<TBlockChange>;

// The 4-neighbour connected cells that hold the block of (x, y) take newBlock.
// Nothing changes when (x, y) lies outside the map or already holds newBlock.
TBlockChanges FloodFill(std::vector<uint8_t>& blocks, int W, int H, int x, int y, uint8_t newBlock);

// Every cell holding oldBlock takes newBlock.
TBlockChanges ReplaceAll(std::vector<uint8_t>& blocks, uint8_t oldBlock, uint8_t newBlock);

// A rectangle of blocks, row-major: what Copy takes and Paste puts down.
// Empty (0 x 0) when a copy met no cell of the map.
struct TBlockRect {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Blocks;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    bool operator==(const TBlockRect&) const = default;
};

// The blocks of the cells of the map that lie in cells.
TBlockRect CopyRect(const std::vector<uint8_t>& blocks, int W, int H, const QRect& cells);

// rect with its top-left cell at `at` (which may lie outside the map): only
// the cells that fall on the map are written.
TBlockChanges PasteRect(std::vector<uint8_t>& blocks, int W, int H, const TBlockRect& rect,
                        QPoint at);

// Every cell of the map in cells takes block: Cut and Delete fill with the
// border block.
TBlockChanges FillRect(std::vector<uint8_t>& blocks, int W, int H, const QRect& cells,
                       uint8_t block);

// Redo writes each change's new block, in the list's order; undo writes the
// old blocks back in the reverse order. Changes outside the array are skipped.
void ApplyChanges(std::vector<uint8_t>& blocks, const TBlockChanges& changes, bool redo);

// The clipboard text of a rectangle: width and height in decimal, then one
// line per row of two-digit hex block numbers, "3 2\n0A 0B 0C\n1A 1B 1C\n".
// An empty or inconsistent rectangle has no text (an empty string).
QString BlockRectText(const TBlockRect& rect);

// The rectangle a clipboard text describes, or nothing when the text is not
// exactly such a text: sides 1..255, as many rows and blocks as they say,
// single spaces between blocks. Lines may end in "\r\n", the last one without
// a line break; hex digits may be lower case.
std::optional<TBlockRect> ParseBlockRectText(const QString& text);
