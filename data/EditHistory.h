#pragma once

#include "MapEdits.h"
#include "Tileset.h"

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstdint>
#include <vector>

class TEditorDocument;
struct TPicturesRedrawn;

// What an edit asks of whoever shows the document when it is undone or
// redone: the window implements it. Commands change the document, then say
// what changed; the view repaints and refreshes.
class TEditView {
public:
    virtual ~TEditView() = default;
    // Makes mapIndex the map shown, asking nothing; false if it cannot be.
    virtual bool ShowMapFor(int mapIndex) = 0;
    // These cells of MapBlocks (indexes into it) hold other blocks now.
    virtual void MapCellsChanged(const std::vector<int>& cells) = 0;
    // The block definition at this file offset holds other tiles now.
    virtual void BlockDefinitionChanged(int32_t offset) = 0;
    // The current map's encounter tables hold other values now.
    virtual void EncountersChanged() = 0;
    // The image holds other positions of the current map's events now.
    virtual void EventsChanged() = 0;
    // The image's structures changed (a map's size, where its data lies, its
    // connection records): the map shown is read again from the image, with
    // its neighbours' strips, and all that shows it is redrawn.
    virtual void MapStructureChanged() {}
    // Before a structural edit writes its bytes, and before its undo or redo:
    // what the map shown holds unsaved goes into the image, as a map change's
    // Yes puts it there. The default writes its cells; the full program's
    // window its encounter tables too.
    virtual void WriteMapIntoImage(TEditorDocument& document);
    // Tile graphics changed: these pictures of the current tileset were drawn
    // again (the document has them already).
    virtual void TilePicturesChanged(const TPicturesRedrawn&) {}
    // Whether bytes from..to of the image are also what the map shown holds
    // apart from the image: its block array (which a malformed file lets lie
    // over a block definition, tile graphics or an event) and, in the full
    // program's window, its encounter tables. See WriteImageBytes.
    virtual bool SharesBytes(const TEditorDocument& document, int64_t from, int64_t to) const;
    // Bytes from..to that SharesBytes named were written into the image: the
    // map shown takes them as its own (the default: its cells there, read
    // again and told through MapCellsChanged; the window: its tables too).
    virtual void SharedBytesWritten(TEditorDocument& document, int64_t from, int64_t to);
};

// Where an edit of the image's own bytes (a block definition, tile graphics,
// an event) writes bytes the map shown shares, the two edit the same bytes:
// the map's unwritten cells go into the image first, so that the edit reads
// and writes what the user sees, and after it the map shows what it wrote.
// Every undo and redo then finds the bytes as the edit left them, whenever
// the map was last written in (a save, a map change), and undoing everything
// gives the file back. Bytes the map does not share are written as they are,
// the map left unwritten. write puts the bytes from..to into the image; the
// map directory is read again after it, as the bytes may be its own.
void ImageBytesWritten(TEditorDocument& document, TEditView& view, bool shared, int64_t from,
                       int64_t to); // the end of WriteImageBytes
template <typename Write>
void WriteImageBytes(TEditorDocument& document, TEditView& view, int64_t from, int64_t to,
                     Write&& write) {
    const bool shared = view.SharesBytes(document, from, to);
    if (shared)
        view.WriteMapIntoImage(document);
    write();
    ImageBytesWritten(document, view, shared, from, to);
}

// An edit of one map's own data as it is loaded (its blocks, its encounter
// tables): undoing or redoing it first makes its map the one shown. Such an
// edit keeps the map's balance against the image: +1 while applied since the
// map was loaded or written into the image, -1 while undone since then; the
// map differs from the image (MapDirty) while the balance is not 0.
class TMapEditCommand : public QUndoCommand {
public:
    TMapEditCommand(TEditorDocument& document, TEditView& view, const QString& text);

    void undo() final;
    void redo() final;

    int MapIndex() const { return Map; }
    // Whether a map change that drops the edits of this map session (see
    // TEditorDocument::MapSession) drops this one: it was applied or undone
    // in the session and stands otherwise than at the session's start, when
    // the image held the map.
    bool DroppedWith(int mapIndex, int session) const {
        return Map == mapIndex && TouchedIn == session && Applied != AppliedAtSessionStart;
    }
    // Whether the image holds the edit applied once it is dropped: as it
    // stood when the session began.
    bool AppliedInImage() const { return AppliedAtSessionStart; }

protected:
    virtual void Apply(bool forward) = 0; // change the document, tell the view
    TEditorDocument& Document;
    TEditView& View;

private:
    void Run(bool forward);
    int Map;
    int TouchedIn;                      // the session it was last applied or undone in
    bool Applied = true;                // the edit was made before it was pushed
    bool AppliedAtSessionStart = false; // ...and did not exist before that session
    bool AlreadyApplied = true;
};

