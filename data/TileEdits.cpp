/*
 * Turns new tile pixels into byte changes of the ROM image, redraws the tiles and blocks made from
 * those bytes, and records the result as an undoable edit. New bytes are first compared with the
 * image, which gives the before and after values. They are then written, the pictures redrawn, the
 * view told, and the edit pushed last. Undo and redo replay the same list through the same write
 * and redraw path. A painting stroke grows one edit in place, found again by its serial number,
 * while an import makes its edit in one step.
 */
#include "TileEdits.h"

#include "DocumentEdits.h"
#include "EditorDocument.h"
#include "TilesPicture.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

// Marks what the changes touch, then redraws each marked tile or block once, however many of its
// bytes changed. Tiles must come before blocks, because ComposeBlock is given TileSheet to draw
// from.
TPicturesRedrawn RedrawPictures(TEditorDocument& document, const TByteChanges& changes) {
    TPicturesRedrawn redrawn;
    if (!document.Rom || !document.HasTileset() || changes.empty())
        return redrawn;
    RomImage& rom = *document.Rom;
    const int64_t graphics = document.GraphicsOffset, blockset = document.BlocksetOffset;
    const int composed = std::min(document.BlockCount + 1, 256);
    std::array<bool, 256> tileRedrawn{}, blockTouched{};
    for (const TByteChange& c : changes) {
        // Both tests run for each change, since one byte may lie in the graphics and in the block
        // definitions. A change 35 bytes into the graphics marks tile 35 / 16 = 2; the same
        // distance into the blockset marks block 2.
        const int64_t intoTiles = c.Offset - graphics, intoBlocks = c.Offset - blockset;
        if (intoTiles >= 0 && intoTiles < int64_t(TilesetTiles) * TileBytes)
            tileRedrawn[size_t(intoTiles / TileBytes)] = true;
        if (intoBlocks >= 0 && intoBlocks < int64_t(composed) * 16)
            blockTouched[size_t(intoBlocks / 16)] = true;
    }
    for (int t = 0; t < TilesetTiles; ++t) {
        if (!tileRedrawn[size_t(t)])
            continue;
        // The sheet holds 16 tiles to a row: tile 17 is read 272 bytes in and drawn at (8, 8).
        rom.Position = graphics + int64_t(TileBytes) * t;
        DecodeTile(rom, document.TilePalette4, document.TileSheet, 8 * (t % 16), 8 * (t / 16));
        redrawn.Tiles.push_back(t);
    }
    for (int b = 0; b < composed; ++b) {
        const TBlockDefinition definition = ReadBlockDefinition(rom, int32_t(blockset + 16 * b));
        // A definition byte can be as high as 255, so tileRedrawn has 256 entries although only
        // the first 96 are ever marked.
        const bool shows = std::any_of(definition.begin(), definition.end(),
                                       [&](uint8_t t) { return tileRedrawn[t]; });
        if (!shows && !blockTouched[size_t(b)])
            continue;
        QImage& image = document.BlockImages[size_t(b)];
        if (image.isNull())
            image = NewBitmap(32, 32);
        ComposeBlock(document.TileSheet, definition.data(), image);
        redrawn.Blocks.push_back(b);
    }
    if (!redrawn.Blocks.empty())
        NoteBlockImagesChanged(document);
    return redrawn;
}

// The document must have its Rom here: it is used before RedrawPictures checks for one.
TPicturesRedrawn ApplyByteChanges(TEditorDocument& document, const TByteChanges& changes,
                                  bool forward) {
    RomImage& rom = *document.Rom;
    for (const TByteChange& c : changes) {
        if (c.Offset < 0 || c.Offset >= rom.Size())
            continue; // never grows the image
        rom.Data()[size_t(c.Offset)] = forward ? c.After : c.Before;
    }
    return RedrawPictures(document, changes);
}

