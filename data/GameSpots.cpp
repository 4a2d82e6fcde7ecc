/*
 * Reads three groups of tables at fixed places in bank 1 and gathers the positions they describe
 * into one vector: dungeon warps first, then the start spots, then the fly spots. For each entry
 * the map number is taken from the list, and ReadSpot then fills in the 6-byte spot, which lies in
 * a parallel table, inside the entry itself or behind a pointer. Reads are checked against the
 * image's size, so a short image gives fewer spots rather than a failure.
 */
#include "GameSpots.h"

#include "WarpArrival.h"

namespace {

using namespace SpotLocations;

bool Holds(const std::vector<uint8_t>& image, int32_t at, int32_t count) {
    // Summed in 64 bits, so that an offset near the top of int32_t cannot wrap round and pass.
    return at >= 0 && count >= 0 && int64_t(at) + count <= int64_t(image.size());
}

// The spot at offset, when its 6 bytes lie in the image.
bool ReadSpot(const std::vector<uint8_t>& image, int32_t offset, TSpecialSpot& spot) {
    if (!Holds(image, offset, SpotSize))
        return false;
    spot.Offset = offset;
    spot.Pointer = uint16_t(image[size_t(offset)] | image[size_t(offset) + 1] << 8);
    spot.Y = image[size_t(offset) + 2];
    spot.X = image[size_t(offset) + 3];
    return true;
}

// The entries of a list of `size`-byte entries ended by $FF, at most max of
// them; none when the end is not where it must be.
int ListLength(const std::vector<uint8_t>& image, int32_t at, int size, int max) {
    // i may reach max, since a full list still needs its end byte: with the 12 dungeon warps that
    // fit, the last look is at $63BF + 24 = $63D7, the byte just before the spots.
    for (int i = 0; i <= max; ++i) {
        if (!Holds(image, at + i * size, 1))
            return 0;
        if (image[size_t(at + i * size)] == ListEnd)
            return i;
    }
    return 0;
}

} // namespace

bool TSpecialSpot::FitsWidth(int width) const { return Pointer == ArrivalPointer(width, Y, X); }

QString TSpecialSpot::Name() const {
    switch (Kind) {
    case TSpotKind::DungeonWarp:
        return QStringLiteral("the dungeon warp spot of warp %1").arg(Warp);
    case TSpotKind::NewGame:
        return QStringLiteral("the new-game spot");
    case TSpotKind::TradeCentre:
        return QStringLiteral("trade-centre spot %1").arg(Index);
    case TSpotKind::Colosseum:
        // The colosseum spots are entries 3 and 4 of the start spots, shown as 1 and 2.
        return QStringLiteral("colosseum spot %1").arg(Index - 2);
    case TSpotKind::Fly:
        break;
    }
    return QStringLiteral("the fly spot");
}

std::vector<TSpecialSpot> ReadSpecialSpots(const std::vector<uint8_t>& image) {
    std::vector<TSpecialSpot> spots;
    const int dungeon = ListLength(image, DungeonWarps, 2, DungeonWarpsMax);
    for (int i = 0; i < dungeon; ++i) {
        TSpecialSpot s;
        s.Kind = TSpotKind::DungeonWarp;
        s.Index = i;
        s.EntryAt = DungeonWarps + 2 * i;
        if (!Holds(image, s.EntryAt, 2))
            continue;
        s.Map = image[size_t(s.EntryAt)];
        s.Warp = image[size_t(s.EntryAt) + 1];
        if (ReadSpot(image, DungeonSpots + SpotSize * i, s))
            spots.push_back(s);
    }
    for (int i = 0; i < StartSpotCount; ++i) {
        TSpecialSpot s;
        s.Kind = i == 0  ? TSpotKind::NewGame
                 : i < 3 ? TSpotKind::TradeCentre
                         : TSpotKind::Colosseum;
        s.Index = i;
        s.EntryAt = StartSpots + StartSpotSize * i;
        if (!Holds(image, s.EntryAt, StartSpotSize))
            continue;
        s.Map = image[size_t(s.EntryAt)];
        if (ReadSpot(image, s.EntryAt + 1, s))
            spots.push_back(s);
    }
    const int fly = ListLength(image, FlyList, 4, FlyListMax);
    for (int i = 0; i < fly; ++i) {
        TSpecialSpot s;
        s.Kind = TSpotKind::Fly;
        s.Index = i;
        s.EntryAt = FlyList + 4 * i;
        if (!Holds(image, s.EntryAt, 4))
            continue;
        s.Map = image[size_t(s.EntryAt)];
        const uint16_t pointer =
            uint16_t(image[size_t(s.EntryAt) + 2] | image[size_t(s.EntryAt) + 3] << 8);
        // A pointer into bank 1 as the game switches it in at $4000.
        if (pointer < 0x4000 || pointer > 0x7FFF)
            continue;
        // Bank 1 fills file offsets $4000 to $7FFF, so the address serves as the offset unchanged.
        if (ReadSpot(image, int32_t(pointer), s))
            spots.push_back(s);
    }
    return spots;
}