// The history of one open file: Qt's undo stack, and what the editor needs
// beside it. A map change answered No drops the edits it discarded; they are
// made obsolete, and Undo and Redo pass over them (Qt removes an obsolete
// command instead of running it), so an edit the user discarded never comes
// back. The saved state is the stack's clean state, obsolete commands aside.
//
// The history holds at most a set amount of memory: past it, a push drops the
// oldest edits (their changes stay in the document; only undoing them is
// lost). A dropped edit keeps a small husk on the stack until Undo reaches it.
// Dropping an edit made since the last save makes the saved state
// unreachable, so the document is unsaved from then on.
class TEditHistory {
public:
    QUndoStack Stack;

    static constexpr size_t DefaultLimit = size_t(256) << 20;

    void Push(QUndoCommand* command);
    // The latest edit holds more than when it was pushed (a painting
    // stroke's later cells): counted again, within the limit.
    void LatestGrew();
    void SetLimit(size_t bytes) { Limit = bytes; }
    size_t LimitBytes() const { return Limit; }
    // What the commands on the stack hold, about.
    size_t HeldBytes() const;
    // True once after the first push that dropped edits since the history was
    // cleared: the window says so one time.
    bool TakeDroppedNotice() {
        const bool notice = DroppedNotice;
        DroppedNotice = false;
        return notice;
    }
    // Edits dropped to keep within the limit since the history was cleared.
    int DroppedCount() const { return Dropped; }
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoText() const; // of the edit Undo would undo; empty if none
    QString RedoText() const;
    void Undo();
    void Redo();
    void Clear();
    void MarkSaved() { Stack.setClean(); }
    // The document is as last saved, as far as the edits go.
    bool AtSavedState() const;
    // Makes obsolete every edit of mapIndex applied or undone in session.
    // True when one of them stays in the image otherwise than the saved file
    // has it (an edit written in by an earlier Yes, undone, and that undo
    // dropped): the image then differs from the file beyond what the history
    // tells.
    bool Drop(int mapIndex, int session);

private:
    void Step(bool undo);   // Stack's undo or redo, keeping Sizes in step
    void Recount();         // Sizes made afresh from the stack
    void Forget(int index); // the command made obsolete and its changes freed
    void KeepWithinLimit();
    std::vector<size_t> Sizes; // each command's bytes, in the stack's order
    size_t Limit = DefaultLimit;
    int Dropped = 0;
    bool DroppedNotice = false;
    int RealBelow(int index) const; // the nearest command below index that is not obsolete, or -1
    int RealFrom(int index) const;  // the nearest at or above index, or -1
    void PassOver(bool undo);       // undo or redo the obsolete commands in the way
};

// A painting stroke, or any edit that sets map cells (a fill, a paste): per
// cell its index in MapBlocks, the block before and the block after. It holds
// only the cells it changed, never a copy of the map.
class TCellsCommand : public TMapEditCommand {
public:
    TCellsCommand(TEditorDocument& document, TEditView& view, const QString& text,
                  TBlockChanges cells);
    const TBlockChanges& Cells() const { return Changes; }
    // A painting stroke's later cells, already in the map: the stroke stays
    // one edit (the history is told, TEditHistory::LatestGrew). Serial tells
    // this command from any other (see PaintCells).
    void Append(const TBlockChanges& more) {
        Changes.insert(Changes.end(), more.begin(), more.end());
    }
    uint32_t Serial() const { return Number; }
    // The memory the command holds.
    size_t Bytes() const { return sizeof *this + Changes.capacity() * sizeof(TBlockChange); }
    // Frees the cells of a command that will never run again (obsolete).
    void Release() { TBlockChanges().swap(Changes); }

private:
    void Apply(bool forward) override;
    uint32_t Number; // first: it fits beside the base's last members
    TBlockChanges Changes;
};

// A block editor Update: the block's 16 tile numbers before and after, at the
// definition's offset in the image. It belongs to the image, not to a map.
class TBlockEditCommand : public QUndoCommand {
public:
    TBlockEditCommand(TEditorDocument& document, TEditView& view, int32_t offset,
                      const TBlockDefinition& before, const TBlockDefinition& after);
    void undo() override;
    void redo() override;
    int32_t Offset() const { return At; }

private:
    void Write(const TBlockDefinition& definition);
    TEditorDocument& Document;
    TEditView& View;
    int32_t At;
    TBlockDefinition Before, After;
};
