#pragma once

#include "data/DocumentEdits.h"

#include <initializer_list>
#include <utility>

// Edits for the tests, made the way the program makes them: through the edit
// functions of data/ (one command in the history, the map's balance against
// the image kept), never by writing the document's fields.

// A view that shows nothing: a document without a window, whose map is
// always the one an undo asks for.
TEditView& QuietView();

// Each (MapBlocks index, block) pair set in the map shown, as one edit named
// "Edit"; returns how many cells changed.
size_t SetCells(TEditorDocument& document, std::initializer_list<std::pair<int, uint8_t>> cells,
                TEditView& view = QuietView());
