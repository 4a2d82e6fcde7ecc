#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>

class TToolManager;

// The tools of the map page, in the tool bar's order: what a left press on
// a map cell does.
enum class TToolKind {
    Pencil,     // paints the selected block, cell by cell along a drag
    Fill,       // the connected cells holding the clicked cell's block
    ReplaceAll, // every cell of the map holding the clicked cell's block
    Select,     // a rectangle of cells for Copy, Cut and Delete
    Connection, // drags a connected map's strip along its edge
};

// One tool of the map page. The tool manager hands the current tool the
// canvas's left button and the pointer's moves, in canvas cells (col, row
// of the canvas: the map's cells are 3 .. W + 2 and 3 .. H + 2; a drag held
// beyond the canvas reaches negative cells and cells past it). What every
// tool shares (describing the cell under the pointer, picking a block with
// the other buttons, following a connection strip) is the manager's. A tool
// changes the map only through the edit functions of data/DocumentEdits.h.
class TMapTool {
public:
    explicit TMapTool(TToolManager& tools) : Tools(tools) {}
    virtual ~TMapTool() = default;
    TMapTool(const TMapTool&) = delete;
    TMapTool& operator=(const TMapTool&) = delete;

    virtual void Activate() {}
    // Chosen away: whatever it has in progress ends.
    virtual void Deactivate() { Release(); }
    // A left press on cell; false when the tool does not take it (a press
    // on the margin, which may follow a connection strip instead).
    virtual bool Press(QPoint cell) = 0;
    // The pointer moved with the left button held, or without it.
    virtual void Move(QPoint) {}
    virtual void Hover(QPoint) {}
    // The button let go, wherever the pointer is (also one found up on a
    // move: the release went to another window).
    virtual void Release() {}
    // Escape: true when the tool let go of something.
    virtual bool Cancel() { return false; }
    // The tool holds something Escape would let go of (a strip being dragged).
    virtual bool Holds() const { return false; }

    // The pointer's shape over the map's cells.
    virtual Qt::CursorShape Cursor() const { return Qt::DragMoveCursor; }
    // Over a connection strip of a direction: none, the hand of a link.
    virtual std::optional<Qt::CursorShape> StripCursor(int) const { return std::nullopt; }
    // What the tool says of what it holds, for the status bar; empty: nothing.
    virtual QString StatusText() const { return {}; }

protected:
    TToolManager& Tools;
};
