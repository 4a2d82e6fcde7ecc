/*
 * Plans three small edits of a map, to its tileset, border block and music, without touching the
 * document itself. Each plan builds a TFieldDraft, which finds the map or refuses; the new value
 * is then written into the draft image, and WriteUnlessItDamages turns the draft's differences
 * into the plan's writes. A refusal set at one step ends the plan there, so a refused plan carries
 * no writes. BlocksetExtent measures how many blocks a tileset really has, which lets the tileset
 * plan report blocks of the map that would have no definition.
 */
#include "HeaderEdits.h"

#include "EditorDocument.h"
#include "MapLayout.h"
#include "MapLoad.h"
#include "TilesetLayout.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Pads with zeros to at least digits places: 10 gives "$0A".
QString Hex(int64_t value, int digits = 2) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The map to change, or the plan's refusal: a map the directory names whose
// header can be read whole and has a size, as a map load asks.
const TMapPlace* PlaceToChange(const TImageLayout& layout, const TEditorDocument& document, int map,
                               TStructuralPlan& plan) {
    // The order matters: IsMap must have accepted the number before it is used as an index into
    // Maps.
    if (!document.Rom)
        plan.Refusal = QStringLiteral("No ROM file is open.");
    else if (!layout.IsMap(map))
        plan.Refusal = QStringLiteral("Map %1 has no entry in the map directory.").arg(map);
    else if (!layout.Maps[size_t(map)].Readable || !layout.Maps[size_t(map)].HasSize())
        plan.Refusal = HeaderErrorText;
    return plan.Refusal ? nullptr : &layout.Maps[size_t(map)];
}

// Without a ROM this gives an empty layout rather than null, because TFieldDraft dereferences the
// result before PlaceToChange has refused the plan.
std::shared_ptr<const TImageLayout> LayoutOf(TImageDraft& draft, const TEditorDocument& document) {
    if (!document.Rom)
        return std::make_shared<const TImageLayout>();
    return SharedImageLayout(draft.Image(), document.MapDirectory, document.Addressing);
}

// What each of the plans below starts from: the plan named, the image as Save
// would write it, where every map's parts lie, and the map to change (none
// when the plan is refused already).
struct TFieldDraft {
    // Members are initialised in the order they are declared, and Layout is made from Draft, so
    // Draft must stay declared before it. The layout describes the image before the plan's own
    // write.
    TFieldDraft(const TEditorDocument& document, int map, const QString& text,
                TStructuralPlan& plan, const TMapNamer& namer)
        : Name(namer ? namer : TMapNamer(PlainMapName)), Draft(document),
          Layout(LayoutOf(Draft, document)) {
        plan.Text = text;
        plan.Map = map;
        Own = PlaceToChange(*Layout, document, map, plan);
    }
    TMapNamer Name;
    TImageDraft Draft;
    std::shared_ptr<const TImageLayout> Layout;
    // Points into Layout's maps and is valid only as long as this struct holds that layout. Null
    // means that the plan already has its refusal.
    const TMapPlace* Own = nullptr;
};

// The parts of a map, as the refusals below name them.
enum class TPart { Header, Blocks, Objects };

// Refuses a plan whose writes lie in a part of a map (its own or another's)
// that allowed does not name: in a malformed file a header, an object data or
// the music table may overlap other data, which would be damaged. Leaves the
// plan's writes set otherwise.
void WriteUnlessItDamages(TFieldDraft& field, TStructuralPlan& plan, const QString& what,
                          const QString& where,
                          const std::function<bool(const TMapPlace&, TPart)>& allowed) {
    // In the order of TPart and of ranges below: one index k picks the range, its name and the
    // enum value, so all three must change together.
    static const char* const parts[] = {"header", "block array", "object data"};
    const std::vector<TByteWrite> writes = field.Draft.Differences();
    // The directory tables come first and allowed is not asked about them: no field change may
    // touch them, whichever map it is for.
    for (const TByteRange& table : MapDirectoryTables())
        for (const TByteWrite& w : writes)
            if (table.Overlaps(w.Range())) {
                plan.Refusal = QStringLiteral("The %1 of %2 cannot be changed: %3 overlaps the "
                                              "map directory in this file, which would be "
                                              "damaged.")
                                   .arg(what, field.Name(plan.Map), where);
                return;
            }
    for (const TMapPlace& p : field.Layout->Maps) {
        // The ranges of a map whose header could not be read mean nothing, so they are not
        // compared.
        if (!p.Readable)
            continue;
        const TByteRange ranges[] = {p.HeaderBytes, p.Blocks, p.Objects};
        for (int k = 0; k < 3; ++k)
            for (const TByteWrite& w : writes)
                if (ranges[k].Overlaps(w.Range()) && !allowed(p, TPart(k))) {
                    plan.Refusal = QStringLiteral("The %1 of %2 cannot be changed: %3 overlaps "
                                                  "the %4 of %5 in this file, which would be "
                                                  "damaged.")
                                       .arg(what, field.Name(plan.Map), where,
                                            QLatin1String(parts[k]), field.Name(p.Map));
                    return;
                }
    }
    // Reached only when no write met a forbidden range; the early returns above leave the plan
    // with its refusal and no writes.
    plan.Writes = writes;
}

