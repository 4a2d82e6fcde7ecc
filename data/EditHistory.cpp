#include "EditHistory.h"

#include "EditorDocument.h"

#include <atomic>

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
        if (undo)
            Stack.undo();
        else
            Stack.redo();
        if (saved && !Stack.isClean())
            Stack.setClean();
    }
}

void TEditHistory::Undo() {
    PassOver(true);
    if (Stack.canUndo())
        Stack.undo();
    PassOver(true); // the next Undo's caption names a real edit
}

void TEditHistory::Redo() {
    PassOver(false);
    if (Stack.canRedo())
        Stack.redo();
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
        const_cast<QUndoCommand*>(Stack.command(i))->setObsolete(true);
        // The saved file holds the edits below its clean index.
        if (clean < 0 || edit->AppliedInImage() != (i < clean))
            leftInImage = true;
    }
    return leftInImage;
}

// ---- Painted cells ----

// Serials of every document's commands come from one count.
static uint64_t NewCellsSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

TCellsCommand::TCellsCommand(TEditorDocument& document, TEditView& view, const QString& text,
                             TBlockChanges cells)
    : TMapEditCommand(document, view, text), Changes(std::move(cells)), Number(NewCellsSerial()) {}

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
    if (WriteBlockDefinition(*Document.Rom, At, definition))
        return;
    View.BlockDefinitionChanged(At);
}
