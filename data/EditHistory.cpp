#include "EditHistory.h"

#include "EditorDocument.h"
#include "MapLoad.h"

#include <algorithm>
#include <atomic>

void TEditView::WriteMapIntoImage(TEditorDocument& document) {
    if (document.HasMap())
        SaveMap(document);
}

bool TEditView::SharesBytes(const TEditorDocument& document, int64_t from, int64_t to) const {
    if (!document.HasMap() || document.ReadOnlyMap)
        return false;
    const int64_t start = document.MapDataOffset;
    return from < start + int64_t(document.MapBlocks.size()) && to > start;
}

void TEditView::SharedBytesWritten(TEditorDocument& document, int64_t from, int64_t to) {
    if (!SharesBytes(document, from, to))
        return;
    const std::vector<uint8_t>& image = document.Rom->Data();
    std::vector<uint8_t>& blocks = document.MapBlocks;
    std::vector<uint8_t>& inImage = document.MapBlocksInImage;
    const int64_t start = document.MapDataOffset;
    const int64_t first = std::max(from, start);
    const int64_t last = std::min({to, start + int64_t(blocks.size()), int64_t(image.size())});
    std::vector<int> cells;
    for (int64_t at = first; at < last; ++at) {
        const size_t i = size_t(at - start);
        if (i < inImage.size())
            inImage[i] = image[size_t(at)];
        if (blocks[i] == image[size_t(at)])
            continue;
        blocks[i] = image[size_t(at)];
        cells.push_back(int(i));
    }
    if (!cells.empty())
        MapCellsChanged(cells);
}

void ImageBytesWritten(TEditorDocument& document, TEditView& view, bool shared, int64_t from,
                       int64_t to) {
    ReadMapPointers(*document.Rom, document.MapDirectory);
    if (shared)
        view.SharedBytesWritten(document, from, to);
}

// ---- Edits of a map ----

TMapEditCommand::TMapEditCommand(TEditorDocument& document, TEditView& view, const QString& text)
    : QUndoCommand(text), Document(document), View(view), Map(document.ShownMap),
      TouchedIn(document.MapSession) {}

void TMapEditCommand::undo() { Run(false); }

void TMapEditCommand::redo() { Run(true); }

void TMapEditCommand::Run(bool forward) {
    if (AlreadyApplied) {
        // Pushed right after the edit was made on the map shown: only the
        // bookkeeping is left to do.
        AlreadyApplied = false;
    } else {
        if (!View.ShowMapFor(Map)) {
            setObsolete(true); // its map can no longer be shown: the edit is gone
            return;
        }
        if (TouchedIn != Document.MapSession)
            AppliedAtSessionStart = Applied; // as the image holds it
        Apply(forward);
    }
    Applied = forward;
    Document.NoteMapEdit(forward ? +1 : -1);
    TouchedIn = Document.MapSession;
}

// ---- The history ----

namespace {

// Qt's part of a command (its caption, its slot in the stack) and ours, about:
// a painted cell's change takes 4 bytes, a command 200 or so besides.
constexpr size_t QtPartBytes = 128, OtherCommandBytes = 128;

size_t BytesOf(const QUndoCommand* command) {
    const auto* cells = dynamic_cast<const TCellsCommand*>(command);
    return QtPartBytes + (cells ? cells->Bytes() : OtherCommandBytes);
}

} // namespace

void TEditHistory::Recount() {
    Sizes.resize(size_t(Stack.count()));
    for (int i = 0; i < Stack.count(); ++i)
        Sizes[size_t(i)] = BytesOf(Stack.command(i));
}

size_t TEditHistory::HeldBytes() const {
    size_t bytes = 0;
    for (const size_t b : Sizes)
        bytes += b;
    return bytes;
}

void TEditHistory::Push(QUndoCommand* command) {
    const int at = Stack.index();
    Stack.push(command);
    // Qt deleted what lay above the index, then added the command (or merged
    // it into the one below, or deleted it as obsolete).
    Sizes.resize(std::min(Sizes.size(), size_t(at)));
    if (Stack.count() == at + 1)
        Sizes.push_back(BytesOf(Stack.command(at)));
    else if (at > 0 && Stack.count() == at)
        Sizes[size_t(at - 1)] = BytesOf(Stack.command(at - 1));
    if (Sizes.size() != size_t(Stack.count()))
        Recount();
    KeepWithinLimit();
}

// A stroke's command grows after its push; its count is made again when its
// cells take more room, which happens a few times a stroke.
void TEditHistory::LatestGrew() {
    const int top = Stack.index() - 1;
    if (top < 0)
        return;
    if (Sizes.size() != size_t(Stack.count()))
        Recount();
    const size_t bytes = BytesOf(Stack.command(top));
    if (bytes == Sizes[size_t(top)])
        return;
    Sizes[size_t(top)] = bytes;
    KeepWithinLimit();
}

void TEditHistory::Forget(int index) {
    if (Sizes.size() != size_t(Stack.count()))
        Recount();
    auto* command = const_cast<QUndoCommand*>(Stack.command(index));
    command->setObsolete(true);
    if (auto* cells = dynamic_cast<TCellsCommand*>(command))
        cells->Release();
    Sizes[size_t(index)] = BytesOf(command);
}

