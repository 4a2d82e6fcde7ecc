// The window's side of the edit history and of the map's clipboard: Undo
// and Redo, what undoing or redoing an edit asks of the view, Cut, Copy,
// Paste, Delete and Select All, and the enabled states of the commands,
// which follow the document, the tool and the page shown.

#include "Abort.h"
#include "BlockClipboard.h"
#include "BlockPaletteBox.h"
#include "Edition.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "MapToolBar.h"
#include "ToolManager.h"
#include "ZoomView.h"
#include "data/MapLoad.h"
#include "data/TileEdits.h"

#include <QAction>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

// Undo and Redo name the edit they would undo or redo, and are enabled only
// when there is one. A step through the history changes nothing else the
// commands depend on (a map it shows is loaded, and that updates them all).
void TMapEditorForm::UpdateHistoryItems() {
    const struct {
        const char* Name;
        QString Edit;
        bool Enabled;
    } items[] = {
        {"Undo1", Doc->History.UndoText(), Doc->History.CanUndo()},
        {"Redo1", Doc->History.RedoText(), Doc->History.CanRedo()},
    };
    for (const auto& i : items) {
        QAction* item = MenuItem(QString::fromLatin1(i.Name));
        if (!item)
            continue;
        item->setEnabled(i.Enabled);
        // "&Undo Paint": the item's letter kept, an '&' of the edit's name shown as it is.
        const QString caption = item->property(MenuCaptionProperty).toString();
        QString edit = i.Edit;
        edit.replace(QLatin1Char('&'), QStringLiteral("&&"));
        item->setText(i.Enabled ? caption + QLatin1Char(' ') + edit : caption);
    }
}

// Every command whose use depends on the state of things is enabled from
// that state alone, however it was reached: the history's commands as
// above; the map's files, pictures and tools need a map shown (also after
// a new file whose first map did not load); Cut, Copy, Delete and Select
// All act on the map page only, where the selection shows; Paste needs a
// rectangle of blocks on the clipboard; the zoom needs a map.
void TMapEditorForm::UpdateCommands() {
    UpdateHistoryItems();
    if (!Ui.MapToolBar || !ToolSet)
        return;
    const bool shown = Doc->HasMap();
    for (const char* item :
         {"LoadMap1", "SaveMap1", "SaveMapPic1", "SaveRegionPic1", "ExportTiles1", "ImportTiles1"})
        EnableItem(item, shown);
    for (QAction* tool : Ui.MapToolBar->ToolActions())
        tool->setEnabled(shown);
    const bool onMap = shown && Ui.PageControl1->currentWidget() == Ui.TabSheet1;
    const bool selected = onMap && !ToolSet->Selection().isEmpty();
    EnableItem("Copy1", selected);
    EnableItem("Cut1", selected);
    EnableItem("Delete1", selected);
    EnableItem("SelectAll1", onMap);
    // Read when a map is shown, not at start-up or while none is.
    EnableItem("Paste1", onMap && Clipboard->HoldsBlocks());
    CancelAction->setEnabled(onMap && (ToolSet->IsPasting() || selected || ToolSet->Holds()));
    const int zoom = Zoom();
    EnableItem("ZoomIn1", shown && zoom < MaxZoom);
    EnableItem("ZoomOut1", shown && zoom > 1);
    EnableItem("ActualSize1", shown && zoom != 1);
    Ui.MapToolBar->ShowZoom(zoom);
    Ui.MapToolBar->ShowTool(ToolSet->Chosen());
}

void TMapEditorForm::Undo1Click() {
    EndStroke();
    Doc->History.Undo();
    EditsChanged();
}

void TMapEditorForm::Redo1Click() {
    EndStroke();
    Doc->History.Redo();
    EditsChanged();
}

// Undoing an edit of another map first makes that map the one shown. The map
// shown then has no edits of its own left, or only undone ones, which the
// image takes silently so that it stays what the history says it is.
bool TMapEditorForm::ShowMapFor(int mapIndex) {
    if (Doc->HasMap() && Doc->ShownMap == mapIndex)
        return true;
    if (mapIndex < 0 || mapIndex >= Ui.MapSelectCombo->count())
        return false;
    bool shown = false;
    Guarded([&] {
        const QSignalBlocker quiet(Ui.MapSelectCombo);
        Ui.MapSelectCombo->setCurrentIndex(mapIndex);
        LoadMap(uint8_t(mapIndex), false);
        shown = true;
    });
    if (!shown) {
        const QSignalBlocker quiet(Ui.MapSelectCombo);
        Ui.MapSelectCombo->setCurrentIndex(Doc->ShownMap);
    }
    return shown;
}

// Only those cells are repainted, with whatever else the move asked to
// repaint (the highlight's cells), in one paint; a great many become one
// rectangle.
void TMapEditorForm::MapCellsChanged(const std::vector<int>& cells) {
    if (EncounterPage)
        EncounterPage->CellsChanged(cells);
    if (ToolSet)
        ToolSet->CellsChanged(cells); // the cell under the pointer is described anew
    const int W = Doc->MapHeader.Width;
    if (cells.size() > 1024) {
        RedrawMap();
        return;
    }
    QRegion region;
    for (int i : cells)
        region += Ui.MapBox->CellRect(i % W + 3, i / W + 3);
    Ui.MapBox->update(region);
}

