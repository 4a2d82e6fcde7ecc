#pragma once

#include "EditHistory.h"
#include "MapObjects.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// One warp, sign or object of a map moved to another step: its two position
// bytes in the image (y, then x; objects store both + 4). The event is
// named by its kind and its place in its list, counted from 0 as stored.
struct TEventMove {
    TEventKind Kind = TEventKind::Warp;
    int Index = 0;
    int Map = 0;
    QPoint From, To;    // steps as the map shows them
    int32_t Offset = 0; // of the position bytes, as the event was read
};

// A move belongs to the image, as a block editor Update does: the map's
// "Save changes?" question leaves it alone. Undoing or redoing it shows the
// event's map first, then writes the two bytes at the offset again with
// WriteEventPosition, whatever the object data around them holds by then,
// so that the history gives the image back byte for byte.
class TEventMoveCommand : public QUndoCommand {
public:
    // Pushed right after MoveEvent has written the bytes: its first redo
    // only tells the view.
    TEventMoveCommand(TEditorDocument& document, TEditView& view, const TEventMove& move);
    void undo() override;
    void redo() override;
    const TEventMove& Move() const { return Made; }

private:
    void Write(QPoint step);
    TEditorDocument& Document;
    TEditView& View;
    TEventMove Made;
    bool AlreadyApplied = true;
};

// What MoveEvent did: the edit to push, none when the event stays where it
// is, or the message for the user when the move is refused (no such event,
// a step its bytes cannot hold, bytes outside the image); the image changes
// only when there is an edit.
struct TEventMoveResult {
    std::unique_ptr<TEventMoveCommand> Edit;
    std::optional<QString> Refusal;
};

// Moves event index of kind, as objects (read from the document's image)
// hold it, to step `to` of their map: writes its two position bytes into the
// image and returns the edit, already applied.
TEventMoveResult MoveEvent(TEditorDocument& document, TEditView& view, const TMapObjects& objects,
                           TEventKind kind, int index, QPoint to);

// The step event index of kind stands on as the map shows it; objects may
// stand 4 steps left of or above the map.
QPoint EventStep(const TMapObjects& objects, TEventKind kind, int index);

// How many events of a kind the lists hold.
int EventCount(const TMapObjects& objects, TEventKind kind);
