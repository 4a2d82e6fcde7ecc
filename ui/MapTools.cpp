// The editing tools of the map page: fill, replace all, the selection with
// copy, cut, paste and delete, and the block they put down. Each edit is one
// step of the history holding only the cells it changed.

#include "BlockPaletteBox.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "MapToolBar.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

void TMapEditorForm::BuildMapToolBar() {
    Ui.MapToolBar = new TMapToolBar([this](TMapTool tool) { ChooseTool(tool); }, Ui.TabSheet1);
    // Escape lets go of the paste in hand, then of the selection.
    CancelAction = new QAction(this);
    CancelAction->setObjectName(QStringLiteral("CancelPaste"));
    CancelAction->setShortcut(Qt::Key_Escape);
    CancelAction->setShortcutContext(Qt::WindowShortcut);
    CancelAction->setEnabled(false);
    addAction(CancelAction);
    connect(CancelAction, &QAction::triggered, this, [this] { CancelPasteOrSelection(); });
    // The clipboard is read once a change, not at every update of the items:
    // on some desktops each read asks the program that owns it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { ClipboardChanged(); });
    connect(Ui.PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateSelectionItems(); });
}

void TMapEditorForm::ClipboardChanged() {
    ClipboardHoldsBlocks.reset();
    UpdateSelectionItems();
}

void TMapEditorForm::ChooseTool(TMapTool tool) {
    EndStroke();
    PointerState.Selecting = false;
    PointerState.Tool = tool;
    if (Ui.MapToolBar)
        Ui.MapToolBar->ShowTool(tool);
}

void TMapEditorForm::SelectBlock(int block) {
    PointerState.SelectedBlock = block;
    ShowSelectedBlock();
}

// The palette frames the block and the tool bar shows it, in the full
// program; the beta's palette stays as it was.
void TMapEditorForm::ShowSelectedBlock() {
    if (!Ui.MapToolBar)
        return;
    const int block = Doc->HasTileset() ? PointerState.SelectedBlock : -1;
    Ui.BlockPalette->MarkBlock(block < Doc->BlockCount ? block : -1);
    Ui.MapToolBar->ShowBlock(block, block >= 0 && block < 256 ? Doc->BlockImages[size_t(block)]
                                                              : QImage());
}

// A left press on map cell (col, row) of the canvas, with a tool other than
// the pencil.
void TMapEditorForm::ToolPress(int col, int row) {
    const int W = Doc->MapHeader.Width, H = Doc->MapHeader.Height;
    const int x = col - 3, y = row - 3;
    const uint8_t block = uint8_t(PointerState.SelectedBlock);
    switch (PointerState.Tool) {
    case TMapTool::Pencil:
        break;
    case TMapTool::Fill:
        ApplyCellEdit(QStringLiteral("Fill"), FloodFill(Doc->MapBlocks, W, H, x, y, block));
        break;
    case TMapTool::ReplaceAll: {
        const uint8_t clicked = Doc->MapBlocks[size_t(y * W + x)];
        ApplyCellEdit(QStringLiteral("Replace All"), ReplaceAll(Doc->MapBlocks, clicked, block));
        break;
    }
    case TMapTool::Select:
        PointerState.Selecting = true;
        PointerState.SelectionAnchor = QPoint(x, y);
        SetSelection(QRect(x, y, 1, 1));
        break;
    }
}

// The selection reaches from where the drag began to the map cell nearest
// canvas cell (col, row): dragged beyond the edge, it stops at the edge.
void TMapEditorForm::ExtendSelection(int col, int row) {
    const QPoint cell(std::clamp(col - 3, 0, Doc->MapHeader.Width - 1),
                      std::clamp(row - 3, 0, Doc->MapHeader.Height - 1));
    const QPoint anchor = PointerState.SelectionAnchor;
    SetSelection(QRect(QPoint(std::min(anchor.x(), cell.x()), std::min(anchor.y(), cell.y())),
                       QPoint(std::max(anchor.x(), cell.x()), std::max(anchor.y(), cell.y()))));
}

void TMapEditorForm::SetSelection(const QRect& cells) {
    const QRect map(0, 0, Doc->MapHeader.Width, Doc->MapHeader.Height);
    if ((cells & map) == PointerState.Selection)
        return;
    PointerState.Selection = cells & map;
    Ui.MapBox->SetSelection(PointerState.Selection);
    UpdateSelectionItems();
}

// The edit a tool made on the map shown: its cells are drawn, and it joins
// the history. One that changed nothing is no edit.
void TMapEditorForm::ApplyCellEdit(const QString& text, TBlockChanges changes) {
    if (changes.empty())
        return;
    std::vector<int> cells;
    cells.reserve(changes.size());
    for (const TBlockChange& c : changes)
        cells.push_back(c.Index);
    MapCellsChanged(cells);
    PushEdit(new TCellsCommand(*Doc, EditView(), text, std::move(changes)));
}

