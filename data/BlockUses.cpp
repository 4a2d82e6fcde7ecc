/*
 * Finds where one block number occurs by walking the map directory once and taking each distinct
 * header address a single time. A map counts when its tileset's blocks resolve to the same file
 * offset as the document's blockset. Its cells are then counted in the ROM bytes, with the shown
 * map's unsaved blocks laid over them. BlockUses gathers the figures, sorted by map number, and
 * BlockUsesText turns them into a phrase, listing maps with cells apart from maps that have the
 * block as border.
 */
#include "BlockUses.h"

#include "MapLoad.h"

#include <QStringList>

#include <algorithm>
#include <set>

int TBlockUses::MapsWithCells() const {
    return int(std::count_if(Maps.begin(), Maps.end(), [](const TBlockUse& u) { return u.Cells; }));
}

int TBlockUses::Borders() const {
    return int(
        std::count_if(Maps.begin(), Maps.end(), [](const TBlockUse& u) { return u.Border; }));
}

namespace {

// The cells of the array at offset holding block, as the image holds them
// with the shown map's cells as they are now put over it.
int CellsHolding(const TEditorDocument& document, int64_t offset, int64_t count, uint8_t block) {
    const std::vector<uint8_t>& bytes = document.Rom->Data();
    const int64_t size = int64_t(bytes.size());
    const bool shown = document.HasMap();
    const int64_t shownFrom = document.MapDataOffset;
    const int64_t shownTo = shownFrom + int64_t(document.MapBlocks.size());
    int cells = 0;
    // The range is cut at both ends of the file: a negative offset starts at 0 but still ends at
    // offset + count, so cells outside the file are not counted.
    for (int64_t at = std::max<int64_t>(offset, 0); at < offset + count && at < size; ++at) {
        // The choice is made by file position, not by map number, so a map whose array overlaps
        // the shown one in part sees the edits in just that part.
        const uint8_t b = shown && at >= shownFrom && at < shownTo
                              ? document.MapBlocks[size_t(at - shownFrom)]
                              : bytes[size_t(at)];
        cells += b == block;
    }
    return cells;
}

} // namespace

TBlockUses BlockUses(const TEditorDocument& document, uint8_t block) {
    TBlockUses uses;
    if (!document.Rom || !document.HasTileset())
        return uses;
    RomImage& rom = *document.Rom;
    const TMapDirectory& directory = document.MapDirectory;
    const auto headerAt = [&](int m) {
        return document.Address(directory.Bank(m), directory.MapPointerTable[size_t(m)]);
    };
    const bool mapShown = document.HasMap() && directory.HasEntry(document.ShownMap);
    const int32_t shownHeader = mapShown ? headerAt(document.ShownMap) : -1;
    std::set<int32_t> seen; // entries that lead to one header are one map
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m) {
        const int32_t at = headerAt(m);
        if (!seen.insert(at).second)
            continue;
        const bool isShown = mapShown && at == shownHeader;
        const TMapHeader header =
            isShown ? document.MapHeader
                    : ReadMapHeader(rom, directory, uint8_t(m), document.Addressing);
        // A map without size has no cells, and its border block is left out too.
        if (header.Width * header.Height == 0)
            continue;
        TTilesetHeader tileset{};
        ReadTilesetHeader(rom, header.TilesetNumber, tileset);
        // Blocksets are compared by file offset, so tilesets with different numbers but the same
        // blocks count alike.
        if (CheckTileset(document, tileset) ||
            document.Address(tileset.Bank, tileset.BlocksetPtr) != document.BlocksetOffset)
            continue;
        TBlockUse use;
        use.Map = isShown ? document.ShownMap : m;
        use.Cells = CellsHolding(document, document.Address(directory.Bank(m), header.DataPtr),
                                 int64_t(header.Width) * header.Height, block);
        use.Border = header.BorderBlock == block;
        // A map may be listed for its border alone, with Cells 0, which is why MapsWithCells
        // counts rather than taking the size of Maps.
        if (use.Cells || use.Border) {
            uses.Cells += use.Cells;
            uses.Maps.push_back(use);
        }
    }
    // The walk goes up by number, but the shown map is entered under ShownMap, which can be higher
    // than the entry that led to its header, so the order must be restored.
    std::sort(uses.Maps.begin(), uses.Maps.end(),
              [](const TBlockUse& a, const TBlockUse& b) { return a.Map < b.Map; });
    return uses;
}

QString BlockUsesText(const TBlockUses& uses, const std::function<QString(int map)>& mapName,
                      int listed) {
    const auto name = [&](int map) {
        return mapName ? mapName(map) : QStringLiteral("map %1").arg(map);
    };
    const auto join = [&](const QStringList& names) {
        // With listed 2, the names A, B, C give "A, B and 1 more"; with 3 or a negative number all
        // are written out.
        if (listed < 0 || names.size() <= listed)
            return names.join(QStringLiteral(", "));
        return QStringLiteral("%1 and %2 more")
            .arg(names.mid(0, listed).join(QStringLiteral(", ")))
            .arg(names.size() - listed);
    };
    QStringList onMaps, borders;
    for (const TBlockUse& u : uses.Maps) {
        if (u.Cells)
            onMaps << QStringLiteral("%1 (%2)").arg(name(u.Map)).arg(u.Cells);
        if (u.Border)
            borders << name(u.Map);
    }
    QString text;
    // Maps with cells decide the wording: a block that is only a border reads "not used on any
    // map; the border block of ...".
    const int maps = uses.MapsWithCells();
    if (maps == 0)
        text = QStringLiteral("not used on any map");
    else
        text = QStringLiteral("used %1 %2 on %3 %4: %5")
                   .arg(uses.Cells)
                   .arg(uses.Cells == 1 ? QStringLiteral("time") : QStringLiteral("times"))
                   .arg(maps)
                   .arg(maps == 1 ? QStringLiteral("map") : QStringLiteral("maps"))
                   .arg(join(onMaps));
    if (!borders.isEmpty())
        text += QStringLiteral("; the border block of %1").arg(join(borders));
    return text;
}
