#pragma once

#include "EditHistory.h"
#include "Map.h"
#include "Tileset.h"
#include "rom/FileStamp.h"
#include "rom/RomAddress.h"
#include "rom/RomImage.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Everything a map edit reads or changes, without a window: the ROM image and
// its file, the map directory and palettes, the map being edited with the
// maps it connects to, and the current tileset's pictures. Readers and
// writers of data/ fill and change it; the window shows it.
class TEditorDocument {
public:
    // How banked pointers become offsets, and how many blocks a tileset lists
    // (128 in the editor, 255 in the beta, which composes all 256).
    explicit TEditorDocument(TAddressing addressing = TAddressing::Game, int blocksListed = 128);
    virtual ~TEditorDocument();

    const TAddressing Addressing;
    const int BlocksListed;

    // The ROM image and its file
    std::unique_ptr<RomImage> Rom; // absent until the first Open
    QString RomPath;
    TFileStamp FileStamp; // the file as it was at Open or the last Save

    // Map directory, palettes
    TMapDirectory MapDirectory;
    TPaletteTable PaletteTable;
    TPalette4 TilePalette4 = InitialTilePalette4;

    // The current map
    TMapHeader MapHeader;
    int32_t MapDataOffset = 0; // > 0 once a map is loaded
    std::vector<uint8_t> MapBlocks;
    // The blocks as the image holds them for this map: read at its load,
    // written since. Writing the map back puts down only the cells that
    // differ, so bytes of the image that other edits changed (a block
    // definition, an event's position) where a malformed file lets the map's
    // array overlap them are not overwritten by a map nobody painted there.
    std::vector<uint8_t> MapBlocksInImage;
    std::array<TMapHeader, DirectionCount> ConnectedHeaders{};
    std::array<std::vector<uint8_t>, DirectionCount> ConnectionBlocks;
    int ShownMap = -1; // map number in force, -1 before the first load
    // The map shown was read by Try Map from an address no header names: it
    // is shown only, and nothing of it is ever written into the image.
    bool ReadOnlyMap = false;

    // The image holds changes the history does not account for (a restored
    // recovery copy, edits a map change answered No left in it), not yet
    // written to the file.
    bool ImageDirty = false;
    // The edits of the open file; the file is saved where the history stands
    // at its saved state. Every edit reaches it through data/DocumentEdits.h.
    TEditHistory History;
    // The beta keeps no history: each edit is made and forgotten.
    bool KeepsHistory = true;
    // Unsaved: what Save would write differs from the file. Every edit, in
    // the image or still only in the map shown, is in the history, so that is
    // where it stands apart from its saved state, or the image holds what the
    // history no longer accounts for. The map's own pending edits (MapDirty)
    // do not count apart: undone back to the saved state across a map change
    // answered Yes, they are the way back to the file.
    bool IsUnsaved() const { return ImageDirty || !History.AtSavedState(); }

    // A map session lasts from a map's load, or the writing of it into the
    // image, to the next of either; its edits keep a balance (see
    // TMapEditCommand) that says whether the map differs from the image.
    int MapSession = 0;
    int MapEditBalance = 0;
    // The map shown or its encounter tables differ from the image: what the
    // "Save changes?" question of a map change is about. Only the history's
    // edits move it.
    bool MapDirty() const { return MapEditBalance != 0; }
    void NoteMapEdit(int delta) { MapEditBalance += delta; }
    void StartMapSession() {
        ++MapSession;
        MapEditBalance = 0;
    }
    bool HasMap() const { return MapDataOffset > 0; }

    // The current tileset
    QImage TileSheet;                    // 256 x 96, tiles in the top-left 128 x 48
    std::array<QImage, 256> BlockImages; // a null image is an empty slot
    int32_t BlockCount = 0;              // images exist for 0 .. BlockCount
    int32_t BlocksetOffset = 0;
    int32_t GraphicsOffset = 0; // of tile 0 of the sheet
    uint8_t CurrentTileset = 0;
    bool HasTileset() const { return BlockCount > 0; }
    // Moves on to a new value, never used before in this process by any
    // document, whenever BlockImages change (NoteBlockImagesChanged): what was
    // made from the images, such as the renderer's zoomed blocks, is made again.
    uint64_t BlockImagesStamp;

    // Map numbers resolve through the directory with the document's addressing.
    int32_t Address(uint8_t bank, uint16_t pointer) const {
        return RomAddress(Addressing, bank, pointer);
    }
};

// The image just read from path becomes the document's file: its palettes and
// map directory are read, and nothing is unsaved. stamp: the file as read.
void TakeNewImage(TEditorDocument& document, const QString& path, const TFileStamp& stamp = {});

// The image as Save would write it: the map's blocks written in, on a copy.
// (Encounter tables are the full program's to add.)
RomImage ImageWithMap(const TEditorDocument& document);

// The map's cells that differ from what the image holds for it
// (MapBlocksInImage), written at their places in image.
void WriteMapCells(const TEditorDocument& document, RomImage& image);

// Every change to BlockImages ends here: a new tileset, a block redrawn by
// the block editor.
void NoteBlockImagesChanged(TEditorDocument& document);

// The map shown belongs to the file opened before: none of its blocks may be
// written into the new image, and it counts as not loaded.
void ForgetMap(TEditorDocument& document);
