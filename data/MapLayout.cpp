/*
 * Works out which bytes of the image each map's header, blocks and object data take up. ReadPlace
 * measures one directory entry, ReadImageLayout runs it over the directory and copies the result
 * for entries that repeat, and SharedImageLayout keeps the last layout for each thread. The
 * queries of TImageLayout then compare those places: two numbers are one map when bank and header
 * start agree, and different maps share data when their ranges overlap.
 */
#include "MapLayout.h"

#include "WarpArrival.h"

#include <bit>
#include <map>
#include <set>

// The trainer bit is tested first, so it wins when both bits are set: 8 bytes for a trainer, 7 for
// an item, 6 otherwise.
int ObjectRecordSize(uint8_t textByte) {
    return 6 + (textByte & TrainerTextBit ? 2 : textByte & ItemTextBit ? 1 : 0);
}

// Records are stored only for directions the header has, so the offset depends on those before it:
// with north and east set, east's record starts 10 + 11 = 21 bytes into the header.
int32_t TMapPlace::ConnectionRecordAt(int direction) const {
    int32_t at = HeaderBytes.Start + 10;
    for (int d = North; d < direction; ++d)
        if (Header.HasConnection(d))
            at += int32_t(sizeof(TMapConnection));
    return at;
}

static bool InImage(const TByteRange& r, int64_t size) {
    return r.Start >= 0 && r.End >= r.Start && r.End <= size;
}

static TMapPlace ReadPlace(RomImage& image, const TMapDirectory& directory, int map,
                           TAddressing addressing) {
    TMapPlace place;
    place.Map = map;
    place.Bank = directory.Bank(map);
    if (!directory.HasEntry(map))
        return place;
    const int32_t header =
        RomAddress(addressing, place.Bank, directory.MapPointerTable[size_t(map)]);
    place.Header = ReadMapHeader(image, directory, uint8_t(map), addressing);
    // Only the low four flag bits count as connections. The 12 fixed bytes are the 10 before the
    // records and the 2-byte object pointer after them: two connections make 34 bytes.
    const int connections = std::popcount(unsigned(place.Header.ConnectionFlags & 0x0F));
    place.HeaderBytes = {header, header + 12 + 11 * connections};
    place.Readable = InImage(place.HeaderBytes, image.Size());
    if (!place.Readable)
        return place;

    if (place.HasSize()) {
        const int32_t blocks = RomAddress(addressing, place.Bank, place.Header.DataPtr);
        place.Blocks = {blocks, blocks + place.Header.Width * place.Header.Height};
        place.BlocksInImage = InImage(place.Blocks, image.Size());
    }

    place.Events = ReadMapObjects(image, directory, uint8_t(map), place.Header, addressing);
    const TMapObjects& e = place.Events;
    int32_t end = e.Offset;
    if (!e.Problem) {
        // Two warps, one sign and one plain person take 3 + 8 + 1 + 3 + 6 = 21 bytes. People are
        // added one by one because their records differ in length.
        end += 3 + 4 * int32_t(e.Warps.size()) + 1 + 3 * int32_t(e.Signs.size());
        for (const TMapObject& o : e.Objects)
            end += ObjectRecordSize(o.TextByte);
        place.ArrivalTable = {end, end + ArrivalEntrySize * int32_t(e.Warps.size())};
        place.HasArrivalTable = InImage(place.ArrivalTable, image.Size());
        // The first entry whose little-endian pointer does not match its own y and x ends the
        // check, and the table then stays out of the object range. The range test above keeps
        // these reads inside the image.
        for (int32_t at = place.ArrivalTable.Start;
             place.HasArrivalTable && at < place.ArrivalTable.End; at += ArrivalEntrySize) {
            const uint8_t* entry = image.Data().data() + at;
            place.HasArrivalTable = (entry[0] | entry[1] << 8) ==
                                    ArrivalPointer(place.Header.Width, entry[2], entry[3]);
        }
        if (place.HasArrivalTable)
            end = place.ArrivalTable.End;
    } else if (e.Offset >= 0 && e.Offset < image.Size()) {
        end = int32_t(image.Size()); // cut short by the end of the file
    }
    place.Objects = {e.Offset, std::max(end, e.Offset)};
    return place;
}

