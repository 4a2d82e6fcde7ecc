#include "EventEdits.h"

#include "EditorDocument.h"

namespace {

int32_t PositionOffset(const TMapObjects& objects, TEventKind kind, int index) {
    switch (kind) {
    case TEventKind::Warp:
        return objects.Warps[size_t(index)].PositionOffset;
    case TEventKind::Sign:
        return objects.Signs[size_t(index)].PositionOffset;
    case TEventKind::Object:
        break;
    }
    return objects.Objects[size_t(index)].PositionOffset;
}

} // namespace

int EventCount(const TMapObjects& objects, TEventKind kind) {
    switch (kind) {
    case TEventKind::Warp:
        return int(objects.Warps.size());
    case TEventKind::Sign:
        return int(objects.Signs.size());
    case TEventKind::Object:
        break;
    }
    return int(objects.Objects.size());
}

QPoint EventStep(const TMapObjects& objects, TEventKind kind, int index) {
    switch (kind) {
    case TEventKind::Warp: {
        const TWarp& w = objects.Warps[size_t(index)];
        return QPoint(w.X, w.Y);
    }
    case TEventKind::Sign: {
        const TSign& s = objects.Signs[size_t(index)];
        return QPoint(s.X, s.Y);
    }
    case TEventKind::Object:
        break;
    }
    const TMapObject& o = objects.Objects[size_t(index)];
    return QPoint(o.X, o.Y);
}

TEventMoveResult MoveEvent(TEditorDocument& document, TEditView& view, const TMapObjects& objects,
                           TEventKind kind, int index, QPoint to) {
    TEventMoveResult result;
    if (index < 0 || index >= EventCount(objects, kind)) {
        // WriteEventPosition names the event that is not there.
        result.Refusal = WriteEventPosition(*document.Rom, objects, kind, index, to.x(), to.y());
        return result;
    }
    const QPoint from = EventStep(objects, kind, index);
    if (from == to)
        return result;
    result.Refusal = WriteEventPosition(*document.Rom, objects, kind, index, to.x(), to.y());
    if (result.Refusal)
        return result;
    const TEventMove move{kind, index, objects.MapIndex,
                          from, to,    PositionOffset(objects, kind, index)};
    result.Edit = std::make_unique<TEventMoveCommand>(document, view, move);
    return result;
}

TEventMoveCommand::TEventMoveCommand(TEditorDocument& document, TEditView& view,
                                     const TEventMove& move)
    : QUndoCommand(QStringLiteral("Event Move")), Document(document), View(view), Made(move) {}

void TEventMoveCommand::undo() { Write(Made.From); }

void TEventMoveCommand::redo() {
    if (AlreadyApplied) {
        AlreadyApplied = false;
        View.EventsChanged();
        return;
    }
    Write(Made.To);
}

void TEventMoveCommand::Write(QPoint step) {
    // The bytes are the image's whether or not their map can be shown.
    View.ShowMapFor(Made.Map);
    // The event as the move found it: the bytes at its offset are written
    // back whatever the object data around them holds now, so that undo and
    // redo give the image back byte for byte.
    TMapObjects event;
    event.MapIndex = uint8_t(Made.Map);
    const auto length = size_t(Made.Index) + 1;
    switch (Made.Kind) {
    case TEventKind::Warp:
        event.Warps.resize(length);
        event.Warps.back().PositionOffset = Made.Offset;
        break;
    case TEventKind::Sign:
        event.Signs.resize(length);
        event.Signs.back().PositionOffset = Made.Offset;
        break;
    case TEventKind::Object:
        event.Objects.resize(length);
        event.Objects.back().PositionOffset = Made.Offset;
        break;
    }
    // Refused only for bytes outside the image, which never shrinks.
    if (WriteEventPosition(*Document.Rom, event, Made.Kind, Made.Index, step.x(), step.y())) {
        setObsolete(true);
        return;
    }
    View.EventsChanged();
}
