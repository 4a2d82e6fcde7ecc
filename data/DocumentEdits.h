#pragma once

#include "EditHistory.h"
#include "EditorDocument.h"
#include "MapEdits.h"
#include "Message.h"
#include "Tileset.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The one way an edit reaches the document: each function below makes its
// change and puts it into the history as one step, which undoing and redoing
// replay through the view. The tools, the pages, the dialogs, Load Map and
// the tests all edit through them. A map shown read-only (Try Map) takes no
// cell edit.

// An edit joins the history, which runs its redo once: for an edit already
// made (as the map's, the encounter tables' and the events' are) that is only
// the bookkeeping. A document that keeps no history (the beta's) runs that
// redo and forgets the edit.
void PushEdit(TEditorDocument& document, std::unique_ptr<QUndoCommand> edit);

// Sets cells of the map shown: each change names a cell (Index into
// MapBlocks) and the block it is to hold (New); what it held is read from
// the map. Cells outside the map and cells that hold their block already are
// left out. The cells are shown through view and become one edit named
// caption; a list that changes nothing is no edit. Returns the cells changed.
size_t ApplyCells(TEditorDocument& document, TEditView& view, const QString& caption,
                  TBlockChanges changes);

// One of the editing tools' edits (MapEdits.h) on the map shown: edit
// changes the blocks it is given in place (W x H of the map's header) and
// returns what it changed, which is shown and becomes one edit as above.
using TCellEdit = std::function<TBlockChanges(std::vector<uint8_t>& blocks, int W, int H)>;
size_t EditCells(TEditorDocument& document, TEditView& view, const QString& caption,
                 const TCellEdit& edit);

// A painting stroke: the cells it changes join one edit, from its first
// changed cell on, so that the history shows it at once. stroke names that
// edit (0 before the stroke's first cell); as long as it is the history's
// latest edit and not the saved state, the changes are added to it, else
// they begin a new one. Returns the cells changed.
size_t PaintCells(TEditorDocument& document, TEditView& view, const QString& caption,
                  TBlockChanges changes, uint32_t& stroke);

// A block editor Update: the definition at offset takes the 16 tile numbers,
// as one edit; the refusal when the file cannot hold it (nothing written).
// A definition that stays as it is makes no edit.
std::optional<TMessage> EditBlockDefinition(TEditorDocument& document, TEditView& view,
                                            int32_t offset, const TBlockDefinition& definition);
