#include "EditorDocument.h"

TEditorDocument::TEditorDocument(TAddressing addressing, int blocksListed)
    : Addressing(addressing), BlocksListed(blocksListed), TileSheet(NewBitmap(256, 96)) {}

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