TImageLayout ReadImageLayout(RomImage& image, const TMapDirectory& directory,
                             TAddressing addressing) {
    TImageLayout layout;
    layout.Maps.reserve(RomLocations::MapDirectoryEntries);
    // Directory entries that agree name one map: it is read once.
    std::map<std::pair<uint8_t, uint16_t>, size_t> read;
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m) {
        const std::pair<uint8_t, uint16_t> entry{directory.MapBankTable[size_t(m)],
                                                 directory.MapPointerTable[size_t(m)]};
        const auto known = read.find(entry);
        if (known == read.end()) {
            // The size before push_back is the index the new place gets.
            read[entry] = layout.Maps.size();
            layout.Maps.push_back(ReadPlace(image, directory, m, addressing));
        } else {
            TMapPlace same = layout.Maps[known->second];
            same.Map = m;
            same.Events.MapIndex = uint8_t(m);
            if (same.Events.Problem) // which names the map: under this number
                same.Events = ReadMapObjects(image, directory, uint8_t(m), same.Header, addressing);
            layout.Maps.push_back(std::move(same));
        }
    }
    return layout;
}

std::shared_ptr<const TImageLayout>
SharedImageLayout(RomImage& image, const TMapDirectory& directory, TAddressing addressing) {
    thread_local struct {
        std::vector<uint8_t> Bytes;
        TMapDirectory Directory;
        TAddressing Addressing = TAddressing::Game;
        std::shared_ptr<const TImageLayout> Layout;
    } last;
    // The image is compared by content, so an edit made in place is noticed; this longest
    // comparison comes last.
    if (last.Layout && last.Addressing == addressing &&
        last.Directory.MapBankTable == directory.MapBankTable &&
        last.Directory.MapPointerTable == directory.MapPointerTable && last.Bytes == image.Data())
        return last.Layout;
    // Dropped first and set last: if reading or copying throws, the empty Layout keeps
    // half-updated keys from matching. Callers holding the old layout keep it alive.
    last.Layout.reset();
    auto layout =
        std::make_shared<const TImageLayout>(ReadImageLayout(image, directory, addressing));
    last.Bytes = image.Data();
    last.Directory = directory;
    last.Addressing = addressing;
    last.Layout = layout;
    return layout;
}

std::array<TByteRange, 2> MapDirectoryTables() {
    using namespace RomLocations;
    return {TByteRange{MapPointerTable, MapPointerTable + 2 * MapDirectoryEntries},
            TByteRange{MapBankTable, MapBankTable + MapDirectoryEntries}};
}

std::vector<int> TImageLayout::SameHeader(int map) const {
    std::vector<int> maps;
    if (!IsMap(map))
        return maps;
    maps.push_back(map);
    for (const TMapPlace& p : Maps)
        if (p.Map != map && p.SameMapAs(Maps[size_t(map)]))
            maps.push_back(p.Map);
    return maps;
}

std::vector<int> TImageLayout::DistinctMaps() const {
    std::vector<int> maps;
    std::set<std::pair<int, int32_t>> headers;
    // insert reports true only for the first place with this bank and header start, so the lowest
    // map number stands for each header.
    for (const TMapPlace& p : Maps)
        if (headers.insert({p.Bank, p.HeaderBytes.Start}).second)
            maps.push_back(p.Map);
    return maps;
}

static std::vector<int> Sharing(const TImageLayout& layout, int map, TByteRange TMapPlace::*part) {
    std::vector<int> maps;
    if (!layout.IsMap(map))
        return maps;
    const TMapPlace& own = layout.Maps[size_t(map)];
    for (const TMapPlace& p : layout.Maps)
        if (p.Readable && !p.SameMapAs(own) && (p.*part).Overlaps(own.*part))
            maps.push_back(p.Map);
    return maps;
}

std::vector<int> TImageLayout::SharingBlocks(int map) const {
    return Sharing(*this, map, &TMapPlace::Blocks);
}

std::vector<int> TImageLayout::SharingObjects(int map) const {
    return Sharing(*this, map, &TMapPlace::Objects);
}

std::vector<TByteRange> TImageLayout::InUse(int except) const {
    std::vector<TByteRange> ranges;
    std::set<std::pair<int, int32_t>> seen;
    for (const TMapPlace& p : Maps) {
        // The default except of -1 is no map, so it leaves nothing out. Data that except shares
        // with a map of another header stays in the list through that map, and a range two headers
        // share is listed twice.
        if (!p.Readable || (IsMap(except) && p.SameMapAs(Maps[size_t(except)])) ||
            !seen.insert({p.Bank, p.HeaderBytes.Start}).second)
            continue;
        for (const TByteRange& r : {p.HeaderBytes, p.Blocks, p.Objects})
            if (!r.IsEmpty())
                ranges.push_back(r);
    }
    return ranges;
}
