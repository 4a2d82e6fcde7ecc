#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPoint>

class QLabel;

// The thinnest Qt program that answers a pointer move as the editor's canvas
// does: a window of the editor's size whose client area is a grid of 32 x 32
// cells. A move into another cell repaints the cell left and the cell entered
// (one 32 x 32 image drawn into each) and, with a status text, writes a line
// as long as the editor's (coordinates, block, offset) into a fixed-size
// label in the status bar. It is the
// floor of what Qt itself costs for the editor's pointer moves. At a zoom its
// cells are 32 zoom pixels a side, each drawn from one picture of that size.
class TBareCellWindow : public QMainWindow {
public:
    explicit TBareCellWindow(bool statusText, int zoom = 1);
    QWidget* Grid() const { return GridWidget; }

private:
    class TGrid;
    QWidget* GridWidget = nullptr;
};
