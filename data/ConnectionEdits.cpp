/*
 * Turns a wanted set of connections into the byte writes that bring it about, or into a reason for
 * refusing. Stored records are first decoded to neighbour and offset and compared with the wanted
 * ones. Each difference becomes a demand on the map's own header and, where needed, on a
 * neighbour's, gathered by the header's file offset. The demands are checked, then the headers are
 * rebuilt and placed in a draft of the image. The draft is finally tested for damage to other maps
 * and read back before its differences become the plan, so the document itself is not written
 * here.
 */
#include "ConnectionEdits.h"

#include "EditorDocument.h"
#include "MapLayout.h"
#include "MapLoad.h"

#include <algorithm>
#include <bit>
#include <map>

QString DirectionName(int direction) {
    static const char* const names[DirectionCount] = {"north", "south", "west", "east"};
    // The mask keeps the index within the four names, so 5 reads as 1, "south".
    return QLatin1String(names[direction & 3]);
}

// The neighbour's sizes and block pointer stay 0 when its header is not readable. For west and
// east, ConnectionOffset then cannot divide by the width and falls back to the record's alignment
// byte.
static TConnectionGeometry GeometryOf(const TImageLayout& layout, const TMapPlace& place,
                                      int direction, int neighbour) {
    TConnectionGeometry g{direction, place.Header.Width, place.Header.Height, 0, 0,
                          0,         uint8_t(neighbour)};
    if (layout.IsMap(neighbour) && layout.Maps[size_t(neighbour)].Readable) {
        const TMapHeader& n = layout.Maps[size_t(neighbour)].Header;
        g.NeighbourWidth = n.Width;
        g.NeighbourHeight = n.Height;
        g.NeighbourBlocks = n.DataPtr;
    }
    return g;
}

// The offset is not stored as such but worked out from the record. For a west connection of a map
// 10 wide, a destination 112 bytes into the buffer is row 112 / 16 = 7; with the source at the
// neighbour's row 0 the offset is 7 - 0 - 3 = 4.
TConnectionSet ConnectionsOf(const TImageLayout& layout, const TMapPlace& place) {
    TConnectionSet set;
    for (int d = North; d <= East; ++d) {
        if (!place.Header.HasConnection(d))
            continue;
        const TConnectionBytes record = RecordBytes(place.Header.Connections[size_t(d)]);
        const int n = record[ConnectionFields::Map];
        set[size_t(d)] =
            TConnectionLink{n, ConnectionOffset(GeometryOf(layout, place, d, n), record)};
    }
    return set;
}

// Decodes as ConnectionsOf does, but reads both headers afresh from the image through the given
// directory, so it also works on a draft whose headers have just been rewritten.
TConnectionSet ReadConnections(RomImage& image, const TMapDirectory& directory, uint8_t map,
                               TAddressing addressing) {
    TConnectionSet set;
    const TMapHeader header = ReadMapHeader(image, directory, map, addressing);
    for (int d = North; d <= East; ++d) {
        if (!header.HasConnection(d))
            continue;
        const TConnectionBytes record = RecordBytes(header.Connections[size_t(d)]);
        const uint8_t n = record[ConnectionFields::Map];
        const TMapHeader neighbour = ReadMapHeader(image, directory, n, addressing);
        const TConnectionGeometry g{
            d, header.Width, header.Height, neighbour.Width, neighbour.Height, neighbour.DataPtr,
            n};
        set[size_t(d)] = TConnectionLink{n, ConnectionOffset(g, record)};
    }
    return set;
}

