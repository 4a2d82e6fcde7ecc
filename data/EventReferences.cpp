/*
 * Finds what refers to a map's warps or people by number, so that a change of their order can be
 * checked against it. Warps are sought in the events of the readable maps and in the dungeon warp
 * list, people in the toggleable-people lists. Both searches start from the map numbers that share
 * the header, since a reference may use another of them.
 */
#include "EventReferences.h"

#include "GameSpots.h"
#include "rom/RomAddress.h"

#include <algorithm>

QString TWarpReference::Text(const TMapNamer& name) const {
    const TMapNamer named = name ? name : TMapNamer(PlainMapName);
    if (Kind == TWarpReferenceKind::DungeonWarp)
        return QStringLiteral("entry %1 of the dungeon warp list, to warp %2").arg(Index).arg(Warp);
    return QStringLiteral("warp %1 of %2, to warp %3").arg(Index).arg(named(Map)).arg(Warp);
}

QString TToggleEntry::Text() const {
    return QStringLiteral("object %1 (entry %2 of the toggleable-people list)")
        .arg(Person)
        .arg(Index);
}

// The last value of a warp's entry is its offset plus 2, where the destination warp lies after Y
// and X: a record at 100 gives 102.
std::vector<TWarpReference> WarpReferencesTo(const TImageLayout& layout,
                                             const std::vector<uint8_t>& image, int map) {
    std::vector<TWarpReference> found;
    const std::vector<int> names = layout.SameHeader(map);
    const auto isMap = [&](int m) {
        return std::find(names.begin(), names.end(), m) != names.end();
    };
    if (names.empty())
        return found;
    for (int m : layout.DistinctMaps()) {
        const TMapPlace& p = layout.Maps[size_t(m)];
        if (!p.Readable)
            continue;
        for (size_t i = 0; i < p.Events.Warps.size(); ++i) {
            const TWarp& w = p.Events.Warps[i];
            if (isMap(w.DestMap))
                found.push_back(
                    {TWarpReferenceKind::Warp, m, int(i), w.DestWarp, w.PositionOffset + 2});
        }
    }
    for (const TSpecialSpot& s : ReadSpecialSpots(image))
        if (s.Kind == TSpotKind::DungeonWarp && isMap(s.Map))
            found.push_back(
                {TWarpReferenceKind::DungeonWarp, s.Map, s.Index, s.Warp, s.EntryAt + 1});
    return found;
}

std::vector<TToggleEntry> ToggleablePeople(const TImageLayout& layout,
                                           const std::vector<uint8_t>& image, int map) {
    using namespace ToggleLocations;
    std::vector<TToggleEntry> found;
    const auto size = int64_t(image.size());
    for (int m : layout.SameHeader(map)) {
        // Pointers are two bytes each, low byte first: map 3's lies at Pointers + 6, and $12, $4A
        // reads as $4A12. One outside $4000 to $7FFF does not point into a switchable bank and is
        // passed over.
        const int32_t at = Pointers + 2 * m;
        if (at + 2 > size)
            continue;
        const uint16_t pointer = uint16_t(image[size_t(at)] | image[size_t(at) + 1] << 8);
        if (pointer < 0x4000 || pointer > 0x7FFF)
            continue;
        const int32_t list = RomAddress(uint8_t(Bank), pointer);
        for (int i = 0; i < MaxEntries; ++i) {
            const int32_t entry = list + EntrySize * i;
            // The size test comes first so that the map number is not read past the end of the
            // image.
            if (entry + EntrySize > size || image[size_t(entry)] != m)
                break; // the list's $FF, or the next map's entries
            found.push_back(
                {i, entry, uint8_t(m), image[size_t(entry) + 1], image[size_t(entry) + 2]});
        }
    }
    return found;
}
