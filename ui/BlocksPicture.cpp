#include "MapEditor.h"

// Tools > Save Picture of Blocks...
void TMapEditorForm::SaveTilesetPic1Click() {}
