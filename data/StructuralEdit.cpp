#include "StructuralEdit.h"

#include "EditorDocument.h"
#include "MapLoad.h"

#include <algorithm>

QString PlainMapName(int map) { return QStringLiteral("map %1").arg(map); }

// ---- The draft ----

TImageDraft::TImageDraft(const TEditorDocument& document) {
    // Without a map shown the image is as Save would write it: the draft
    // only reads it while the plan is made.
    if (!document.Rom) {
        Source = &Before.Data(); // nothing to plan on: every plan refuses
    } else if (document.HasMap()) {
        Before = ImageWithMap(document);
        Source = &Before.Data();
    } else {
        Source = &document.Rom->Data();
    }
    Copy.Data() = *Source;
}

bool TImageDraft::Write(int32_t offset, const uint8_t* bytes, int32_t count) {
    if (offset < 0 || count < 0 || int64_t(offset) + count > Copy.Size())
        return false;
    std::copy(bytes, bytes + count, Copy.Data().begin() + offset);
    Touched.push_back({offset, offset + count});
    Written.push_back({offset, std::vector<uint8_t>(bytes, bytes + count)});
    return true;
}

bool TImageDraft::WritesStand() const {
    return std::all_of(Written.begin(), Written.end(), [&](const TByteWrite& w) {
        return std::equal(w.Bytes.begin(), w.Bytes.end(), Copy.Data().begin() + w.Offset);
    });
}

bool TImageDraft::WriteWord(int32_t offset, uint16_t value) {
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return Write(offset, bytes, 2);
}

bool TImageDraft::Fill(const TByteRange& range, uint8_t value) {
    if (range.IsEmpty())
        return true;
    if (range.Start < 0 || range.End > Copy.Size())
        return false;
    std::fill(Copy.Data().begin() + range.Start, Copy.Data().begin() + range.End, value);
    Touched.push_back(range);
    return true;
}

std::vector<TByteWrite> TImageDraft::Differences() const {
    std::vector<TByteRange> ranges = Touched;
    std::sort(ranges.begin(), ranges.end(),
              [](const TByteRange& a, const TByteRange& b) { return a.Start < b.Start; });
    std::vector<TByteWrite> writes;
    int32_t from = 0; // bytes before it were looked at
    const std::vector<uint8_t>& now = Copy.Data();
    const std::vector<uint8_t>& was = *Source;
    for (const TByteRange& r : ranges) {
        for (int32_t i = std::max(r.Start, from); i < r.End; ++i) {
            if (now[size_t(i)] == was[size_t(i)])
                continue;
            if (writes.empty() || writes.back().Range().End != i)
                writes.push_back({i, {}});
            writes.back().Bytes.push_back(now[size_t(i)]);
        }
        from = std::max(from, r.End);
    }
    return writes;
}

// ---- The edit ----

TStructuralEditCommand::TStructuralEditCommand(TEditorDocument& document, TEditView& view,
                                               const TStructuralPlan& plan,
                                               std::vector<TByteWrite> before)
    : QUndoCommand(plan.Text), Document(document), View(view), Map(plan.Map), After(plan.Writes),
      Old(std::move(before)), EventsOnly(plan.EventsOnly) {}

void TStructuralEditCommand::Tell() {
    if (EventsOnly) {
        // Where a malformed file lays the map's cells over the events, the
        // map shows what was written (undo writes the same bytes back).
        for (const TByteWrite& w : After)
            View.SharedBytesWritten(Document, w.Offset, w.Range().End);
        View.EventsChanged();
    } else
        View.MapStructureChanged();
}

void TStructuralEditCommand::Write(const std::vector<TByteWrite>& writes, bool reverse) {
    // The bytes are the image's whether or not their map can be shown.
    View.ShowMapFor(Map);
    View.WriteMapIntoImage(Document); // what the map shown holds unsaved is the image's now
    RomImage& rom = *Document.Rom;
    const auto put = [&](const TByteWrite& w) {
        // Offsets were checked before the edit was made; the image never shrinks.
        std::copy(w.Bytes.begin(), w.Bytes.end(), rom.Data().begin() + w.Offset);
    };
    if (reverse)
        std::for_each(writes.rbegin(), writes.rend(), put);
    else
        std::for_each(writes.begin(), writes.end(), put);
    ReadMapPointers(rom, Document.MapDirectory); // a header may have moved
    Tell();
}

void TStructuralEditCommand::undo() { Write(Old, true); }

void TStructuralEditCommand::redo() {
    if (AlreadyApplied) {
        AlreadyApplied = false;
        Tell();
        return;
    }
    Write(After, false);
}

std::unique_ptr<TStructuralEditCommand>
ApplyStructuralEdit(TEditorDocument& document, TEditView& view, const TStructuralPlan& plan) {
    if (plan.IsRefused() || !document.Rom)
        return nullptr;
    RomImage& rom = *document.Rom;
    for (const TByteWrite& w : plan.Writes)
        if (w.Offset < 0 || int64_t(w.Offset) + int64_t(w.Bytes.size()) > rom.Size())
            return nullptr;
    view.WriteMapIntoImage(document);
    std::vector<TByteWrite> before;
    before.reserve(plan.Writes.size());
    for (const TByteWrite& w : plan.Writes) {
        const auto at = rom.Data().begin() + w.Offset;
        before.push_back({w.Offset, std::vector<uint8_t>(at, at + ptrdiff_t(w.Bytes.size()))});
        std::copy(w.Bytes.begin(), w.Bytes.end(), at);
    }
    ReadMapPointers(rom, document.MapDirectory);
    return std::make_unique<TStructuralEditCommand>(document, view, plan, std::move(before));
}

// ---- A view without a window ----

bool TDocumentView::ShowMapFor(int mapIndex) {
    if (Document.HasMap() && Document.ShownMap == mapIndex)
        return true;
    if (mapIndex < 0 || mapIndex > 255 || !Document.Rom)
        return false;
    WriteMapIntoImage(Document);
    return !LoadMapData(Document, uint8_t(mapIndex));
}

void TDocumentView::MapStructureChanged() {
    if (!Document.HasMap())
        return;
    // Read again as it now is; a map that no longer loads is not shown.
    if (LoadMapData(Document, uint8_t(Document.ShownMap)))
        ForgetMap(Document);
}
