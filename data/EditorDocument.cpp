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

void TakeNewImage(TEditorDocument& document, const QString& path, const TFileStamp& stamp) {
    document.RomPath = path;
    document.FileStamp = stamp;
    ReadPalettes(*document.Rom, document.PaletteTable);
    ReadMapPointers(*document.Rom, document.MapDirectory);
    document.MapDirty = false;
    document.ImageDirty = false;
    document.History.Clear(); // a new file, a new history
    document.StartMapSession();
}

void ForgetMap(TEditorDocument& document) {
    document.MapDataOffset = 0;
    document.ShownMap = -1;
}

RomImage ImageWithMap(const TEditorDocument& document) {
    RomImage image;
    image.Data() = document.Rom->Data();
    if (document.HasMap()) {
        image.Position = document.MapDataOffset;
        image.Write(document.MapBlocks.data(), int64_t(document.MapBlocks.size()));
    }
    return image;
}

void NoteBlockImagesChanged(TEditorDocument& document) {
    document.BlockImagesStamp = NewBlockImagesStamp();
}