// Writes one byte, refusing the plan if the image cannot hold it.
void WriteByte(TImageDraft& draft, TStructuralPlan& plan, int32_t at, uint8_t value,
               const QString& what) {
    // The refusal is the only sign of failure, so callers look at plan.Refusal before going on.
    if (!draft.Write(at, &value, 1))
        plan.Refusal = QStringLiteral("%1 lies outside the file.").arg(what);
}

QString BlockList(const std::vector<uint8_t>& blocks) {
    QStringList shown;
    for (uint8_t b : blocks)
        shown << Hex(b);
    // Needs at least one block, as takeLast has nothing to take from an empty list. One block is
    // shown alone; 10, 11 and 12 give "$0A, $0B and $0C".
    if (shown.size() == 1)
        return shown.front();
    const QString last = shown.takeLast();
    return shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

TBlocksetExtent BlocksetExtent(const TEditorDocument& document, uint8_t tileset) {
    TBlocksetExtent extent;
    if (!document.Rom)
        return extent;
    extent.Start = TilesetBlocksetOffset(document, tileset);
    const int64_t size = document.Rom->Size();
    // The first offset after the bank holding Start: a start anywhere in bank 4 gives the first
    // byte of bank 5, and end / BankSize - 1 names bank 4 again. A negative start is taken as 0
    // here only to keep the sum meaningful; it gets no blocks below.
    int64_t end = (int64_t(std::max(extent.Start, 0)) / BankSize + 1) * BankSize;
    extent.EndsAt = QStringLiteral("the end of bank %1").arg(Hex(end / BankSize - 1));
    if (size < end) {
        end = size;
        extent.EndsAt = QStringLiteral("the end of the file");
    }
    // Other tilesets' blocksets may begin at the same place: they are the same one.
    for (const TPointedAddress& p : PointedAddresses(document)) {
        // Something other than a blockset at the very start also counts as behind, which leaves a
        // blockset of no blocks.
        const bool behind =
            p.Offset > extent.Start || (p.Offset == extent.Start && p.What != TPointed::Blockset);
        // Each nearer address replaces the end and its description together, so EndsAt names the
        // limit that was actually used.
        if (behind && p.Offset < end) {
            end = p.Offset;
            extent.EndsAt = PointedText(p);
        }
    }
    // Only whole definitions count: 100 bytes hold 6 blocks. The clamp also turns an end before
    // the start, as in a file cut short, into 0, and stops at 256 because a block number is one
    // byte.
    extent.Blocks =
        extent.Start < 0 ? 0 : int(std::clamp<int64_t>((end - extent.Start) / 16, 0, 256));
    return extent;
}

TTilesetPlan PlanTilesetChange(const TEditorDocument& document, int map, int tileset,
                               const TMapNamer& namer) {
    TTilesetPlan plan;
    plan.Tileset = tileset;
    TFieldDraft field(document, map, QStringLiteral("Change Tileset"), plan, namer);
    const TMapNamer& name = field.Name;
    TImageDraft& draft = field.Draft;
    const TMapPlace* own = field.Own;
    if (!own)
        return plan;
    plan.OldTileset = own->Header.TilesetNumber;
    // Must come before the casts to uint8_t below, which would turn tileset 256 into tileset 0.
    if (tileset < 0 || tileset >= TilesetCount) {
        plan.Refusal = QStringLiteral("There is no tileset %1: the game's tileset table holds "
                                      "tilesets 0 to %2.")
                           .arg(tileset)
                           .arg(TilesetCount - 1);
        return plan;
    }
    TTilesetHeader header{};
    ReadTilesetHeader(draft.Image(), uint8_t(tileset), header);
    if (CheckTileset(document, header)) {
        plan.Refusal = QStringLiteral("Tileset %1 cannot be used: its header in the tileset "
                                      "table seems to be corrupted.")
                           .arg(tileset);
        return plan;
    }
    // Measured before the test for an unchanged tileset, so the caller learns the block count even
    // when there is nothing to write.
    const TBlocksetExtent extent = BlocksetExtent(document, uint8_t(tileset));
    plan.Blocks = extent.Blocks;
    if (tileset == plan.OldTileset)
        return plan;
    if (own->BlocksInImage) {
        // A set, so that a block used many times in the map is listed once and the list comes out
        // ascending.
        std::set<uint8_t> past;
        // The numbers count from 0, so a blockset of 128 blocks ends at $7F and a cell holding $80
        // is the first to be past it.
        for (int32_t i = own->Blocks.Start; i < own->Blocks.End; ++i)
            if (draft.Bytes()[size_t(i)] >= extent.Blocks)
                past.insert(draft.Bytes()[size_t(i)]);
        plan.PastTheEnd.assign(past.begin(), past.end());
    }
    if (!plan.PastTheEnd.empty()) {
        const QString held = extent.Blocks == 0
                                 ? QStringLiteral("which holds no block")
                                 : QStringLiteral("which holds %1 blocks (%2 to %3, up to %4)")
                                       .arg(extent.Blocks)
                                       .arg(Hex(0), Hex(extent.Blocks - 1), extent.EndsAt);
        // The first arg call fills %1 to %4 at once; the next two then take the lowest places
        // left, %5 for the tileset and %6 and %7 for the rest. The order of the calls therefore
        // has to follow the numbers.
        plan.PastTheEndText =
            QStringLiteral("%1 %2 of %3 %4 past the end of tileset %5's blockset, %6: %7 "
                           "would show as empty squares.")
                .arg(plan.PastTheEnd.size() == 1 ? QStringLiteral("Block")
                                                 : QStringLiteral("Blocks"),
                     BlockList(plan.PastTheEnd), name(map),
                     plan.PastTheEnd.size() == 1 ? QStringLiteral("lies") : QStringLiteral("lie"))
                .arg(tileset)
                .arg(held,
                     plan.PastTheEnd.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"));
    }
    WriteByte(draft, plan, own->HeaderBytes.Start, uint8_t(tileset),
              QStringLiteral("%1's header").arg(name(map)));
    // The header may be written where it belongs to this same map, under whatever number; an
    // overlap with another map's header, or with any block array or object data, refuses the plan.
    if (!plan.Refusal)
        WriteUnlessItDamages(field, plan, QStringLiteral("tileset"), QStringLiteral("its header"),
                             [&](const TMapPlace& p, TPart part) {
                                 return part == TPart::Header && p.SameMapAs(*own);
                             });
    return plan;
}

TStructuralPlan PlanBorderBlockChange(const TEditorDocument& document, int map, uint8_t block,
                                      const TMapNamer& namer) {
    TStructuralPlan plan;
    TFieldDraft field(document, map, QStringLiteral("Change Border Block"), plan, namer);
    const TMapNamer& name = field.Name;
    TImageDraft& draft = field.Draft;
    const TImageLayout& layout = *field.Layout;
    const TMapPlace* own = field.Own;
    // A refused plan and an unchanged block both leave here without writes; only the first has a
    // refusal set.
    if (!own || own->Header.BorderBlock == block)
        return plan;
    WriteByte(draft, plan, own->Events.Offset, block,
              QStringLiteral("%1's object data").arg(name(map)));
    if (plan.Refusal)
        return plan;
    QStringList others;
    // Narrowed to maps whose object data starts at the same byte, since that byte is the border
    // block. A map whose data merely overlaps it is not listed here and is left to the damage
    // check below.
    for (int m : layout.SharingObjects(map))
        if (layout.Maps[size_t(m)].Events.Offset == own->Events.Offset)
            others << name(m);
    if (!others.isEmpty()) {
        plan.Warnings << QStringLiteral("The object data of %1 is shared with %2: the border "
                                        "block changes there too.")
                             .arg(name(map), others.join(QStringLiteral(", ")));
        plan.Rewritten
            << QStringLiteral("the border block of %1").arg(others.join(QStringLiteral(", ")));
    }
    // Maps reading their object data from the same byte share the border
    // block, as said; any other part of a map there would be damaged.
    WriteUnlessItDamages(field, plan, QStringLiteral("border block"),
                         QStringLiteral("its object data"), [&](const TMapPlace& p, TPart part) {
                             return part == TPart::Objects && p.Events.Offset == own->Events.Offset;
                         });
    // The warnings were written as if the change would happen, so a refusal takes them back.
    if (plan.Refusal) {
        plan.Warnings.clear();
        plan.Rewritten.clear();
    }
    return plan;
}

TStructuralPlan PlanMusicChange(const TEditorDocument& document, int map, const TMapMusic& music,
                                const TMapNamer& namer) {
    TStructuralPlan plan;
    TFieldDraft field(document, map, QStringLiteral("Change Music"), plan, namer);
    const TMapNamer& name = field.Name;
    TImageDraft& draft = field.Draft;
    if (!field.Own)
        return plan;
    // Only whether there is an entry matters here. The old song is not compared with the new one:
    // writing equal bytes leaves the draft as it was, with no difference to plan.
    const std::optional<TMapMusic> now = ReadMapMusic(draft.Bytes(), map);
    if (!now) {
        plan.Refusal = QStringLiteral("There is no entry for %1 in the game's music table, "
                                      "which holds maps 0 to %2.")
                           .arg(name(map))
                           .arg(RomLocations::MapMusicEntries - 1);
        return plan;
    }
    // The entry holds the song first, then its bank.
    const uint8_t bytes[2] = {music.Song, music.Bank};
    draft.Write(MusicEntryOffset(map), bytes, 2);
    WriteUnlessItDamages(field, plan, QStringLiteral("music"),
                         QStringLiteral("its entry of the music table"),
                         [](const TMapPlace&, TPart) { return false; });
    return plan;
}