// Oldest first, edits below the one just pushed are dropped until the history
// fits. An edit applied since the save (the clean index at or below it)
// cannot be undone any more, so neither can the document get back to the
// saved state through Undo: the stack forgets it.
void TEditHistory::KeepWithinLimit() {
    size_t held = HeldBytes();
    for (int i = 0; held > Limit && i < Stack.index() - 1; ++i) {
        if (Stack.command(i)->isObsolete())
            continue;
        if (Stack.cleanIndex() >= 0 && Stack.cleanIndex() <= i)
            Stack.resetClean();
        held -= Sizes[size_t(i)];
        Forget(i);
        held += Sizes[size_t(i)];
        if (Dropped++ == 0)
            DroppedNotice = true;
    }
}

void TEditHistory::Clear() {
    Stack.clear();
    Sizes.clear();
    Dropped = 0;
    DroppedNotice = false;
}

void TEditHistory::Step(bool undo) {
    const int count = Stack.count(), at = undo ? Stack.index() - 1 : Stack.index();
    if (undo)
        Stack.undo();
    else
        Stack.redo();
    if (Stack.count() == count - 1 && at >= 0 && size_t(at) < Sizes.size())
        Sizes.erase(Sizes.begin() + at); // Qt deleted it, obsolete
    if (Sizes.size() != size_t(Stack.count()))
        Recount();
}

int TEditHistory::RealBelow(int index) const {
    for (int i = index - 1; i >= 0; --i)
        if (!Stack.command(i)->isObsolete())
            return i;
    return -1;
}

int TEditHistory::RealFrom(int index) const {
    for (int i = index; i < Stack.count(); ++i)
        if (!Stack.command(i)->isObsolete())
            return i;
    return -1;
}

bool TEditHistory::CanUndo() const { return RealBelow(Stack.index()) >= 0; }

bool TEditHistory::CanRedo() const { return RealFrom(Stack.index()) >= 0; }

QString TEditHistory::UndoText() const {
    const int i = RealBelow(Stack.index());
    return i >= 0 ? Stack.command(i)->text() : QString();
}

QString TEditHistory::RedoText() const {
    const int i = RealFrom(Stack.index());
    return i >= 0 ? Stack.command(i)->text() : QString();
}

// Qt takes an obsolete command off the stack when it comes to it, without
// running it; that changes nothing of the document, so the saved state stays
// where it was (Qt would forget it when the command lay between).
void TEditHistory::PassOver(bool undo) {
    for (;;) {
        const int next = undo ? Stack.index() - 1 : Stack.index();
        if (next < 0 || next >= Stack.count() || !Stack.command(next)->isObsolete())
            return;
        const bool saved = AtSavedState();
        Step(undo);
        if (saved && !Stack.isClean())
            Stack.setClean();
    }
}

void TEditHistory::Undo() {
    PassOver(true);
    if (Stack.canUndo())
        Step(true);
    PassOver(true); // the next Undo's caption names a real edit
}

void TEditHistory::Redo() {
    PassOver(false);
    if (Stack.canRedo())
        Step(false);
}

bool TEditHistory::AtSavedState() const {
    const int clean = Stack.cleanIndex(), index = Stack.index();
    if (clean < 0)
        return false;
    for (int i = std::min(clean, index); i < std::max(clean, index); ++i)
        if (!Stack.command(i)->isObsolete())
            return false;
    return true;
}

bool TEditHistory::Drop(int mapIndex, int session) {
    const int clean = Stack.cleanIndex();
    bool leftInImage = false;
    for (int i = 0; i < Stack.count(); ++i) {
        auto* edit = dynamic_cast<const TMapEditCommand*>(Stack.command(i));
        if (!edit || !edit->DroppedWith(mapIndex, session))
            continue;
        // The saved file holds the edits below its clean index.
        if (clean < 0 || edit->AppliedInImage() != (i < clean))
            leftInImage = true;
        Forget(i);
    }
    return leftInImage;
}

// ---- Painted cells ----

// Serials of every document's commands come from one count.
static uint32_t NewCellsSerial() {
    static std::atomic<uint32_t> last{0};
    return ++last;
}

TCellsCommand::TCellsCommand(TEditorDocument& document, TEditView& view, const QString& text,
                             TBlockChanges cells)
    : TMapEditCommand(document, view, text), Number(NewCellsSerial()), Changes(std::move(cells)) {}

void TCellsCommand::Apply(bool forward) {
    ApplyChanges(Document.MapBlocks, Changes, forward);
    std::vector<int> cells;
    cells.reserve(Changes.size());
    for (const TBlockChange& c : Changes)
        cells.push_back(c.Index);
    View.MapCellsChanged(cells);
}

// ---- Block definitions ----

TBlockEditCommand::TBlockEditCommand(TEditorDocument& document, TEditView& view, int32_t offset,
                                     const TBlockDefinition& before, const TBlockDefinition& after)
    : QUndoCommand(QStringLiteral("Block Edit")), Document(document), View(view), At(offset),
      Before(before), After(after) {}

void TBlockEditCommand::undo() { Write(Before); }

void TBlockEditCommand::redo() { Write(After); }

void TBlockEditCommand::Write(const TBlockDefinition& definition) {
    // Offsets were checked before the edit was made; the image never shrinks.
    bool written = false;
    WriteImageBytes(Document, View, At, int64_t(At) + int64_t(definition.size()),
                    [&] { written = !WriteBlockDefinition(*Document.Rom, At, definition); });
    if (written)
        View.BlockDefinitionChanged(At);
}
