// The window's handlers of the map canvas and the block palette: the
// canvas's pointer goes to the tool manager, which reports what the window
// shows (the status texts, the block the tools put down, a strip followed).

#include "BlockPaletteBox.h"
#include "MapEditor.h"
#include "MapToolBar.h"
#include "ToolManager.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

bool TMapEditorForm::IsOutsideOfMapBounds(int X, int Y) const {
    return ToolSet->IsOutsideOfMapBounds(X, Y);
}

void TMapEditorForm::MapBoxMouseMove(int X, int Y, Qt::MouseButtons held) {
    ToolSet->Move(X, Y, held);
}

void TMapEditorForm::MapBoxMouseDown(Qt::MouseButton button, int X, int Y) {
    ToolSet->Press(button, X, Y);
}

void TMapEditorForm::MapBoxMouseUp() { ToolSet->Release(); }

// A stroke never outlives the command, the map or the question it meets:
// its cells become their edit now.
void TMapEditorForm::EndStroke() {
    if (ToolSet)
        ToolSet->EndDrag();
}

// A press on a connection strip loads the connected map exactly as choosing
// it in the list does.
void TMapEditorForm::OpenConnectedMap(int mapIndex) {
    if (mapIndex >= Ui.MapSelectCombo->count())
        return; // map number 255 has no entry in the list
    Ui.MapSelectCombo->setCurrentIndex(mapIndex);
    MapSelectComboChange();
}

void TMapEditorForm::BlockPaletteMouseDown(int Y) { SelectBlock(Y / 32); }

void TMapEditorForm::BlockPaletteMouseMove(int Y) {
    const int b = Y / 32;
    SetStatus(0, QStringLiteral("Block: $%1 Offset: $%2")
                     .arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper())
                     .arg(QString::number(Doc->BlocksetOffset + 16 * b, 16).toUpper()));
}

void TMapEditorForm::SelectBlock(int block) { ToolSet->SelectBlock(block); }

void TMapEditorForm::ChooseTool(TToolKind tool) { ToolSet->Choose(tool); }

int32_t TMapEditorForm::HoverCell() const { return ToolSet->HoverCell(); }

void TMapEditorForm::SetHoverCell(int32_t value) { ToolSet->SetHoverCell(value); }

// A block picked from the map comes to the top of the palette, as far as
// its scroll range allows. The palette frames the block and the tool bar
// shows it, in the full program; the beta's palette stays as it was.
void TMapEditorForm::ShowSelectedBlock(bool scrollTo) {
    const int selected = ToolSet->SelectedBlock();
    if (scrollTo)
        Ui.BlockPaletteScrollBox->verticalScrollBar()->setValue(32 * selected);
    if (!Ui.MapToolBar)
        return;
    const int block = Doc->HasTileset() ? selected : -1;
    Ui.BlockPalette->MarkBlock(block < Doc->BlockCount ? block : -1);
    Ui.MapToolBar->ShowBlock(block, block >= 0 && block < 256 ? Doc->BlockImages[size_t(block)]
                                                              : QImage());
}

// What the pointer did on the map shown belongs to it: a new map, or none,
// starts with no stroke, selection or paste, and no highlight.
void TMapEditorForm::LeaveMapView() {
    ToolSet->LeaveMap();
    UpdateCommands();
}
