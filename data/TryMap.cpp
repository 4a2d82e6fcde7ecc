/*
 * Checks a requested offset, size and tileset against the open image, then fills the document with
 * those bytes as its current map. PlanTryMap only decides, returning a refusal or the tileset
 * header it read. CommitTriedMap repeats none of its checks, so the image must stay the same
 * between the two calls.
 */
#include "TryMap.h"

#include "EditorDocument.h"
#include "MapLoad.h"
#include "RomSpace.h"
#include "TilesetLayout.h"

namespace {

QString Hex(int64_t value) { return QStringLiteral("$") + QString::number(value, 16).toUpper(); }

} // namespace

std::optional<int32_t> TriedMapOffset(const TEditorDocument& document, int bank, int pointer,
                                      QString* refusal) {
    const auto refuse = [&](const QString& why) {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    const int64_t size = document.Rom ? document.Rom->Size() : 0;
    // Rounded up so that a partly filled last bank counts: $8001 bytes make 3 banks. An offset
    // past the end within that bank is still returned; PlanTryMap refuses it.
    const int banks = int((size + BankSize - 1) / BankSize);
    if (bank < 0 || bank >= banks)
        return refuse(QStringLiteral("There is no bank %1: the file holds banks $00 to %2.")
                          .arg(Hex(bank), Hex(std::max(banks - 1, 0))));
    // Bank 3 with pointer $4123 gives 3 * $4000 + $123 = $C123.
    const int low = bank == 0 ? 0 : RomLocations::BankWindow;
    if (pointer < low || pointer >= low + BankSize)
        return refuse(QStringLiteral("A pointer into bank %1 lies from %2 to %3, not at %4.")
                          .arg(Hex(bank), Hex(low), Hex(low + BankSize - 1), Hex(pointer)));
    // As the game reads it: bank 0 at $0000, any other in the window at $4000.
    return bank * BankSize + (pointer - low);
}

TTryMapPlan PlanTryMap(const TEditorDocument& document, const TTryMapRequest& request) {
    TTryMapPlan plan;
    plan.Request = request;
    const int64_t size = document.Rom ? document.Rom->Size() : 0;
    const int W = request.Width, H = request.Height;
    // The first failing test wins, and W * H is bounded before the sum uses it. That sum is 64-bit
    // because an offset near the top of int32_t would overflow; a map ending exactly at size
    // passes.
    if (!document.Rom)
        plan.Refusal = QStringLiteral("No ROM file is open.");
    else if (W < 1 || H < 1 || W > MaxTriedSide || H > MaxTriedSide)
        plan.Refusal =
            QStringLiteral("A width and a height must each be 1 to %1 blocks.").arg(MaxTriedSide);
    else if (request.Offset <= 0 || request.Offset >= size)
        plan.Refusal = QStringLiteral("The offset %1 lies outside the file, which holds $1 to %2.")
                           .arg(Hex(request.Offset), Hex(size - 1));
    else if (request.Offset + int64_t(W) * H > size)
        plan.Refusal = QStringLiteral("A map of %1 x %2 blocks at %3 would end %4 bytes past the "
                                      "end of the file.")
                           .arg(W)
                           .arg(H)
                           .arg(Hex(request.Offset))
                           .arg(request.Offset + int64_t(W) * H - size);
    else if (request.Tileset < 0 || request.Tileset >= TilesetCount)
        plan.Refusal = QStringLiteral("There is no tileset %1: the game's tileset table holds "
                                      "tilesets 0 to %2.")
                           .arg(request.Tileset)
                           .arg(TilesetCount - 1);
    // The read below dereferences Rom and narrows the tileset to a byte, where 256 would become 0.
    if (plan.Refusal)
        return plan;
    ReadTilesetHeader(*document.Rom, uint8_t(request.Tileset), plan.Tileset);
    if (CheckTileset(document, plan.Tileset))
        plan.Refusal = TilesetErrorText;
    return plan;
}

void CommitTriedMap(TEditorDocument& document, const TTryMapPlan& plan) {
    const TTryMapRequest& r = plan.Request;
    TMapHeader header;
    header.TilesetNumber = uint8_t(r.Tileset);
    header.Width = uint8_t(r.Width);
    header.Height = uint8_t(r.Height);
    document.MapHeader = header;
    // The palette of maps without one of their own.
    document.TilePalette4 = PaletteColors(document.PaletteTable, PaletteNumberForMap(0xFF));
    BuildTileset(document, header.TilesetNumber, plan.Tileset);
    document.MapDataOffset = r.Offset;
    // The plan checked this range against the image's size; at most 255 * 255 = 65025 bytes are
    // copied.
    document.MapBlocks.assign(document.Rom->Data().begin() + r.Offset,
                              document.Rom->Data().begin() + r.Offset + r.Width * r.Height);
    document.MapBlocksInImage = document.MapBlocks;
    document.ShownMap = -1;
    // ShowTablesInCells stops at this flag, so tables held from an earlier map do not overwrite
    // these cells.
    document.ReadOnlyMap = true;
    document.StartMapSession();
}
