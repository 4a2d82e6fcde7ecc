#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPoint>

class QLabel;

// The thinnest Qt program that answers a pointer move as the editor's canvas
// must: a window of the editor's size whose client area is a grid of 32 x 32
// cells. A move into another cell repaints the cell left and the cell entered
// (one 32 x 32 image drawn into each). With a status text, every move writes
// a line as long as the editor's (coordinates, the block under the pointer,
// offset) into a fixed-size label in the status bar, which Qt repaints when
// the line is new; with the left button held the cell under the pointer takes
// the block painted after the line names the block it held, so that a cell
// entered shows two lines, as the editor's does. It is the floor of what Qt
// itself costs for the editor's pointer moves. At a zoom its cells are 32 zoom
// pixels a side, each drawn from one picture of that size.
//
// Nested, the grid sits where the editor's canvas sits: in a scroll area on
// a tab page, below a menu bar, so that Qt finds it and maps the pointer
// into it through as many widgets as it does for the editor's canvas. A map
// editor cannot show its maps with fewer: that is the floor of a single move,
// whose cost is mostly Qt's delivery of it.
class TBareCellWindow : public QMainWindow {
public:
    explicit TBareCellWindow(bool statusText, int zoom = 1, bool nested = false);
    QWidget* Grid() const { return GridWidget; }

private:
    class TGrid;
    QWidget* GridWidget = nullptr;
};