// Copy, Cut, Delete and Select All act on the map page only, where the
// selection shows; Paste needs a rectangle of blocks on the clipboard.
void TMapEditorForm::UpdateSelectionItems() {
    if (!Ui.MapToolBar)
        return;
    const bool onMap = Doc->HasMap() && Ui.PageControl1->currentWidget() == Ui.TabSheet1;
    const bool selected = onMap && !PointerState.Selection.isEmpty();
    EnableItem("Copy1", selected);
    EnableItem("Cut1", selected);
    EnableItem("Delete1", selected);
    EnableItem("SelectAll1", onMap);
    // Read when a map is shown, not at start-up or while none is.
    if (onMap && !ClipboardHoldsBlocks)
        ClipboardHoldsBlocks = ParseBlockRectText(QGuiApplication::clipboard()->text()).has_value();
    EnableItem("Paste1", onMap && *ClipboardHoldsBlocks);
    CancelAction->setEnabled(onMap && (PointerState.Pasting || selected));
}

void TMapEditorForm::SelectAll1Click() {
    if (!Doc->HasMap())
        return;
    ChooseTool(TMapTool::Select);
    SetSelection(QRect(0, 0, Doc->MapHeader.Width, Doc->MapHeader.Height));
}

void TMapEditorForm::Copy1Click() {
    if (!Doc->HasMap() || PointerState.Selection.isEmpty())
        return;
    const QRect& cells = PointerState.Selection;
    const TBlockRect blocks =
        CopyRect(Doc->MapBlocks, Doc->MapHeader.Width, Doc->MapHeader.Height, cells);
    QGuiApplication::clipboard()->setText(BlockRectText(blocks));
    SetStatus(1,
              QStringLiteral("Copied %1 \u00d7 %2 cells.").arg(cells.width()).arg(cells.height()));
    ClipboardHoldsBlocks = true; // whether or not the clipboard tells of its change
    UpdateSelectionItems();
}

// Cut cells take the map's border block: what the map shows beyond its edge.
void TMapEditorForm::Cut1Click() {
    if (!Doc->HasMap() || PointerState.Selection.isEmpty())
        return;
    Copy1Click();
    ApplyCellEdit(QStringLiteral("Cut"),
                  FillRect(Doc->MapBlocks, Doc->MapHeader.Width, Doc->MapHeader.Height,
                           PointerState.Selection, Doc->MapHeader.BorderBlock));
}

void TMapEditorForm::Delete1Click() {
    if (!Doc->HasMap() || PointerState.Selection.isEmpty())
        return;
    ApplyCellEdit(QStringLiteral("Delete"),
                  FillRect(Doc->MapBlocks, Doc->MapHeader.Width, Doc->MapHeader.Height,
                           PointerState.Selection, Doc->MapHeader.BorderBlock));
}

// The copied rectangle follows the pointer over the map until a left click
// places it; it starts at the top-left cell of the map in view.
void TMapEditorForm::Paste1Click() {
    if (!Doc->HasMap())
        return;
    std::optional<TBlockRect> blocks = ParseBlockRectText(QGuiApplication::clipboard()->text());
    if (!blocks) {
        SetStatus(1, QStringLiteral("The clipboard holds no map cells to paste."));
        return;
    }
    EndStroke();
    PointerState.Selecting = false;
    PointerState.Pasting = std::move(blocks);
    const QRect view = VisibleCanvas();
    const int side = CellSide(Zoom());
    const QPoint at(std::clamp(view.left() / side - 3, 0, Doc->MapHeader.Width - 1),
                    std::clamp(view.top() / side - 3, 0, Doc->MapHeader.Height - 1));
    Ui.MapBox->SetPastePreview(&*PointerState.Pasting, at);
    UpdateSelectionItems();
}

// The preview's top-left cell goes where the pointer is.
void TMapEditorForm::MovePastePreview(int col, int row) {
    Ui.MapBox->SetPastePreview(&*PointerState.Pasting, QPoint(col - 3, row - 3));
}

// The click puts the rectangle down with its top-left cell under the
// pointer; what lies beyond the map is left out. A rectangle wholly off the
// map stays in hand.
void TMapEditorForm::PlacePaste(int col, int row) {
    const TBlockRect& blocks = *PointerState.Pasting;
    const QPoint at(col - 3, row - 3);
    const QRect placed = QRect(at, QSize(blocks.Width, blocks.Height)) &
                         QRect(0, 0, Doc->MapHeader.Width, Doc->MapHeader.Height);
    if (placed.isEmpty())
        return;
    TBlockChanges changes =
        PasteRect(Doc->MapBlocks, Doc->MapHeader.Width, Doc->MapHeader.Height, blocks, at);
    EndPaste();
    SetSelection(placed);
    ApplyCellEdit(QStringLiteral("Paste"), std::move(changes));
}

void TMapEditorForm::EndPaste() {
    if (!PointerState.Pasting)
        return;
    Ui.MapBox->SetPastePreview(nullptr, QPoint());
    PointerState.Pasting.reset();
    UpdateSelectionItems();
}

// What the pointer did on the map shown belongs to it: a new map, or none,
// starts with no stroke, selection or paste, and no highlight.
void TMapEditorForm::LeaveMapView() {
    EndStroke();
    PointerState.Selecting = false;
    EndPaste();
    SetSelection(QRect());
    Ui.MapBox->HideHighlight();
    UpdateZoomItems();
}

void TMapEditorForm::CancelPasteOrSelection() {
    if (PointerState.Pasting)
        EndPaste();
    else
        SetSelection(QRect());
}
