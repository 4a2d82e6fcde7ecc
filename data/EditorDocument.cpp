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
    document.ImageDirty = false;
    document.History.Clear(); // a new file, a new history
    document.StartMapSession();
}

void ForgetMap(TEditorDocument& document) {
    document.MapDataOffset = 0;
    document.ShownMap = -1;
    document.ReadOnlyMap = false;
}

void WriteMapCells(const TEditorDocument& document, RomImage& image) {
    if (document.ReadOnlyMap)
        return;
    const std::vector<uint8_t>& blocks = document.MapBlocks;
    const std::vector<uint8_t>& inImage = document.MapBlocksInImage;
    // Blocks not read by a load (of another size) are written whole.
    const bool known = inImage.size() == blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (known && blocks[i] == inImage[i])
            continue;
        image.Position = document.MapDataOffset + int64_t(i);
        image.Write(&blocks[i], 1);
    }
}

RomImage ImageWithMap(const TEditorDocument& document) {
    RomImage image;
    image.Data() = document.Rom->Data();
    if (document.HasMap())
        WriteMapCells(document, image);
    return image;
}

void NoteBlockImagesChanged(TEditorDocument& document) {
    document.BlockImagesStamp = NewBlockImagesStamp();
}