// Only compares, so Before is right only while nothing else writes these bytes before the changes
// are applied. Byte 3 of the second tile is listed at offset + 19. Reading moves the image's
// position.
TByteChanges TileChanges(RomImage& rom, int32_t offset, const std::vector<TTileData>& tiles) {
    TByteChanges changes;
    for (size_t t = 0; t < tiles.size(); ++t) {
        const int64_t at = offset + int64_t(TileBytes) * int64_t(t);
        const TTileData now = ReadTileData(rom, at);
        for (int i = 0; i < TileBytes; ++i)
            if (now[size_t(i)] != tiles[t][size_t(i)])
                changes.push_back({int32_t(at + i), now[size_t(i)], tiles[t][size_t(i)]});
    }
    return changes;
}

void MergeByteChanges(TByteChanges& stroke, const TByteChanges& more) {
    for (const TByteChange& c : more) {
        // For a known byte the Before of the newer change is ignored. A byte going 00 to 80 and
        // later 80 to C0 is kept as 00 to C0; had it gone back to 00, the erase below would drop
        // it.
        const auto known = std::find_if(stroke.begin(), stroke.end(),
                                        [&](const TByteChange& s) { return s.Offset == c.Offset; });
        if (known == stroke.end())
            stroke.push_back(c);
        else
            known->After = c.After;
    }
    std::erase_if(stroke, [](const TByteChange& s) { return s.Before == s.After; });
}

// The order matters: the later checks use the current tileset and its graphics offset, which mean
// something only once a tileset is loaded.
std::optional<QString> TilePaintRefusal(const TEditorDocument& document, int tile) {
    if (!document.Rom || !document.HasTileset())
        return QStringLiteral("No tileset is loaded: open a ROM and a map first.");
    if (auto refused = TilesWriteRefusal(document, document.CurrentTileset))
        return refused;
    if (tile < 0 || tile >= TilesetTiles)
        return QStringLiteral("Tile %1 is not one of the tileset's 96 tiles ($00 to $5F): blocks "
                              "show it blank, and it has no pixels to paint.")
            .arg(TileName(tile));
    const TTilesetExtent extent = GraphicsExtent(document, document.GraphicsOffset);
    if (!extent.Holds(tile))
        return PastTheEndText(extent, document.CurrentTileset, tile);
    return std::nullopt;
}

int PaintableTiles(const TEditorDocument& document) {
    if (!document.Rom || !document.HasTileset() ||
        TilesWriteRefusal(document, document.CurrentTileset))
        return 0;
    return GraphicsExtent(document, document.GraphicsOffset).Tiles;
}

TTileWrite WriteTilePixels(TEditorDocument& document, int tile, const TTilePixels& pixels) {
    TTileWrite write;
    write.Refusal = TilePaintRefusal(document, tile);
    if (write.Refusal)
        return write;
    // The differences must be taken before the write, or Before would hold the new bytes. When the
    // pixels are already there the list is empty, and applying it neither writes nor redraws.
    write.Changes = TileChanges(*document.Rom, document.GraphicsOffset + TileBytes * tile,
                                {TileBytesOf(pixels)});
    write.Redrawn = ApplyByteChanges(document, write.Changes, true);
    return write;
}

TTilePixels CurrentTilePixels(const TEditorDocument& document, int tile) {
    return TilePixelsOf(
        ReadTileData(*document.Rom, int64_t(document.GraphicsOffset) + int64_t(TileBytes) * tile));
}

static uint64_t NewSerial() {
    // The first serial is 1, which leaves 0 free to mean a stroke that has no edit yet.
    static uint64_t last = 0;
    return ++last;
}

TTileEditCommand::TTileEditCommand(TEditorDocument& document, TEditView& view, const QString& text,
                                   TByteChanges changes)
    : QUndoCommand(text), Document(document), View(view), Made(std::move(changes)),
      Number(NewSerial()) {}

void TTileEditCommand::undo() { Apply(false); }

void TTileEditCommand::redo() {
    // QUndoStack calls redo as soon as a command is pushed, when the bytes are already in the
    // image. Only that first call is skipped.
    if (AlreadyApplied) {
        AlreadyApplied = false;
        return;
    }
    Apply(true);
}

