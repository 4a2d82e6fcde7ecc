#pragma once

#include "MapTool.h"
#include "data/MapEdits.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEditView;
class TEditorDocument;
class TConnectionTool;
class TFillTool;
class TMapCanvas;
class TPasteTool;
class TPencilTool;
class TReplaceAllTool;
class TSelectTool;
struct TEdition;

// What the tool manager reports; the window shows it.
struct TToolReports {
    std::function<void(const QString& text)> PointerText; // what the pointer is over (panel 0)
    std::function<void(const QString& text)> ToolText;    // what the tool says (panel 1)
    // The block the tools put down; picked: taken from the map with the
    // right or middle button (the palette scrolls to it).
    std::function<void(int block, bool picked)> BlockChosen;
    std::function<void(int mapIndex)> OpenMap; // a press on a connection strip
    std::function<void()> Beep;                // the beta's press on the margin
    // The tool, the selection or the paste in hand changed: the commands
    // that depend on them follow.
    std::function<void()> StateChanged;
};

// The map canvas's pointer: hands the canvas's events to the current tool
// and does what all tools share. Over the canvas the pointer is described
// (the highlight, the status text, the cursor); the right and middle buttons
// pick the block under them; a press in the margin follows a connection
// strip (the editor) or beeps (the beta). It holds what the tools share: the
// cell under the pointer, the block they put down, the selection, and the
// paste in hand, which stands in for the chosen tool until it is put down.
// Positions are canvas pixels at 1 x, as the canvas reports them.
class TToolManager {
public:
    TToolManager(TEditorDocument& document, TEditView& view, TMapCanvas& canvas,
                 const TEdition& edition, TToolReports reports);
    ~TToolManager();

    void Move(int X, int Y, Qt::MouseButtons held);
    void Press(Qt::MouseButton button, int X, int Y);
    void Release(); // any button
    // True when canvas position (X, Y) is not over a map cell.
    bool IsOutsideOfMapBounds(int X, int Y) const;

    void Choose(TToolKind kind);
    TToolKind Chosen() const { return ChosenKind; }
    bool Cancel();      // Escape: the paste in hand, then the selection
    bool Holds() const; // the current tool holds something Escape lets go of
    // A drag in progress ends (a stroke becomes its edit): before a modal
    // window, an undo, a map change.
    void EndDrag();
    // A new map, or none: no stroke, selection, paste or highlight.
    void LeaveMap();
    // Map cells (MapBlocks indexes) hold other blocks now (a stroke, a fill,
    // an undo): the one under the pointer is described as it is now.
    void CellsChanged(const std::vector<int>& cells);

    // The cell under the pointer as a MapBlocks index, stored at every move;
    // the block editor keeps its current tile here.
    int32_t HoverCell() const { return Hover; }
    void SetHoverCell(int32_t value) { Hover = value; }
    int SelectedBlock() const { return Block; }
    void SelectBlock(int block);
    bool Painting() const; // a pencil stroke is in progress

    // Map cells; empty: nothing selected. Clipped to the map.
    const QRect& Selection() const { return Selected; }
    void SetSelection(const QRect& cells);
    void SelectAll(); // with the Select tool
    // The selected cells' blocks (empty: none), and the selected cells
    // filled with the map's border block as one edit (Cut, Delete).
    TBlockRect CopySelection() const;
    void ClearSelection(const QString& caption);

    // blocks hang on the pointer with their top-left cell at map cell at,
    // until a left click puts them down.
    void StartPaste(TBlockRect blocks, QPoint at);
    bool IsPasting() const;
    void EndPaste(); // the chosen tool again

    // For the tools.
    TEditorDocument& Document() { return Doc; }
    TEditView& EditView() { return View; }
    TMapCanvas& Canvas() { return MapBox; }
    bool OnMap(QPoint cell) const; // a canvas cell of the map
    QRect MapCells() const;        // the whole map, in map cells
    void ToolTextChanged();        // the current tool's StatusText may be new

private:
    TMapTool& Current() const;
    TMapTool& ToolOf(TToolKind kind) const;
    void Describe(int X, int Y);
    int StripAt(int col, int row, bool firstMatch) const;

    TEditorDocument& Doc;
    TEditView& View;
    TMapCanvas& MapBox;
    const TEdition& Edition;
    TToolReports Reports;
    std::unique_ptr<TPencilTool> Pencil;
    std::unique_ptr<TFillTool> Fill;
    std::unique_ptr<TReplaceAllTool> Replace;
    std::unique_ptr<TSelectTool> Select;
    std::unique_ptr<TPasteTool> Paste;
    std::unique_ptr<TConnectionTool> Connection;
    TToolKind ChosenKind = TToolKind::Pencil;
    bool Pasting = false;
    bool Pressed = false; // the current tool took a left press not yet let go
    int32_t Hover = 0;
    std::optional<QPoint> Pointer; // where the pointer was last, over the map shown
    int Block = 0;
    QRect Selected;
    QString ToolText; // what the status bar was last given of the tool
};
