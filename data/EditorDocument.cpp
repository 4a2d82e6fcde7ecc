#include "EditorDocument.h"

TEditorDocument::TEditorDocument(TAddressing addressing, int blocksListed)
    : Addressing(addressing), BlocksListed(blocksListed), TileSheet(NewBitmap(256, 96)) {}

TEditorDocument::~TEditorDocument() = default;

void TakeNewImage(TEditorDocument& document, const QString& path) {
    document.RomPath = path;
    ReadPalettes(*document.Rom, document.PaletteTable);
    ReadMapPointers(*document.Rom, document.MapDirectory);
    document.MapDirty = false;
    document.ImageDirty = false;
}

void ForgetMap(TEditorDocument& document) {
    document.MapDataOffset = 0;
    document.ShownMap = -1;
}
