#pragma once

#include "EditorDocument.h"
#include "Wild.h"

// The full editor's document: the editor's, and the current map's wild
// encounter tables besides. Only the full program links what reads and
// writes them.
class TWildDocument : public TEditorDocument {
public:
    using TEditorDocument::TEditorDocument;
    TWildTables WildTables;
};
