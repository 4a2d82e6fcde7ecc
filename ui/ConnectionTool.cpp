/*
 * Turns a drag along a map's edge into a new connection offset. Press finds the strip and keeps
 * its record in Held; Move and Show then write trial records into the document's map header, which
 * the canvas draws from. Release and Cancel both put Held back, and only Release goes on to plan
 * and apply an edit. Direction doubles as the drag's state: -1 means that nothing is held.
 */
#include "ConnectionTool.h"

#include "MapCanvas.h"
#include "MapNames.h"
#include "ToolManager.h"
#include "data/ConnectionEdits.h"
#include "data/DocumentEdits.h"
#include "data/MapStrips.h"

#include <cstring>

namespace {

bool Vertical(int direction) { return direction == North || direction == South; }

TMapNamer Names() {
    return [](int map) {
        const QString name = MapName(map);
        return name.isEmpty() ? PlainMapName(map) : name;
    };
}

} // namespace

// A strip on the north or south edge slides sideways, the others up and down.
std::optional<Qt::CursorShape> TConnectionTool::StripCursor(int direction) const {
    return Vertical(direction) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

bool TConnectionTool::Press(QPoint cell) {
    TEditorDocument& doc = Tools.Document();
    if (Tools.OnMap(cell) || doc.ReadOnlyMap)
        return false;
    int found = -1;
    // The directions double as array indexes; the first strip that contains the cell is taken.
    for (int d = North; d <= East && found < 0; ++d)
        if (doc.MapHeader.HasConnection(d) &&
            StripOf(doc.MapHeader, d, doc.ConnectedHeaders[size_t(d)]).Contains(cell.x(), cell.y()))
            found = d;
    if (found < 0)
        return false;
    const TConnectionSet links =
        ReadConnections(*doc.Rom, doc.MapDirectory, uint8_t(doc.ShownMap), doc.Addressing);
    // Without a record read from the image there is no offset to start from, so no drag begins.
    if (!links[size_t(found)])
        return false;
    Direction = found;
    From = cell;
    StartOffset = Offset = links[size_t(found)]->Offset;
    Held = doc.MapHeader.Connections[size_t(found)];
    Said.clear();
    Tools.ToolTextChanged();
    return true;
}

void TConnectionTool::Move(QPoint cell) {
    if (!Dragging())
        return;
    // Measured from the pressed cell, not from the last move: pressed at x 5 with offset -2, a
    // pointer at x 8 gives 3 along and offset 1. Steps that Show turns down therefore add no
    // drift.
    const int along = Vertical(Direction) ? cell.x() - From.x() : cell.y() - From.y();
    if (StartOffset + along != Offset)
        Show(StartOffset + along);
}

// The record the game would have for the offset, in the map's header as the
// canvas reads it: the strip is drawn there at once.
void TConnectionTool::Show(int offset) {
    TEditorDocument& doc = Tools.Document();
    const TMapHeader& n = doc.ConnectedHeaders[size_t(Direction)];
    const TConnectionGeometry g{Direction, doc.MapHeader.Width, doc.MapHeader.Height, n.Width,
                                n.Height,  n.DataPtr,           Held.MapIndex};
    if (StripLengthFor(g, offset) < 1)
        return; // so far that nothing of it would show: it stays at the last place
    const TConnectionBytes record = ConnectionRecord(g, offset);
    Offset = offset;
    // The record's bytes are laid over the header's connection as they are, so TMapConnection must
    // match their layout and size.
    std::memcpy(&doc.MapHeader.Connections[size_t(Direction)], record.data(), record.size());
    Tools.Canvas().update();
    Tools.ToolTextChanged();
}

void TConnectionTool::PutBack() {
    Tools.Document().MapHeader.Connections[size_t(Direction)] = Held;
    Tools.Canvas().update();
}

void TConnectionTool::Release() {
    if (!Dragging())
        return;
    const int direction = Direction, offset = Offset;
    // The trial record is taken out before planning, so that the plan starts from the header as it
    // was. PutBack indexes by Direction and must run before that is reset.
    PutBack();
    Direction = -1; // the edit below shows the map again, which lets go of every drag
    if (offset != StartOffset) {
        TEditorDocument& doc = Tools.Document();
        const TConnectionPlan plan =
            PlanConnectionShift(doc, doc.ShownMap, direction, offset, Names());
        // A refusal is kept for the status bar. An edit that comes back empty is not pushed.
        if (plan.IsRefused())
            Said = *plan.Refusal;
        else if (auto edit = ApplyStructuralEdit(doc, Tools.EditView(), plan))
            PushEdit(doc, std::move(edit));
    }
    Tools.ToolTextChanged();
}

bool TConnectionTool::Cancel() {
    if (!Dragging())
        return false;
    PutBack();
    Direction = -1;
    Tools.ToolTextChanged();
    return true;
}

QString TConnectionTool::StatusText() const {
    if (!Dragging())
        return Said;
    return QStringLiteral("%1 to the %2: shifted by %3 (was %4)")
        .arg(Names()(Held.MapIndex), DirectionName(Direction))
        .arg(Offset)
        .arg(StartOffset);
}