// A definition of the current blockset is composed again and shown wherever
// its block shows: the palette, the map, the block editor if it is open.
void TMapEditorForm::BlockDefinitionChanged(int32_t offset) {
    const int32_t from = Doc->BlocksetOffset;
    const int block = (offset - from) / 16;
    const int composed = std::min(Doc->BlockCount + 1, 256);
    if (Doc->HasTileset() && offset >= from && (offset - from) % 16 == 0 && block < composed) {
        const TBlockDefinition definition = ReadBlockDefinition(*Doc->Rom, offset);
        QImage& image = Doc->BlockImages[size_t(block)];
        if (image.isNull())
            image = NewBitmap(32, 32);
        ComposeBlock(Doc->TileSheet, definition.data(), image);
        NoteBlockImagesChanged(*Doc); // zoomed pictures of it are made again
        RedrawBlockPalette();
        RedrawMap();
        if (block == ToolSet->SelectedBlock())
            ShowSelectedBlock(false);
    }
    if (BlockEditorListener)
        BlockEditorListener(offset);
}

void TMapEditorForm::EncountersChanged() {
    if (EncounterPage)
        EncounterPage->ShowTables();
}

void TMapEditorForm::EventsChanged() { ShowMapPages(); }

// Tiles were painted, imported, undone or redone: every block on screen made
// of them shows its new look, and the block editor its pictures.
void TMapEditorForm::TilePicturesChanged(const TPicturesRedrawn& redrawn) {
    if (!redrawn.Blocks.empty()) {
        RedrawBlockPalette();
        RedrawMap();
        if (EventsPage)
            EventsPage->BlockPicturesChanged();
        if (std::find(redrawn.Blocks.begin(), redrawn.Blocks.end(), ToolSet->SelectedBlock()) !=
            redrawn.Blocks.end())
            ShowSelectedBlock(false);
    }
    if (TileListener)
        TileListener();
}

// A structural edit moved or resized what the map shown is made of: it is
// read again from the image, strips and pages included.
// The block being put down and the part of the map in view stay as they were
// (the block only where the tileset does).
void TMapEditorForm::MapStructureChanged() {
    if (!Doc->HasMap() || Doc->ReadOnlyMap)
        return;
    const int block = ToolSet ? ToolSet->SelectedBlock() : 1;
    const uint8_t tileset = Doc->CurrentTileset;
    const QPoint scrolled(Ui.MapScrollBox->horizontalScrollBar()->value(),
                          Ui.MapScrollBox->verticalScrollBar()->value());
    Guarded([&] { LoadMap(uint8_t(Doc->ShownMap), false); });
    if (Doc->HasMap() && Doc->CurrentTileset == tileset)
        SelectBlock(block);
    Ui.MapScrollBox->horizontalScrollBar()->setValue(scrolled.x());
    Ui.MapScrollBox->verticalScrollBar()->setValue(scrolled.y());
}

// Before a structural edit's bytes: the map's cells and its encounter tables,
// as the map change's Yes writes them.
void TMapEditorForm::WriteMapIntoImage(TEditorDocument&) { WriteEditsIntoImage(); }

// Besides the map's cells, the encounter tables shown hold edits apart from
// the image: two tables of 21 bytes (a rate, ten slots of two) from the
// first, wherever the rates put them.
static bool TablesShare(const TEncounterEditor* page, int64_t from, int64_t to) {
    const int64_t tables = page ? page->WildTableOffset() : 0;
    return tables > 0 && from < tables + 2 * 21 && to > tables;
}

bool TMapEditorForm::SharesBytes(const TEditorDocument& document, int64_t from, int64_t to) const {
    return TEditView::SharesBytes(document, from, to) || TablesShare(EncounterPage, from, to);
}

// The tables were written in with the cells: read again, they hold the bytes
// as the image does now.
void TMapEditorForm::SharedBytesWritten(TEditorDocument& document, int64_t from, int64_t to) {
    TEditView::SharedBytesWritten(document, from, to);
    if (TablesShare(EncounterPage, from, to) && Doc->ShownMap >= 0)
        EncounterPage->LoadPokemon(uint8_t(Doc->ShownMap));
}

// ---- The map's clipboard ----

void TMapEditorForm::SelectAll1Click() {
    if (Doc->HasMap())
        ToolSet->SelectAll();
}

void TMapEditorForm::Copy1Click() {
    if (!Doc->HasMap() || ToolSet->Selection().isEmpty())
        return;
    const TBlockRect blocks = ToolSet->CopySelection();
    Clipboard->Put(blocks);
    SetStatus(1, QStringLiteral("Copied %1 \u00d7 %2 cells.").arg(blocks.Width).arg(blocks.Height));
}

void TMapEditorForm::Cut1Click() {
    if (!Doc->HasMap() || ToolSet->Selection().isEmpty())
        return;
    Copy1Click();
    ToolSet->ClearSelection(QStringLiteral("Cut"));
}

void TMapEditorForm::Delete1Click() {
    if (Doc->HasMap())
        ToolSet->ClearSelection(QStringLiteral("Delete"));
}

// The copied rectangle hangs on the pointer, starting at the top-left cell
// of the map in view.
void TMapEditorForm::Paste1Click() {
    if (!Doc->HasMap())
        return;
    std::optional<TBlockRect> blocks = Clipboard->Blocks();
    if (!blocks) {
        SetStatus(1, QStringLiteral("The clipboard holds no map cells to paste."));
        return;
    }
    EndStroke();
    const QRect view = VisibleCanvas();
    const int side = CellSide(Zoom());
    const QPoint at(std::clamp(view.left() / side - 3, 0, Doc->MapHeader.Width - 1),
                    std::clamp(view.top() / side - 3, 0, Doc->MapHeader.Height - 1));
    ToolSet->StartPaste(std::move(*blocks), at);
}
