#include "BlockEditor.h"

void RunBlockEditor(TMapEditorForm&) {}
