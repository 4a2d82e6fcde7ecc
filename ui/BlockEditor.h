#pragma once

class TMapEditorForm;

// Tools > Block Editor: a fresh modal dialog on the current tileset.
void RunBlockEditor(TMapEditorForm& form);
