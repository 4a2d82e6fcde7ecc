#pragma once

#include "EditHistory.h"
#include "RomSpace.h"
#include "rom/RomImage.h"

#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEditorDocument;

// A structural edit changes the size or the number of something, so bytes
// move: a map's size, its events, its connections. It is planned as the list
// of bytes it will write (new places taken from the ROM's free space, every
// pointer and record that must follow), checked, and then applied as one
// undoable command whose undo writes every one of those bytes back, free
// space included. A plan that cannot be carried out is refused whole with
// its reason and writes nothing.

struct TByteWrite {
    int32_t Offset = 0;
    std::vector<uint8_t> Bytes;
    TByteRange Range() const { return {Offset, Offset + int32_t(Bytes.size())}; }
    bool operator==(const TByteWrite&) const = default;
};

struct TStructuralPlan {
    QString Text;                   // the edit's name, as Edit > Undo shows it
    int Map = -1;                   // the map it is about, shown before it is undone or redone
    std::vector<TByteWrite> Writes; // in file order, apart from one another
    std::optional<QString> Refusal; // why it cannot be done; then Writes is empty
    QStringList Warnings;           // what the user should know first; it can be done
    QStringList Rewritten;          // what it rewrites besides the map's own header and data
    // Only bytes of the map's events change, where they lie: undo and redo
    // tell the view of its events, and do not read the map again.
    bool EventsOnly = false;

    bool IsRefused() const { return Refusal.has_value(); }
    bool ChangesNothing() const { return !Refusal && Writes.empty(); }
};

// Names a map in messages; PlainMapName ("map 12") when none is given.
using TMapNamer = std::function<QString(int map)>;
QString PlainMapName(int map);

// A working copy of the document's image as Save would write it (the map
// shown with its unsaved cells), which a planner writes into and reads back;
// the plan is what then differs from it. It never grows: a write that would
// reach past the image's end is refused.
class TImageDraft {
public:
    explicit TImageDraft(const TEditorDocument& document);
    TImageDraft(const TImageDraft&) = delete; // it may point into itself
    TImageDraft& operator=(const TImageDraft&) = delete;

    RomImage& Image() { return Copy; } // for the readers, which move its position
    const std::vector<uint8_t>& Bytes() const { return Copy.Data(); }
    const std::vector<uint8_t>& Original() const { return *Source; }

    bool Write(int32_t offset, const uint8_t* bytes, int32_t count);
    template <typename Bytes> bool Write(int32_t offset, const Bytes& bytes) {
        return Write(offset, bytes.data(), int32_t(bytes.size()));
    }
    bool WriteWord(int32_t offset, uint16_t value);
    bool Fill(const TByteRange& range, uint8_t value);

    // The bytes that differ from the image, as runs in file order.
    std::vector<TByteWrite> Differences() const;
    // Whether every write (fills aside) still holds what it wrote: not when
    // two parts a plan writes overlap in a malformed file, so that one would
    // read back otherwise.
    bool WritesStand() const;

private:
    RomImage Before, Copy;
    // The document's image, or Before when the map shown is written in.
    const std::vector<uint8_t>* Source = nullptr;
    std::vector<TByteRange> Touched;
    std::vector<TByteWrite> Written; // what each write wrote, fills aside
};

// The edit of a plan, made by ApplyStructuralEdit. Undo shows the plan's map
// (as the edits of a map do), writes back every byte the plan wrote and asks
// the view to read the map shown again (or only to show its events again,
// for a plan of events only); redo writes them once more.
class TStructuralEditCommand : public QUndoCommand {
public:
    TStructuralEditCommand(TEditorDocument& document, TEditView& view, const TStructuralPlan& plan,
                           std::vector<TByteWrite> before);
    void undo() override;
    void redo() override;
    int MapIndex() const { return Map; }
    const std::vector<TByteWrite>& Writes() const { return After; }
    const std::vector<TByteWrite>& Before() const { return Old; }

private:
    void Write(const std::vector<TByteWrite>& writes, bool reverse);
    void Tell();
    TEditorDocument& Document;
    TEditView& View;
    int Map;
    std::vector<TByteWrite> After, Old;
    bool EventsOnly;
    bool AlreadyApplied = true;
};

// Has the view write what the map shown holds unsaved into the image (as the
// map change's Yes does: the plan was made on the image with its cells),
// writes the plan's bytes and returns the edit, already applied: its first
// redo, when it is pushed, only tells the view. A refused plan, or one whose
// writes do not lie in the image, writes nothing and gives no edit.
std::unique_ptr<TStructuralEditCommand>
ApplyStructuralEdit(TEditorDocument& document, TEditView& view, const TStructuralPlan& plan);

// A view without a window (the command line, tests, the fuzzer): it keeps
// the document's map in force, reading it again after a structural edit.
class TDocumentView : public TEditView {
public:
    explicit TDocumentView(TEditorDocument& document) : Document(document) {}
    bool ShowMapFor(int mapIndex) override;
    void MapCellsChanged(const std::vector<int>&) override {}
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override {}
    void MapStructureChanged() override;

private:
    TEditorDocument& Document;
};
