#pragma once

#include "EditHistory.h"
#include "TilePixels.h"
#include "TilesetLayout.h"

#include <QImage>
#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <optional>
#include <vector>

// Tile graphics are plain 2bpp data in the image: painting a tile rewrites
// some of its 16 bytes in place, and nothing moves. An edit keeps, per byte
// it changed, the byte before and after.
struct TByteChange {
    int32_t Offset = 0;
    uint8_t Before = 0, After = 0;
    bool operator==(const TByteChange&) const = default;
};
using TByteChanges = std::vector<TByteChange>;

// What of the current tileset's pictures was drawn again after bytes of the
// image changed: tiles of TileSheet (0..95) and block images.
struct TPicturesRedrawn {
    std::vector<int> Tiles;
    std::vector<int> Blocks;
    bool operator==(const TPicturesRedrawn&) const = default;
};

// After the bytes at these offsets changed: the sheet's tiles decoded from
// them are decoded again (in TilePalette4), and every block whose definition
// shows one of those tiles, or lies in those bytes, is composed again.
TPicturesRedrawn RedrawPictures(TEditorDocument& document, const TByteChanges& changes);

// Puts each byte's After (forward) or Before into the image, then redraws
// what was made from them. Offsets lie inside the image: plans check them.
TPicturesRedrawn ApplyByteChanges(TEditorDocument& document, const TByteChanges& changes,
                                  bool forward);

// The bytes that writing these tiles' 16 bytes each from offset would
// change, against what the image holds.
TByteChanges TileChanges(RomImage& rom, int32_t offset, const std::vector<TTileData>& tiles);

// A stroke's changes so far joined with more: each byte keeps its value from
// before the stroke and takes its newest; bytes back at their first value
// drop out, so the stroke holds exactly the bytes it changed.
void MergeByteChanges(TByteChanges& stroke, const TByteChanges& more);

// Whether tile t of the current tileset may be painted: nothing, or why not
// (no tileset, a tileset outside the game's table, a tile past the end of the
// tileset's graphics).
std::optional<QString> TilePaintRefusal(const TEditorDocument& document, int tile);

// How many of the current tileset's tiles, from tile 0, may be painted: the
// tiles before the end of its graphics, none when it cannot be written.
int PaintableTiles(const TEditorDocument& document);

struct TTileWrite {
    TByteChanges Changes; // exactly the bytes written; empty when nothing changed
    TPicturesRedrawn Redrawn;
    std::optional<QString> Refusal; // set when nothing could be written
};

// Tile t of the current tileset takes these shades: the bytes that differ are
// written into the image and the pictures made from them redrawn.
TTileWrite WriteTilePixels(TEditorDocument& document, int tile, const TTilePixels& pixels);

// The shades of tile t of the current tileset as the image holds them.
TTilePixels CurrentTilePixels(const TEditorDocument& document, int tile);

// Changed bytes of tile graphics as one edit of the history: a painting
// stroke, a fill, an imported picture. It belongs to the image, as a block
// definition does. Pushed after the bytes were written: its first redo does
// nothing, the view was told when they were.
class TTileEditCommand : public QUndoCommand {
public:
    TTileEditCommand(TEditorDocument& document, TEditView& view, const QString& text,
                     TByteChanges changes);
    void undo() override;
    void redo() override;
    const TByteChanges& Changes() const { return Made; }
    // A stroke's later pixels, already written: the stroke stays one edit.
    // Serial tells this edit from any other (see PaintTilePixels).
    void Append(const TByteChanges& more) { MergeByteChanges(Made, more); }
    uint64_t Serial() const { return Number; }

private:
    void Apply(bool forward);
    TEditorDocument& Document;
    TEditView& View;
    TByteChanges Made;
    uint64_t Number;
    bool AlreadyApplied = true;
};

// A painting stroke on tile t of the current tileset: the tile takes these
// shades, the bytes that change are written and shown through view, and they
// join one edit named caption from the stroke's first change on. stroke
// names that edit (0 before its first change); while it is the history's
// latest and no save lies after it, later changes join it, else they begin a
// new one. What was written, or why nothing could be.
TTileWrite PaintTilePixels(TEditorDocument& document, TEditView& view, const QString& caption,
                           int tile, const TTilePixels& pixels, uint64_t& stroke);

// A picture of a tileset's tiles read into tileset n as one edit: the
// refusal (nothing written), or nothing once done. A picture that shows the
// tiles as they are makes no edit.
std::optional<QString> ImportTilesPicture(TEditorDocument& document, TEditView& view, int tileset,
                                          const QImage& picture);