namespace {

QString Hex(int64_t value, int digits = 2) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString Bytes(int64_t count) {
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

// A header whose connections change: the links it ends with, and which of
// its directions are written anew.
struct THeaderChange {
    int Map = 0; // the number it is known by here
    TConnectionSet Links;
    std::array<bool, DirectionCount> Changed{};
};

// Makes one plan in one Run. Layout is taken before the first write and describes the old image
// throughout, while Draft collects the writes; positions taken from Layout are therefore those of
// the old headers. Document is held by reference and must outlive the planner.
class TConnectionPlanner {
public:
    TConnectionPlanner(const TEditorDocument& document, int map, const TConnectionSet& wanted,
                       const TMapNamer& name)
        : Document(document), Map(map), Wanted(wanted), Name(name ? name : TMapNamer(PlainMapName)),
          Draft(document) {}

    TConnectionPlan Run();

private:
    // Carries nothing: the reason is already in Plan.Refusal when it is thrown, and Run catches
    // it.
    struct TRefused {};
    // Does not return, so the code after a check may rely on what was checked. Call it only from
    // within Run's try block.
    [[noreturn]] void Refuse(QString why) {
        if (!why.isEmpty())
            why[0] = why[0].toUpper(); // a sentence may begin with an edge's name
        Plan.Refusal = why;
        throw TRefused{};
    }
    // The number is not checked here; it must be one the layout knows, as IsUsable makes sure
    // before it looks further.
    const TMapPlace& Place(int map) const { return Layout->Maps[size_t(map)]; }
    // Several directory entries may share this map's header. If entries 5 and 9 do, a neighbour's
    // record naming 9 leads back to map 5 as well.
    bool IsThisMap(int map) const {
        return std::find(Aliases.begin(), Aliases.end(), map) != Aliases.end();
    }
    bool IsUsable(int map) const {
        return Layout->IsMap(map) && Place(map).Readable && Place(map).HasSize();
    }
    QString EdgeText(int map, int direction) const {
        return QStringLiteral("the %1 edge of %2").arg(DirectionName(direction), Name(map));
    }
    QString LinkText(const TConnectionLink& link) const {
        return QStringLiteral("%1 shifted by %2").arg(Name(link.Neighbour)).arg(link.Offset);
    }

    void Demand(int map, int direction, const std::optional<TConnectionLink>& link);
    void CollectDemands();
    void CheckLink(const THeaderChange& change, int direction);
    std::vector<uint8_t> HeaderBytes(const THeaderChange& change) const;
    int32_t Room(int bank, int32_t size);
    void PlaceHeader(const THeaderChange& change);
    void CheckOthersReadAsBefore();
    void CheckReadBack();
    QString PlanText() const;

    const TEditorDocument& Document;
    const int Map;
    const TConnectionSet Wanted;
    TMapNamer Name;
    TImageDraft Draft;
    std::shared_ptr<const TImageLayout> Layout;
    TConnectionPlan Plan;
    std::vector<int> Aliases;
    std::map<int32_t, THeaderChange> Changes;        // by the header's file offset
    std::vector<int32_t> Order;                      // of Changes, as they were first asked for
    std::vector<TByteRange> Taken;                   // room given to headers that grew
    std::vector<TByteRange> EntriesWritten;          // directory entries of headers moved
    std::map<int, std::pair<int32_t, int32_t>> Free; // by bank: room not yet given, [start, end)
};

void TConnectionPlanner::Demand(int map, int direction,
                                const std::optional<TConnectionLink>& link) {
    // Keyed by the header's offset, not the map number, so demands made through different numbers
    // of one header meet in one change instead of overwriting each other.
    const int32_t key = Place(map).HeaderBytes.Start;
    auto it = Changes.find(key);
    if (it == Changes.end()) {
        // A new change starts from the links the header has now, so directions nobody asks about
        // are kept.
        it = Changes.emplace(key, THeaderChange{map, ConnectionsOf(*Layout, Place(map)), {}}).first;
        Order.push_back(key);
    }
    THeaderChange& change = it->second;
    // Asking twice for the same link is harmless; asking for two different ones in one direction
    // cannot be met.
    if (change.Changed[size_t(direction)] && change.Links[size_t(direction)] != link)
        Refuse(QStringLiteral("These connections contradict one another: %1 would have to lead "
                              "to two places at once.")
                   .arg(EdgeText(change.Map, direction)));
    change.Links[size_t(direction)] = link;
    change.Changed[size_t(direction)] = true;
}

void TConnectionPlanner::CollectDemands() {
    const TConnectionSet now = ConnectionsOf(*Layout, Place(Map));
    for (int d = North; d <= East; ++d) {
        const std::optional<TConnectionLink>& old = now[size_t(d)];
        const std::optional<TConnectionLink>& want = Wanted[size_t(d)];
        if (old == want)
            continue;
        const int opposite = OppositeDirection(d);
        // Only a wanted neighbour must be usable. A connection to a broken map can thus still be
        // removed.
        if (want && !IsUsable(want->Neighbour))
            Refuse(QStringLiteral("%1 cannot lead to map %2: its header cannot be read, or "
                                  "gives it no size.")
                       .arg(EdgeText(Map, d))
                       .arg(want->Neighbour));
        Demand(Map, d, want);
        // The old neighbour's record back to this map goes, unless the
        // neighbour stays and only shifts.
        if (old && (!want || want->Neighbour != old->Neighbour) && IsUsable(old->Neighbour)) {
            // The neighbour's record is removed only if it really leads back here; one that leads
            // to a third map is not this map's to change.
            const auto back = ConnectionsOf(*Layout, Place(old->Neighbour))[size_t(opposite)];
            if (back && IsThisMap(back->Neighbour))
                Demand(old->Neighbour, opposite, std::nullopt);
        }
        if (want) {
            const auto back = ConnectionsOf(*Layout, Place(want->Neighbour))[size_t(opposite)];
            // The neighbour's edge holds one connection, so mirroring onto it would silently cut
            // the other map's link.
            if (back && !IsThisMap(back->Neighbour))
                Refuse(QStringLiteral("%1 already leads to %2: remove that connection first.")
                           .arg(EdgeText(want->Neighbour, opposite), Name(back->Neighbour)));
            // Seen from the other side the shift is reversed: if the northern neighbour lies 4
            // blocks to the right, this map lies at -4 along that neighbour's south edge.
            Demand(want->Neighbour, opposite, TConnectionLink{Map, -want->Offset});
        }
    }
    // A map connected to itself mirrors onto its own header: what it asks
    // for there must be what it gets.
    const THeaderChange* own = nullptr;
    // For example, a map asking for itself to the north at 2 also demands itself to the south at
    // -2. If the wanted south is empty, the loop above finds nothing to change there, and only
    // this comparison sees the mismatch.
    if (const auto it = Changes.find(Place(Map).HeaderBytes.Start); it != Changes.end())
        own = &it->second;
    for (int d = North; d <= East; ++d)
        if ((own ? own->Links : now)[size_t(d)] != Wanted[size_t(d)])
            Refuse(QStringLiteral("These connections contradict one another: %1 would have to "
                                  "lead to two places at once.")
                       .arg(EdgeText(Map, d)));
}

// A record the game can use: the neighbour meets the map, the strip of
// three rows or columns lies within its blocks, and the game's formula
// places it where it lies.
void TConnectionPlanner::CheckLink(const THeaderChange& change, int d) {
    // The caller must have made sure that the direction holds a link.
    const TConnectionLink& link = *change.Links[size_t(d)];
    const TMapPlace& here = Place(change.Map);
    const TMapPlace& there = Place(link.Neighbour);
    const TConnectionGeometry g = GeometryOf(*Layout, here, d, link.Neighbour);
    const bool vertical = d == North || d == South;
    // Depth is measured away from the shared edge: the neighbour's height for north and south, its
    // width for west and east.
    const int depth = vertical ? there.Header.Height : there.Header.Width;
    // A record mirrored on a neighbour is named as the one asked for.
    const QString cannot =
        IsThisMap(change.Map)
            ? QStringLiteral("%1 cannot lead to %2: ").arg(EdgeText(change.Map, d), LinkText(link))
            : QStringLiteral("%1 cannot lead back to %2 shifted by %3, as the %4 connection of "
                             "%2 to %5 shifted by %6 needs: ")
                  .arg(EdgeText(change.Map, d), Name(link.Neighbour))
                  .arg(link.Offset)
                  .arg(DirectionName(OppositeDirection(d)), Name(change.Map))
                  .arg(-link.Offset);
    if (depth < 3)
        Refuse(cannot +
               QStringLiteral("%1 is %2 %3, and the strip the game shows of it is "
                              "three blocks deep.")
                   .arg(Name(link.Neighbour))
                   .arg(depth)
                   .arg(vertical ? QStringLiteral("blocks high") : QStringLiteral("blocks wide")));
    // With this map 10 wide and the northern neighbour 20, an offset of 12 leaves min(10 + 3 - 12,
    // 20) = 1 block, still seen in the margin; 13 leaves 0 and is refused.
    if (StripLengthFor(g, link.Offset) < 1)
        Refuse(cannot +
               QStringLiteral("shifted so far, it does not meet %1 at all.").arg(Name(change.Map)));
    // StripStartFor(-2) gets target 1, which is below 2, and so turns it into source -1 and target
    // 0. As mirrored records are checked too, a wanted shift of 2 is refused through the
    // neighbour's -2.
    if (link.Offset == -2)
        Refuse(cannot + QStringLiteral("for a shift of -2 the game's record begins the strip one "
                                       "block before the neighbour's edge, and the corner of the "
                                       "margin shows a block of something else."));
}

// Builds the whole header anew: 9 bytes copied, the flags, 11 bytes for each connection and the
// 2-byte object pointer, so 12 + 11 x 2 = 34 bytes with two connections. The copied bytes come
// from the original image, untouched by headers already placed in the draft.
std::vector<uint8_t> TConnectionPlanner::HeaderBytes(const THeaderChange& change) const {
    const TMapPlace& p = Place(change.Map);
    const std::vector<uint8_t>& image = Draft.Original();
    std::vector<uint8_t> bytes(image.begin() + p.HeaderBytes.Start,
                               image.begin() + p.HeaderBytes.Start + 9);
    uint8_t flags = p.Header.ConnectionFlags & 0xF0; // bits the game ignores stay
    for (int d = North; d <= East; ++d)
        if (change.Links[size_t(d)])
            flags |= DirectionFlag(d);
    bytes.push_back(flags);
    // The records carry no direction of their own: they stand in the order of the direction
    // numbers, and the flags tell which are there.
    for (int d = North; d <= East; ++d) {
        const std::optional<TConnectionLink>& link = change.Links[size_t(d)];
        if (!link)
            continue;
        // An unchanged record is copied byte for byte, as computing it again could alter one that
        // does not follow the formulas exactly.
        const TConnectionBytes record =
            change.Changed[size_t(d)]
                ? ConnectionRecord(GeometryOf(*Layout, p, d, link->Neighbour), link->Offset)
                : RecordBytes(p.Header.Connections[size_t(d)]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    bytes.push_back(uint8_t(p.Header.ObjectPtr));
    bytes.push_back(uint8_t(p.Header.ObjectPtr >> 8));
    return bytes;
}

// Room in the free space of a bank, past everything in use and every room
// given before.
int32_t TConnectionPlanner::Room(int bank, int32_t size) {
    auto it = Free.find(bank);
    // A bank is measured at its first request and then cut from the front. One without a free run
    // gets the empty room 0 to 0, so requests there fail.
    if (it == Free.end()) {
        std::pair<int32_t, int32_t> room{0, 0};
        std::vector<TByteRange> inUse = Layout->InUse();
        inUse.insert(inUse.end(), Taken.begin(), Taken.end());
        if (const auto run = FreeRunOf(Draft.Bytes(), bank, inUse))
            room = {run->Start, run->End};
        it = Free.emplace(bank, room).first;
    }
    // These are references into Free, so moving start on also shortens the room for the next
    // request.
    auto& [start, end] = it->second;
    if (end - start < size)
        return -1;
    const int32_t at = start;
    start += size;
    Taken.push_back({at, at + size});
    return at;
}

// A header that keeps its size or shrinks stays where it is. One that grows stays if the bytes
// behind it can be had, and otherwise moves within its bank, since the directory's pointer is
// changed but not its bank.
void TConnectionPlanner::PlaceHeader(const THeaderChange& change) {
    const TMapPlace& p = Place(change.Map);
    const std::vector<uint8_t> bytes = HeaderBytes(change);
    const int32_t size = int32_t(bytes.size());
    const TByteRange old = p.HeaderBytes;
    int32_t at = old.Start;
    // Losing one of one connections takes a header from 23 bytes to 12 and leaves 11 over.
    if (size < old.Size()) {
        // The bytes left over join the free space when it follows them.
        const TByteRange left{old.Start + size, old.End};
        if (const auto filler = JoinsTrailingRun(Draft.Bytes(), left))
            Draft.Fill(left, *filler);
    } else if (size > old.Size()) {
        const TByteRange grown{old.End, old.Start + size};
        // Growing in place needs all of this: the free run follows the header directly, the new
        // end stays within the bank, and the added bytes are neither in use nor given to another
        // header of this plan.
        bool inPlace = JoinsTrailingRun(Draft.Bytes(), old).has_value() &&
                       grown.End <= BankRange(p.Bank, int64_t(Draft.Bytes().size())).End;
        for (const TByteRange& r : Layout->InUse())
            inPlace = inPlace && !r.Overlaps(grown);
        for (const TByteRange& r : Taken)
            inPlace = inPlace && !r.Overlaps(grown);
        if (inPlace) {
            // Noted so that later headers neither grow into these bytes nor are given them by
            // Room.
            Taken.push_back(grown);
        } else {
            at = Room(p.Bank, size);
            if (at < 0) {
                const auto room = Free[p.Bank];
                Refuse(QStringLiteral("There is not enough free space in bank %1 for %2's header "
                                      "of %3, which grows by a connection and must move: the "
                                      "bank has %4 free, %5 missing.")
                           .arg(Hex(p.Bank), Name(change.Map), Bytes(size),
                                Bytes(room.second - room.first),
                                Bytes(size - (room.second - room.first))));
            }
            // Every number that shares the header gets the new pointer; one left out would go on
            // reading the old header, with the old connections.
            for (int m : Layout->SameHeader(change.Map)) {
                const int32_t entry = RomLocations::MapPointerTable + 2 * m;
                if (!Draft.WriteWord(entry, BankPointer(at)))
                    Refuse(QStringLiteral("The map directory lies outside the file."));
                // CheckOthersReadAsBefore accepts changes in the directory only at the entries
                // noted here.
                EntriesWritten.push_back({entry, entry + 2});
            }
            Plan.MovedHeaders.push_back(change.Map);
            Plan.Rewritten << QStringLiteral("the header of %1, moved to %2")
                                  .arg(Name(change.Map), Hex(at, 5));
        }
    }
    if (!Draft.Write(at, bytes))
        Refuse(QStringLiteral("%1's header lies partly outside the file.").arg(Name(change.Map)));
}

// Every map reads as before, its header aside when it is one rewritten here,
// and so does the map directory but for the entries of the headers moved; and
// no header written overlaps another: in a malformed file headers and data
// may overlap.
void TConnectionPlanner::CheckOthersReadAsBefore() {
    const QString cannot =
        QStringLiteral("The connections of %1 cannot be changed: ").arg(Name(Map));
    // Only bytes the draft changes are looked at, so a header written over itself with equal bytes
    // does no harm.
    const std::vector<TByteWrite> changed = Draft.Differences();
    for (const TByteRange& table : MapDirectoryTables())
        for (const TByteWrite& w : changed)
            for (int32_t i = std::max(table.Start, w.Offset);
                 i < std::min(table.End, w.Range().End); ++i)
                if (std::none_of(EntriesWritten.begin(), EntriesWritten.end(),
                                 [&](const TByteRange& e) { return i >= e.Start && i < e.End; }))
                    Refuse(cannot + QStringLiteral("a header rewritten overlaps the map "
                                                   "directory in this file, which would be "
                                                   "damaged."));
    if (!Draft.WritesStand())
        Refuse(cannot + QStringLiteral("the headers it rewrites overlap one another in this "
                                       "file."));
    for (const TMapPlace& p : Layout->Maps) {
        if (!p.Readable)
            continue;
        // A header read through another bank is another map's, whose
        // pointers lead elsewhere, though its bytes lie at the same place.
        const auto change = Changes.find(p.HeaderBytes.Start);
        const bool rewritten = change != Changes.end() && p.SameMapAs(Place(change->second.Map));
        // An empty range takes the place of a rewritten map's header, while its blocks and objects
        // are still compared: they must not be hit by its own header either.
        const TByteRange parts[] = {rewritten ? TByteRange{} : p.HeaderBytes, p.Blocks, p.Objects};
        for (const TByteRange& part : parts)
            for (const TByteWrite& w : changed)
                if (part.Overlaps(w.Range()))
                    Refuse(QStringLiteral("The connections of %1 cannot be changed: a header "
                                          "rewritten overlaps data of %2 in this file, which "
                                          "would be damaged.")
                               .arg(Name(Map), Name(p.Map)));
    }
}

// The maps rewritten read back as planned, through the directory as the
// draft leaves it: headers overlapping one another in a malformed file would
// not.
void TConnectionPlanner::CheckReadBack() {
    TMapDirectory directory = Document.MapDirectory;
    RomImage& image = Draft.Image();
    // The pointers are read again from the draft; with the document's own, a moved header would be
    // looked for at its old place.
    ReadMapPointers(image, directory);
    for (const auto& [key, change] : Changes) {
        const uint8_t m = uint8_t(change.Map);
        const TMapHeader header = ReadMapHeader(image, directory, m, Document.Addressing);
        // The end follows from the flags as they read back: 12 bytes and 11 for each of the four
        // low bits set. A header running past the file is refused.
        const int64_t end = int64_t(RomAddress(Document.Addressing, directory.Bank(m),
                                               directory.MapPointerTable[m])) +
                            12 + 11 * std::popcount(unsigned(header.ConnectionFlags & 0x0F));
        // The neighbours read as before, or are among the headers checked here.
        if (end > image.Size() ||
            ReadConnections(image, directory, m, Document.Addressing) != change.Links)
            Refuse(QStringLiteral("The connections of %1 cannot be changed: the headers it "
                                  "rewrites overlap one another in this file.")
                       .arg(Name(Map)));
    }
}

// Counts the map's own directions, not the records mirrored on neighbours. Another neighbour in
// the same direction counts as a change, not as one removed and one added. Before and After must
// be set first.
QString TConnectionPlanner::PlanText() const {
    int added = 0, removed = 0, moved = 0;
    for (int d = North; d <= East; ++d) {
        const auto& was = Plan.Before[size_t(d)];
        const auto& now = Plan.After[size_t(d)];
        if (was == now)
            continue;
        if (!was)
            ++added;
        else if (!now)
            ++removed;
        else
            ++moved;
    }
    if (added + removed + moved > 1)
        return QStringLiteral("Change Connections");
    if (added)
        return QStringLiteral("Add Connection");
    if (removed)
        return QStringLiteral("Remove Connection");
    return QStringLiteral("Change Connection");
}

TConnectionPlan TConnectionPlanner::Run() {
    Plan.Map = Map;
    Plan.After = Wanted;
    try {
        if (!Document.Rom)
            Refuse(QStringLiteral("No ROM file is open."));
        // Must come before any write to the draft, as the planner relies on the layout of the old
        // image.
        Layout = SharedImageLayout(Draft.Image(), Document.MapDirectory, Document.Addressing);
        if (!Layout->IsMap(Map))
            Refuse(QStringLiteral("Map %1 has no entry in the map directory.").arg(Map));
        if (!IsUsable(Map))
            Refuse(HeaderErrorText);
        // Needed before CollectDemands, which asks IsThisMap whether a neighbour's record leads
        // back.
        Aliases = Layout->SameHeader(Map);
        Plan.Before = ConnectionsOf(*Layout, Place(Map));
        Plan.Text = PlanText();
        CollectDemands();
        // All links are checked before the first header is placed. Order holds the map's own
        // header first, because CollectDemands asks for its change before the neighbour's.
        for (int32_t key : Order) {
            const THeaderChange& change = Changes[key];
            for (int d = North; d <= East; ++d)
                if (change.Changed[size_t(d)] && change.Links[size_t(d)])
                    CheckLink(change, d);
        }
        for (int32_t key : Order) {
            const THeaderChange& change = Changes[key];
            PlaceHeader(change);
            Plan.Maps.push_back(change.Map);
            for (int d = North; d <= East; ++d) {
                if (!change.Changed[size_t(d)])
                    continue;
                const auto& link = change.Links[size_t(d)];
                Plan.Rewritten << (link ? QStringLiteral("the %1 connection of %2, to %3")
                                              .arg(DirectionName(d), Name(change.Map),
                                                   LinkText(*link))
                                        : QStringLiteral("the %1 connection of %2, removed")
                                              .arg(DirectionName(d), Name(change.Map)));
            }
        }
        CheckOthersReadAsBefore();
        CheckReadBack();
        Plan.Writes = Draft.Differences();
    } catch (const TRefused&) {
        // A refused plan keeps its reason, Before, After and Text, but nothing that could be
        // written, even if some headers were already placed in the draft.
        Plan.Writes.clear();
        Plan.Rewritten.clear();
        Plan.Maps.clear();
        Plan.MovedHeaders.clear();
    }
    return Plan;
}

} // namespace

TConnectionPlan PlanConnections(const TEditorDocument& document, int map,
                                const TConnectionSet& wanted, const TMapNamer& name) {
    return TConnectionPlanner(document, map, wanted, name).Run();
}

TConnectionPlan PlanConnectionShift(const TEditorDocument& document, int map, int direction,
                                    int offset, const TMapNamer& name) {
    TConnectionSet wanted;
    if (document.Rom && direction >= North && direction <= East) {
        TImageDraft draft(document);
        const auto layout =
            SharedImageLayout(draft.Image(), document.MapDirectory, document.Addressing);
        // Starting from the links as they are leaves the other directions equal to the present
        // ones, so they raise no demands.
        if (layout->IsMap(map))
            wanted = ConnectionsOf(*layout, layout->Maps[size_t(map)]);
        // A direction without a connection is not given one: the offset has nothing to apply to,
        // and the wanted set stays as the map has it.
        if (wanted[size_t(direction)])
            wanted[size_t(direction)]->Offset = offset;
    }
    return PlanConnections(document, map, wanted, name);
}
