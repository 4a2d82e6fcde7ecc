/*
 * Plans a map's change of size and hands back the result as a list of byte writes, or as a reason
 * why it cannot be done. The steps write into one draft of the ROM image while reading the old
 * data from its original bytes or from the layout, so a later step is not misled by an earlier
 * one. Placing the block array comes first, because it settles the new block pointer that the
 * connection records carry and how much of the bank's free room is left. Checks over the finished
 * draft then look for damage to other maps, and the draft's differences become the plan's writes.
 * A refusal at any step is thrown and caught in one place, which empties the list of writes.
 */
#include "MapResize.h"

#include "ConnectionRecords.h"
#include "EditorDocument.h"
#include "GameSpots.h"
#include "MapLayout.h"
#include "MapLoad.h"
#include "WarpArrival.h"

#include <algorithm>
#include <set>

namespace {

// Indexed by direction, so the order must stay that of North to East; the texts of refusals and of
// the rewritten parts take their words from here.
const char* const DirectionNames[DirectionCount] = {"north", "south", "west", "east"};

// Pads with zeros to at least the given digits: 5 gives $05, and 28 gives $1C.
QString Hex(int64_t value, int digits = 2) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString Bytes(int64_t count) {
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

// The map's own size for a record that leads to one of its own numbers.
struct TSide {
    int Width = 0, Height = 0;
    // The pointer to the block array as the header stores it, a 16-bit word; connection geometry
    // needs it beside the size.
    uint16_t Blocks = 0;
};

// Made for a single run, since the plan, the draft and the room handed out pile up from step to
// step. Document and request are held by reference and must outlive the object; an empty name
// function is replaced by PlainMapName, so Name can always be called.
class TResizePlanner {
public:
    TResizePlanner(const TEditorDocument& document, const TResizeRequest& request,
                   const TMapNamer& name)
        : Document(document), Request(request), Name(name ? name : TMapNamer(PlainMapName)),
          Draft(document) {}

    TResizePlan Run();

private:
    // Carries nothing: the reason is put into the plan before the throw, and Run catches the
    // exception. Steps can therefore refuse from any depth, lambdas included, without passing a
    // result back.
    struct TRefused {};
    [[noreturn]] void Refuse(const QString& why) {
        Plan.Refusal = why;
        throw TRefused{};
    }
    QString SizeText() const {
        return QStringLiteral("%1 x %2 blocks").arg(Request.Width).arg(Request.Height);
    }
    QString CannotBe() const {
        return QStringLiteral("%1 cannot be made %2: ").arg(Name(Request.Map), SizeText());
    }
    // Several map numbers may lead to the same header, and a record or spot may name any of them.
    // Comparing with Request.Map alone would miss those. Aliases is filled in Run before the first
    // step that asks.
    bool IsThisMap(int map) const {
        return std::find(Aliases.begin(), Aliases.end(), map) != Aliases.end();
    }
    // Each write of a step goes through here, so a range that the draft does not take ends the
    // plan as a refusal instead of leaving a part unwritten.
    void Write(int32_t offset, const uint8_t* bytes, int32_t count) {
        if (!Draft.Write(offset, bytes, count))
            Refuse(
                QStringLiteral("%1's data lies partly outside the file.").arg(Name(Request.Map)));
    }
    template <typename Bytes> void Write(int32_t offset, const Bytes& bytes) {
        Write(offset, bytes.data(), int32_t(bytes.size()));
    }
    // Low byte first: $4A12 is written as $12, $4A.
    void WriteWord(int32_t offset, uint16_t value) {
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        Write(offset, bytes, 2);
    }

    void CheckSize();
    void CheckEvents();
    std::vector<uint8_t> NewCells() const;
    void PlaceBlocks();
    void RewriteOwnRecords();
    void RewriteNeighbourRecords();
    void RewriteArrivalTable();
    void RewriteSpots();
    void CheckOthersReadAsBefore();
    void CheckReadBack();
    std::vector<TByteRange> InUseNow() const;

    const TEditorDocument& Document;
    const TResizeRequest& Request;
    TMapNamer Name;
    TImageDraft Draft;
    std::shared_ptr<const TImageLayout> Layout;
    TResizePlan Plan;
    // Points into Layout's list of maps; the shared pointer above keeps that list alive. It
    // describes the map as it was before the change, also after the draft has been written to.
    const TMapPlace* Own = nullptr;
    std::vector<int> Aliases;
    // New.Blocks begins as the old pointer and is final only after PlaceBlocks.
    TSide Old, New;
    int32_t ObjectsAt = 0;             // where the object data lies afterwards
    // Both stay 0 until a step looks for free room; the bytes still to be had are FreeEnd -
    // NextFree. The array and a copy of the object data draw on the same room, so each must move
    // NextFree past what it takes.
    int32_t NextFree = 0, FreeEnd = 0; // room handed out so far in the header's bank
};

// The sides are bounded before they are multiplied. The margin counts too: 10 x 9 blocks need 16 x
// 15 = 240 bytes of the buffer, not 90.
void TResizePlanner::CheckSize() {
    const int W = Request.Width, H = Request.Height;
    if (W < 1 || H < 1 || W > MaxResizedSide || H > MaxResizedSide)
        Refuse(CannotBe() + QStringLiteral("a width and a height must each be 1 to %1 blocks.")
                                .arg(MaxResizedSide));
    if ((W + 6) * (H + 6) > BlockBufferSize)
        Refuse(CannotBe() + QStringLiteral("with its margin of three blocks it needs (%1 + 6) x "
                                           "(%2 + 6) = %3 bytes of the game's block buffer, "
                                           "which holds %4.")
                                .arg(W)
                                .arg(H)
                                .arg((W + 6) * (H + 6))
                                .arg(BlockBufferSize));
}

// Events that stand on the map now and would not on the map of the new size.
void TResizePlanner::CheckEvents() {
    const TMapObjects& e = Own->Events;
    // With events that cannot be read whole, one lying outside the new size could go unnoticed, so
    // the change is refused.
    if (e.Problem)
        Refuse(CannotBe() + QStringLiteral("its events cannot be read whole (%1)").arg(*e.Problem));
    // Events are placed in steps, two to a block each way. A map 10 blocks wide has X 0 to 19; at
    // 8 blocks it has 0 to 15, so a warp at X 17 stops the change, while one at X 20 was outside
    // already and does not.
    const int oldX = 2 * Old.Width, oldY = 2 * Old.Height;
    const int newX = 2 * Request.Width, newY = 2 * Request.Height;
    const auto fallsOut = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < oldX && y < oldY && (x >= newX || y >= newY);
    };
    // All events that fall out are gathered before refusing, so that one message names them
    // together. Warps are numbered from 0, signs and objects from 1.
    QStringList outside;
    const auto note = [&](const QString& what, int x, int y) {
        outside << QStringLiteral("%1 (X: %2, Y: %3)").arg(what).arg(x).arg(y);
    };
    for (size_t i = 0; i < e.Warps.size(); ++i)
        if (fallsOut(e.Warps[i].X, e.Warps[i].Y))
            note(QStringLiteral("warp %1").arg(i), e.Warps[i].X, e.Warps[i].Y);
    for (size_t i = 0; i < e.Signs.size(); ++i)
        if (fallsOut(e.Signs[i].X, e.Signs[i].Y))
            note(QStringLiteral("sign %1").arg(i + 1), e.Signs[i].X, e.Signs[i].Y);
    for (size_t i = 0; i < e.Objects.size(); ++i)
        if (fallsOut(e.Objects[i].X, e.Objects[i].Y))
            note(QStringLiteral("object %1").arg(i + 1), e.Objects[i].X, e.Objects[i].Y);
    if (!outside.isEmpty())
        Refuse(CannotBe() + QStringLiteral("these events would lie outside it: %1. Move or "
                                           "remove them first.")
                                .arg(outside.join(QStringLiteral(", "))));
}

// Keeps the top left part that both sizes share and fills the rest with the fill block. It reads
// the original image, because PlaceBlocks may have filled the old array in the draft before this
// is called.
std::vector<uint8_t> TResizePlanner::NewCells() const {
    const std::vector<uint8_t>& image = Draft.Original();
    std::vector<uint8_t> cells(size_t(New.Width) * size_t(New.Height), Plan.FillBlock);
    // The index is worked out for each width separately: with widths 4 and 6, the cell at x 1, y 2
    // goes from index 9 to index 13.
    for (int y = 0; y < std::min(Old.Height, New.Height); ++y)
        for (int x = 0; x < std::min(Old.Width, New.Width); ++x)
            cells[size_t(y * New.Width + x)] = image[size_t(Own->Blocks.Start + y * Old.Width + x)];
    return cells;
}

// Every range in use once the map is resized, its old block array aside:
// other maps' parts, its own header and object data.
std::vector<TByteRange> TResizePlanner::InUseNow() const {
    // The answer depends on when it is asked, as ObjectsAt moves once the object data is copied
    // out. The new block array is not among the ranges; a caller that must keep clear of it adds
    // it.
    std::vector<TByteRange> ranges = Layout->InUse(Request.Map);
    ranges.push_back(Own->HeaderBytes);
    ranges.push_back({ObjectsAt, ObjectsAt + Own->Objects.Size()});
    return ranges;
}

// Tries the places in order: the old one if the array fits, the old one grown at its end, then
// free room in the same bank. The header gets its new size and pointer last, when the place is
// known.
void TResizePlanner::PlaceBlocks() {
    const TByteRange old = Own->Blocks;
    const int32_t size = New.Width * New.Height;
    Plan.ArrayBytes = size;
    // In place only where no other map reads these bytes: not another map's
    // blocks (shared), header or object data, nor the map's own header or
    // object data (a malformed file).
    bool shared = !Layout->SharingBlocks(Request.Map).empty() || old.Overlaps(Own->HeaderBytes) ||
                  old.Overlaps(Own->Objects);
    // Catches overlaps with other maps that do not amount to sharing the same array; even a
    // partial one forbids writing over or filling these bytes.
    for (const TByteRange& r : Layout->InUse(Request.Map))
        shared = shared || r.Overlaps(old);
    const TByteRange bank = BankRange(Plan.Bank, int64_t(Draft.Bytes().size()));
    const std::vector<TByteRange> inUse = InUseNow();

    int32_t at = old.Start;
    if (!shared && size <= old.Size()) {
        Plan.Place = TArrayPlace::InPlace;
        // The tail that a smaller array gives up. Shrinking from 90 to 72 bytes leaves 18, which
        // are filled only if they join the run of filler; otherwise they keep their old values.
        const TByteRange left{old.Start + size, old.End};
        if (const auto filler = JoinsTrailingRun(Draft.Bytes(), left))
            Draft.Fill(left, *filler);
    } else {
        // Only the bytes past the old end are new ground: an array at 1000 to 1090 that needs 120
        // bytes grows over 1090 to 1120. Those must stay within the bank and meet no range in use,
        // even where they look like filler.
        const TByteRange grown{old.End, old.Start + size};
        bool grows = !shared && JoinsTrailingRun(Draft.Bytes(), old) && grown.End <= bank.End;
        for (const TByteRange& r : inUse)
            grows = grows && !r.Overlaps(grown);
        if (grows) {
            Plan.Place = TArrayPlace::GrownInPlace;
        } else {
            Plan.Place = shared ? TArrayPlace::CopiedOut : TArrayPlace::Moved;
            // What is left joins the free space where it can, before room is taken.
            if (!shared)
                if (const auto filler = JoinsTrailingRun(Draft.Bytes(), old))
                    Draft.Fill(old, *filler);
            // The search sees the draft with the old array already filled, so the room found may
            // include the old bytes and the new array may lie partly over them. Without a run both
            // marks stay 0 and the whole size is reported missing.
            if (const auto run = FreeRunOf(Draft.Bytes(), Plan.Bank, inUse)) {
                NextFree = run->Start;
                FreeEnd = run->End;
            }
            if (FreeEnd - NextFree < size)
                Refuse(QStringLiteral("There is not enough free space in bank %1 for %2's new "
                                      "block array of %3: the bank has %4 free, %5 missing.")
                           .arg(Hex(Plan.Bank), Name(Request.Map), Bytes(size),
                                Bytes(FreeEnd - NextFree), Bytes(size - (FreeEnd - NextFree))));
            at = NextFree;
            // Leaves the rest of the run for a copy of the object data, which would otherwise land
            // on the array.
            NextFree += size;
        }
    }
    Plan.ArrayOffset = at;
    // An array that stays keeps the very pointer the header had; only a moved one gets a pointer
    // worked out from its offset.
    New.Blocks = at == old.Start ? Own->Header.DataPtr : BankPointer(at);
    Write(at, NewCells());

    const int32_t header = Own->HeaderBytes.Start;
    // The header holds the height before the width, at bytes 1 and 2, followed by the pointer at 3
    // and 4.
    const uint8_t size2[2] = {uint8_t(New.Height), uint8_t(New.Width)};
    Write(header + 1, size2, 2);
    WriteWord(header + 3, New.Blocks);
}

// Each record is read back into a shift against the old sizes, then computed again from that shift
// and the new sizes. The neighbour thus keeps its alignment while the parts that depend on size or
// block pointer follow the change.
void TResizePlanner::RewriteOwnRecords() {
    for (int d = North; d <= East; ++d) {
        if (!Own->Header.HasConnection(d))
            continue;
        const TConnectionBytes record = RecordBytes(Own->Header.Connections[d]);
        const uint8_t n = record[ConnectionFields::Map];
        TSide before, after;
        // A map connected to itself changes on both sides of the record, so its neighbour half
        // also needs the old and the new values.
        if (IsThisMap(n)) {
            before = Old;
            after = New;
        } else {
            // The geometry needs the neighbour's size and block pointer; without a header to take
            // them from, the record could not be computed.
            if (!Layout->IsMap(n) || !Layout->Maps[n].Readable || !Layout->Maps[n].HasSize())
                Refuse(CannotBe() + QStringLiteral("its %1 connection leads to map %2, whose "
                                                   "header cannot be read.")
                                        .arg(QLatin1String(DirectionNames[d]))
                                        .arg(n));
            const TMapHeader& h = Layout->Maps[n].Header;
            before = after = {h.Width, h.Height, h.DataPtr};
        }
        const TConnectionGeometry was{
            d, Old.Width, Old.Height, before.Width, before.Height, before.Blocks, n};
        const TConnectionGeometry now{
            d, New.Width, New.Height, after.Width, after.Height, after.Blocks, n};
        const int offset = ConnectionOffset(was, record);
        // A strip shorter than one block means the two maps no longer touch at this shift, as can
        // happen when a side shrinks past the place where the neighbour begins.
        if (StripLengthFor(now, offset) < 1)
            Refuse(CannotBe() + QStringLiteral("its %1 connection to %2 would no longer meet it "
                                               "(the neighbour is shifted by %3 blocks).")
                                    .arg(QLatin1String(DirectionNames[d]), Name(n))
                                    .arg(offset));
        Write(Own->ConnectionRecordAt(d), ConnectionRecord(now, offset));
        Plan.Rewritten << QStringLiteral("its %1 connection to %2")
                              .arg(QLatin1String(DirectionNames[d]), Name(n));
        // Two directions may lead to the same map; it is listed once.
        if (std::find(Plan.Neighbours.begin(), Plan.Neighbours.end(), n) == Plan.Neighbours.end())
            Plan.Neighbours.push_back(n);
    }
}

// The reverse of RewriteOwnRecords: here the other map owns the record and the resized one is the
// neighbour in it. It must run after PlaceBlocks, since the records take New.Blocks.
void TResizePlanner::RewriteNeighbourRecords() {
    for (int k : Layout->DistinctMaps()) {
        const TMapPlace& p = Layout->Maps[size_t(k)];
        // The map's own header is passed over, whatever number it is listed under, because its
        // records have been rewritten already.
        if (!p.Readable || !p.HasSize() || p.SameMapAs(*Own))
            continue;
        for (int d = North; d <= East; ++d) {
            if (!p.Header.HasConnection(d))
                continue;
            const TConnectionBytes record = RecordBytes(p.Header.Connections[d]);
            const uint8_t target = record[ConnectionFields::Map];
            if (!IsThisMap(target))
                continue;
            const TConnectionGeometry was{d,          p.Header.Width, p.Header.Height, Old.Width,
                                          Old.Height, Old.Blocks,     target};
            // The owner of the record keeps its size, so only the neighbour's half differs between
            // the two geometries.
            TConnectionGeometry now = was;
            now.NeighbourWidth = New.Width;
            now.NeighbourHeight = New.Height;
            now.NeighbourBlocks = New.Blocks;
            const int offset = ConnectionOffset(was, record);
            if (StripLengthFor(now, offset) < 1)
                Refuse(CannotBe() + QStringLiteral("the %1 connection of %2 would no longer "
                                                   "meet it (it is shifted by %3 blocks).")
                                        .arg(QLatin1String(DirectionNames[d]), Name(k))
                                        .arg(offset));
            Write(p.ConnectionRecordAt(d), ConnectionRecord(now, offset));
            Plan.Rewritten << QStringLiteral("the %1 connection of %2")
                                  .arg(QLatin1String(DirectionNames[d]), Name(k));
            if (std::find(Plan.Neighbours.begin(), Plan.Neighbours.end(), k) ==
                Plan.Neighbours.end())
                Plan.Neighbours.push_back(k);
        }
    }
}

// The table holds one entry a warp, after the people: computed afresh from
// each warp's step and the new width. Object data other maps share is copied
// out for this map, into the header's bank after the block array.
void TResizePlanner::RewriteArrivalTable() {
    const TMapObjects& e = Own->Events;
    if (e.Warps.empty())
        return;
    // Without a table at the known place there is nothing that can be written over with certainty,
    // so this is a warning and the resize goes on.
    if (!Own->HasArrivalTable) {
        Plan.Warnings << QStringLiteral("%1's warp arrival table is not where the game keeps it "
                                        "(right after the people, one entry a warp): it is left "
                                        "as it is.")
                             .arg(Name(Request.Map));
        return;
    }
    // One entry a warp in the order of the warps, so the table keeps its length and can be written
    // over the old one.
    std::vector<uint8_t> table;
    for (const TWarp& w : e.Warps) {
        const auto entry = ArrivalEntry(New.Width, w.Y, w.X);
        table.insert(table.end(), entry.begin(), entry.end());
    }
    bool shared = !Layout->SharingObjects(Request.Map).empty();
    // Object data that merely overlaps another map's part counts as shared too, since a write
    // there would change what that map reads.
    for (const TByteRange& r : Layout->InUse(Request.Map))
        shared = shared || r.Overlaps(Own->Objects);
    if (!shared) {
        Write(Own->ArrivalTable.Start, table);
        Plan.Rewritten << QStringLiteral("the warp arrival table");
        Plan.AlsoRewritten << Plan.Rewritten.back();
        return;
    }
    const int32_t size = Own->Objects.Size();
    // Still 0 when the array stayed where it was and no room was looked for. The array's new range
    // is added to those in use, as InUseNow leaves it out. If the array took room, the search is
    // not repeated and the copy follows it.
    if (FreeEnd == 0) {
        std::vector<TByteRange> inUse = InUseNow();
        inUse.push_back({Plan.ArrayOffset, Plan.ArrayOffset + Plan.ArrayBytes});
        if (const auto run = FreeRunOf(Draft.Bytes(), Plan.Bank, inUse)) {
            NextFree = run->Start;
            FreeEnd = run->End;
        }
    }
    if (FreeEnd - NextFree < size)
        Refuse(QStringLiteral("There is not enough free space in bank %1 for a copy of %2's "
                              "object data of %3, which other maps share: the bank has %4 free, "
                              "%5 missing.")
                   .arg(Hex(Plan.Bank), Name(Request.Map), Bytes(size), Bytes(FreeEnd - NextFree),
                        Bytes(size - (FreeEnd - NextFree))));
    // Taken from the original bytes, so nothing written to the draft so far gets into the copy.
    std::vector<uint8_t> copy(Draft.Original().begin() + Own->Objects.Start,
                              Draft.Original().begin() + Own->Objects.End);
    // The table is the last part of the object data, so it is laid over the end of the copy; the
    // data before it stays as it was.
    std::copy(table.begin(), table.end(), copy.end() - ptrdiff_t(table.size()));
    ObjectsAt = NextFree;
    NextFree += size;
    Write(ObjectsAt, copy);
    // Only this map's header is turned to the copy; the maps that shared the data go on reading
    // the old bytes.
    WriteWord(Own->ObjectPointerAt(), BankPointer(ObjectsAt));
    Plan.Rewritten << QStringLiteral("the warp arrival table, in a copy of the object data that "
                                     "other maps share");
    Plan.AlsoRewritten << Plan.Rewritten.back();
}

// Each spot holds a pointer that depends on the map's width, computed anew from its step. One that
// does not fit the old width is passed over without a warning.
void TResizePlanner::RewriteSpots() {
    const std::vector<TSpecialSpot> spots = ReadSpecialSpots(Draft.Original());
    // Several entries may lead to the same offset; it is then written, or warned about, once.
    std::set<int32_t> done;
    for (const TSpecialSpot& s : spots) {
        if (!IsThisMap(s.Map) || !s.FitsWidth(Old.Width) || !done.insert(s.Offset).second)
            continue;
        // A spot that another map's entry leads to too stays as it is.
        const bool others = std::any_of(spots.begin(), spots.end(), [&](const TSpecialSpot& o) {
            // The names of this map's own header do not count as others: a spot that only they
            // share can be rewritten.
            return o.Offset == s.Offset && !IsThisMap(o.Map);
        });
        if (others) {
            Plan.Warnings << QStringLiteral("%1 serves other maps as well: it is left as it is.")
                                 .arg(s.Name());
            continue;
        }
        WriteWord(s.Offset, ArrivalPointer(New.Width, s.Y, s.X));
        Plan.Rewritten << s.Name();
        Plan.AlsoRewritten << s.Name();
    }
}

// Every other map reads as before: its header (but its own records pointing
// here), its block array and its object data; so does the map itself but for
// the fields, records and arrival table the change rewrites; the map
// directory stays as it is, and every part written holds what was written.
// Data overlapping in a malformed file would otherwise be damaged without a
// word.
void TResizePlanner::CheckOthersReadAsBefore() {
    // Works on the draft's differences rather than on what each step meant to write, so a write
    // that strays into another part is found whichever step made it.
    const std::vector<TByteWrite> changed = Draft.Differences();
    const auto overlapping = [&] {
        Refuse(CannotBe() + QStringLiteral("the parts it rewrites overlap one another in this "
                                           "file, which would be damaged."));
    };
    // Damage within the map itself gets the message about its own parts; otherwise the message
    // names the other map.
    const auto damaged = [&](int map) {
        if (IsThisMap(map))
            overlapping();
        Refuse(CannotBe() + QStringLiteral("its data overlaps that of %1 in this file, which would "
                                           "be damaged.")
                                .arg(Name(map)));
    };
    for (const TByteRange& table : MapDirectoryTables())
        for (const TByteWrite& w : changed)
            if (table.Overlaps(w.Range()))
                Refuse(CannotBe() + QStringLiteral("its data overlaps the map directory in this "
                                                   "file, which would be damaged."));
    // The records of a header that lead to this map, which the change rewrites.
    const auto inRecordHere = [&](const TMapPlace& p, int32_t i) {
        // Says whether byte i lies in a record that may have been rewritten: in the map's own
        // header each connection, in another header only those that lead here.
        for (int d = North; d <= East; ++d)
            if (p.Header.HasConnection(d) &&
                (IsThisMap(p.Header.Connections[d].MapIndex) || p.SameMapAs(*Own))) {
                const int32_t at = p.ConnectionRecordAt(d);
                if (i >= at && i < at + int32_t(sizeof(TMapConnection)))
                    return true;
            }
        return false;
    };
    for (const TMapPlace& p : Layout->Maps) {
        if (!p.Readable)
            continue;
        const bool own = IsThisMap(p.Map);
        const int32_t h = p.HeaderBytes.Start;
        // Part 0 is the header, 1 the blocks and 2 the object data, in the order of the array
        // below. A new kind of write must be allowed for here, or the plan is refused as damage.
        const auto mayChange = [&](int part, int32_t i) {
            if (part == 0) // the size, the block pointer, the records, the object pointer
                return own ? (i >= h + 1 && i < h + 5) || inRecordHere(p, i) ||
                                 (ObjectsAt != Own->Objects.Start && i >= p.ObjectPointerAt())
                           : p.HasSize() && inRecordHere(p, i);
            // The map's own old array may be written, filled or partly reused; another map's array
            // may not change by a single byte.
            if (part == 1)
                return own;
            return own && p.HasArrivalTable && i >= p.ArrivalTable.Start && i < p.ArrivalTable.End;
        };
        const TByteRange parts[] = {p.HeaderBytes, p.Blocks, p.Objects};
        // Only the bytes that a part and a write have in common are looked at: a part at 100 to
        // 150 and a write at 140 to 160 give 140 to 149. Where they do not meet, the inner loop
        // does not run.
        for (int k = 0; k < 3; ++k)
            for (const TByteWrite& w : changed)
                for (int32_t i = std::max(parts[k].Start, w.Offset);
                     i < std::min(parts[k].End, w.Range().End); ++i)
                    if (!mayChange(k, i))
                        damaged(p.Map);
    }
    // Two writes of this change may lie over each other within the map's own parts, where the test
    // above allows both.
    if (!Draft.WritesStand())
        overlapping();
}

// The map reads back at its new size from its new array, through the
// directory as the draft leaves it: in a malformed file its header may lie
// where the array or a record is written.
void TResizePlanner::CheckReadBack() {
    // A copy, so that reading the pointers from the draft leaves the document's directory as it
    // is.
    TMapDirectory directory = Document.MapDirectory;
    ReadMapPointers(Draft.Image(), directory);
    // Each number that leads to the header is tried, as each has its own entry in the directory.
    for (int map : Aliases) {
        const TMapHeader now =
            ReadMapHeader(Draft.Image(), directory, uint8_t(map), Document.Addressing);
        if (now.Width != New.Width || now.Height != New.Height || now.DataPtr != New.Blocks)
            Refuse(CannotBe() + QStringLiteral("its header overlaps the data the change writes "
                                               "in this file, which would be damaged."));
    }
}

// The order of the steps matters: sizes and events are checked before anything is written, the
// array is placed before the records that point to it, and the checks of the draft come after the
// last write.
TResizePlan TResizePlanner::Run() {
    Plan.Text = QStringLiteral("Resize Map");
    Plan.Map = Request.Map;
    Plan.Width = Request.Width;
    Plan.Height = Request.Height;
    try {
        if (!Document.Rom)
            Refuse(QStringLiteral("No ROM file is open."));
        // Own points into this layout, which describes the image before the draft is written to;
        // it is not made again afterwards.
        Layout = SharedImageLayout(Draft.Image(), Document.MapDirectory, Document.Addressing);
        if (!Layout->IsMap(Request.Map))
            Refuse(QStringLiteral("Map %1 has no entry in the map directory.").arg(Request.Map));
        Own = &Layout->Maps[size_t(Request.Map)];
        if (!Own->Readable || !Own->HasSize())
            Refuse(HeaderErrorText);
        if (!Own->BlocksInImage)
            Refuse(TooBigErrorText);
        Aliases = Layout->SameHeader(Request.Map);
        Old = {Own->Header.Width, Own->Header.Height, Own->Header.DataPtr};
        New = {Request.Width, Request.Height, Old.Blocks};
        Plan.OldWidth = Old.Width;
        Plan.OldHeight = Old.Height;
        Plan.Bank = Own->Bank;
        // Unless the request names a block, new cells get the map's border block.
        Plan.FillBlock = Request.FillBlock.value_or(Own->Header.BorderBlock);
        // The plan starts out describing the map as it is, so the early return for an unchanged
        // size still gives true figures for the array and the bank.
        Plan.ArrayOffset = Own->Blocks.Start;
        Plan.ArrayBytes = Own->Blocks.Size();
        ObjectsAt = Own->Objects.Start;
        const auto before = FreeRunOf(Draft.Bytes(), Plan.Bank, Layout->InUse());
        Plan.BankFreeBefore = before ? before->Size() : 0;
        Plan.BankFreeAfter = Plan.BankFreeBefore;
        if (New.Width == Old.Width && New.Height == Old.Height)
            return Plan; // nothing to change
        CheckSize();
        CheckEvents();
        PlaceBlocks();
        RewriteOwnRecords();
        RewriteNeighbourRecords();
        // Arrival entries and spots are computed from the width and a step, so a change of height
        // alone leaves them right.
        if (New.Width != Old.Width) {
            RewriteArrivalTable();
            RewriteSpots();
            if (IsThisMap(VermilionDock))
                Plan.Warnings << QStringLiteral("%1's script writes four of its cells at places "
                                                "the game's code computes from the dock's width "
                                                "of %2 blocks: at another width they land "
                                                "elsewhere.")
                                     .arg(Name(VermilionDock))
                                     .arg(Old.Width);
        }
        CheckOthersReadAsBefore();
        CheckReadBack();
        // The free room is measured again with the new array and, if it was copied, the new object
        // data counted as in use.
        std::vector<TByteRange> inUse = InUseNow();
        inUse.push_back({Plan.ArrayOffset, Plan.ArrayOffset + Plan.ArrayBytes});
        const auto after = FreeRunOf(Draft.Bytes(), Plan.Bank, inUse);
        Plan.BankFreeAfter = after ? after->Size() : 0;
        Plan.Writes = Draft.Differences();
    } catch (const TRefused&) {
        // A refused plan must not offer a part of the change: the draft may have been written to
        // already, but nothing of it is handed on.
        Plan.Writes.clear();
        Plan.Rewritten.clear();
        Plan.AlsoRewritten.clear();
        Plan.Neighbours.clear();
    }
    return Plan;
}

} // namespace

// The planner lives only for this call, and the plan is returned by value, so the caller need not
// keep the request afterwards.
TResizePlan PlanResize(const TEditorDocument& document, const TResizeRequest& request,
                       const TMapNamer& name) {
    return TResizePlanner(document, request, name).Run();
}