// The bytes from the first changed to the last.
static std::pair<int64_t, int64_t> SpanOf(const TByteChanges& changes) {
    // The end is exclusive: changes at 100 and 103 give {100, 104}. With no changes, as when a
    // stroke has put its bytes back, from is still the maximum and the last line lowers it to 0,
    // giving the empty span {0, 0}.
    int64_t from = std::numeric_limits<int64_t>::max(), to = 0;
    for (const TByteChange& c : changes) {
        from = std::min(from, int64_t(c.Offset));
        to = std::max(to, int64_t(c.Offset) + 1);
    }
    return {std::min(from, to), to};
}

void TTileEditCommand::Apply(bool forward) {
    const auto [from, to] = SpanOf(Made);
    TPicturesRedrawn redrawn;
    // The order of the changes does not matter in either direction, because TileChanges and
    // MergeByteChanges keep one entry per offset.
    WriteImageBytes(Document, View, from, to,
                    [&] { redrawn = ApplyByteChanges(Document, Made, forward); });
    View.TilePicturesChanged(redrawn);
}

TTileWrite PaintTilePixels(TEditorDocument& document, TEditView& view, const QString& caption,
                           int tile, const TTilePixels& pixels, uint64_t& stroke) {
    // The stroke's edit, while nothing came after it and no save lies
    // between: otherwise the history would not tell the pixels added to it.
    const QUndoStack& stack = document.History.Stack;
    // index() counts the commands in force, so the latest is one below it. It is also the last in
    // the stack only when nothing has been undone, and a clean index equal to index() means the
    // present state is the saved one. In either other case the stroke must begin a new edit.
    const int top = stack.index() - 1;
    auto* open =
        stroke && top >= 0 && top == stack.count() - 1 && stack.cleanIndex() != stack.index()
            ? dynamic_cast<TTileEditCommand*>(const_cast<QUndoCommand*>(stack.command(top)))
            : nullptr;
    // The latest edit may be another tile edit, such as an import; only the serial shows that it
    // belongs to this stroke.
    if (open && (open->Serial() != stroke || open->isObsolete()))
        open = nullptr;
    const int64_t at = int64_t(document.GraphicsOffset) + int64_t(TileBytes) * tile;
    TTileWrite write;
    WriteImageBytes(document, view, at, at + TileBytes,
                    [&] { write = WriteTilePixels(document, tile, pixels); });
    // Reached for a refusal as well as for unchanged pixels. stroke keeps its value, so a later
    // change can still join the open edit.
    if (write.Changes.empty())
        return write;
    // The view is told here because neither Append nor the first redo of a pushed edit does it.
    view.TilePicturesChanged(write.Redrawn);
    if (open) {
        open->Append(write.Changes);
        return write;
    }
    auto edit = std::make_unique<TTileEditCommand>(document, view, caption, write.Changes);
    // The serial is taken before the edit is moved into the history, after which edit is null.
    stroke = edit->Serial();
    PushEdit(document, std::move(edit));
    return write;
}

std::optional<QString> ImportTilesPicture(TEditorDocument& document, TEditView& view, int tileset,
                                          const QImage& picture) {
    TTilesImport import = PlanTilesImport(document, tileset, picture);
    if (import.Refusal)
        return import.Refusal;
    // Cells the view holds unsaved may lie in the span to be written. Writing them into the image
    // can change the bytes the first plan compared with, so its Before values could no longer be
    // relied on for undo.
    if (const auto [first, last] = SpanOf(import.Changes);
        !import.Changes.empty() && view.SharesBytes(document, first, last)) {
        // Planned again on the image with the map's cells in it.
        view.WriteMapIntoImage(document);
        import = PlanTilesImport(document, tileset, picture);
    }
    if (import.Changes.empty())
        return std::nullopt;
    const auto [from, to] = SpanOf(import.Changes);
    TPicturesRedrawn redrawn;
    // The imported tileset need not be the one shown: changes outside the current graphics and
    // block definitions are written but redraw nothing.
    WriteImageBytes(document, view, from, to,
                    [&] { redrawn = ApplyByteChanges(document, import.Changes, true); });
    view.TilePicturesChanged(redrawn);
    PushEdit(document, std::make_unique<TTileEditCommand>(
                           document, view, QStringLiteral("Import Tiles"), import.Changes));
    return std::nullopt;
}
