// The window's side of the edit history: Undo and Redo, the edits pages and
// dialogs push, and what undoing or redoing an edit asks of the view.

#include "Abort.h"
#include "BlockPaletteBox.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "data/MapLoad.h"
#include "data/TileEdits.h"

#include <QAction>
#include <QComboBox>

// Undo and Redo name the edit they would undo or redo, and are enabled only
// when there is one.
void TMapEditorForm::UpdateEditItems() {
    const struct {
        const char* Name;
        QString Caption, Edit;
        bool Enabled;
    } items[] = {
        {"Undo1", QStringLiteral("Undo"), Doc->History.UndoText(), Doc->History.CanUndo()},
        {"Redo1", QStringLiteral("Redo"), Doc->History.RedoText(), Doc->History.CanRedo()},
    };
    for (const auto& i : items) {
        QAction* item = MenuItem(QString::fromLatin1(i.Name));
        if (!item)
            continue;
        item->setEnabled(i.Enabled);
        item->setText(i.Enabled ? i.Caption + QLatin1Char(' ') + i.Edit : i.Caption);
    }
}

void TMapEditorForm::PushEdit(QUndoCommand* command) {
    if (Edition.KeepsHistory) {
        Doc->History.Push(command);
        if (Doc->History.TakeDroppedNotice())
            SetStatus(1, QStringLiteral("Undo keeps %1 of edits: the oldest can no longer be "
                                        "undone.")
                             .arg(ReadableSize(int64_t(Doc->History.LimitBytes()))));
    } else
        delete command; // the beta keeps no history
    EditsChanged();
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

void TMapEditorForm::MapCellsChanged(const std::vector<int>& cells) {
    const int W = Doc->MapHeader.Width;
    // Only those cells are repainted; a great many become one rectangle.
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
        if (block == PointerState.SelectedBlock)
            ShowSelectedBlock();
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
        if (std::find(redrawn.Blocks.begin(), redrawn.Blocks.end(), PointerState.SelectedBlock) !=
            redrawn.Blocks.end())
            ShowSelectedBlock();
    }
    if (TileListener)
        TileListener();
}

// A structural edit moved or resized what the map shown is made of: it is
// read again from the image, strips and pages included.
void TMapEditorForm::MapStructureChanged() {
    if (!Doc->HasMap())
        return;
    Guarded([&] { LoadMap(uint8_t(Doc->ShownMap), false); });
}
