#include "EditorDocument.h"

#include <atomic>

// Stamps of every document in the process come from one count: a store of
// pictures made for one document is never taken as current for another.
static uint64_t NewBlockImagesStamp() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

TEditorDocument::TEditorDocument(TAddressing addressing, int blocksListed)
    : Addressing(addressing), BlocksListed(blocksListed), TileSheet(NewBitmap(256, 96)),
      BlockImagesStamp(NewBlockImagesStamp()) {}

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

void NoteBlockImagesChanged(TEditorDocument& document) {
    document.BlockImagesStamp = NewBlockImagesStamp();
}
