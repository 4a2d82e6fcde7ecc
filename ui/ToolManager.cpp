#include "ToolManager.h"

#include "ConnectionTool.h"
#include "Edition.h"
#include "FillTool.h"
#include "MapCanvas.h"
#include "PasteTool.h"
#include "PencilTool.h"
#include "ReplaceAllTool.h"
#include "SelectTool.h"
#include "data/DocumentEdits.h"
#include "data/MapStrips.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The status text of a map cell, "X: 2 Y: 1 Block: $03 Offset: $1810C":
// numbers written with to_chars, many times cheaper than snprintf (or a
// chain of QString::arg), as this runs at every pointer move.
char* PutText(char* at, char* end, std::string_view text) {
    const size_t room = std::min(text.size(), size_t(end - at));
    return std::copy_n(text.begin(), room, at);
}
char* PutHex(char* at, char* end, unsigned value, int leastDigits) {
    char digits[8];
    const auto [last, error] = std::to_chars(digits, digits + sizeof digits, value, 16);
    const int count = error == std::errc() ? int(last - digits) : 0;
    for (int pad = count; pad < leastDigits && at < end; ++pad)
        *at++ = '0';
    for (const char* d = digits; d < digits + count && at < end; ++d)
        *at++ = char(std::toupper(static_cast<unsigned char>(*d)));
    return at;
}
char* PutDecimal(char* at, char* end, int value) {
    const auto [last, error] = std::to_chars(at, end, value);
    return error == std::errc() ? last : at;
}
QString CellStatus(int x, int y, int block, int offset) {
    char text[96];
    char* const end = text + sizeof text;
    char* at = PutText(text, end, "X: ");
    at = PutDecimal(at, end, x);
    at = PutText(at, end, " Y: ");
    at = PutDecimal(at, end, y);
    at = PutHex(PutText(at, end, " Block: $"), end, unsigned(block), 2);
    at = PutHex(PutText(at, end, " Offset: $"), end, unsigned(offset), 2);
    return QString::fromLatin1(text, at - text);
}

// Setting a widget's cursor sends it an event and the window system a request
// even when the shape stays; moves only change it when it differs.
void ShowCursor(QWidget& widget, Qt::CursorShape shape) {
    if (widget.cursor().shape() != shape)
        widget.setCursor(shape);
}

// The canvas cell of a position: rounded down, so that positions left of or
// above the canvas (a drag held beyond its edge) lie in negative cells.
QPoint CellAt(int X, int Y) { return QPoint(int(std::floor(X / 32.0)), int(std::floor(Y / 32.0))); }

} // namespace

TToolManager::TToolManager(TEditorDocument& document, TEditView& view, TMapCanvas& canvas,
                           const TEdition& edition, TToolReports reports)
    : Doc(document), View(view), MapBox(canvas), Edition(edition), Reports(std::move(reports)),
      Pencil(std::make_unique<TPencilTool>(*this)), Fill(std::make_unique<TFillTool>(*this)),
      Replace(std::make_unique<TReplaceAllTool>(*this)),
      Select(std::make_unique<TSelectTool>(*this)), Paste(std::make_unique<TPasteTool>(*this)),
      Connection(std::make_unique<TConnectionTool>(*this)) {}

TToolManager::~TToolManager() = default;

TMapTool& TToolManager::ToolOf(TToolKind kind) const {
    switch (kind) {
    case TToolKind::Pencil:
        break;
    case TToolKind::Fill:
        return *Fill;
    case TToolKind::ReplaceAll:
        return *Replace;
    case TToolKind::Select:
        return *Select;
    case TToolKind::Connection:
        return *Connection;
    }
    return *Pencil;
}

TMapTool& TToolManager::Current() const {
    return Pasting ? static_cast<TMapTool&>(*Paste) : ToolOf(ChosenKind);
}

bool TToolManager::IsOutsideOfMapBounds(int X, int Y) const {
    const int col = X / 32 - 3, row = Y / 32 - 3;
    return row < 0 || col < 0 || col >= Doc.MapHeader.Width || row >= Doc.MapHeader.Height;
}

bool TToolManager::OnMap(QPoint cell) const {
    return cell.x() >= 3 && cell.y() >= 3 && cell.x() < Doc.MapHeader.Width + 3 &&
           cell.y() < Doc.MapHeader.Height + 3;
}

QRect TToolManager::MapCells() const {
    return QRect(0, 0, Doc.MapHeader.Width, Doc.MapHeader.Height);
}

bool TToolManager::Painting() const { return !Pasting && Pencil->Painting(); }

// The connected direction whose strip holds canvas cell (col, row), or -1.
// firstMatch picks the earliest of north, south, west, east (a press follows
// that one); otherwise the latest wins (it is the one drawn on top).
int TToolManager::StripAt(int col, int row, bool firstMatch) const {
    int found = -1;
    for (int d = North; d <= East; ++d) {
        if (!Doc.MapHeader.HasConnection(d))
            continue;
        if (StripOf(Doc.MapHeader, d, Doc.ConnectedHeaders[d]).Contains(col, row)) {
            found = d;
            if (firstMatch)
                break;
        }
    }
    return found;
}

void TToolManager::Move(int X, int Y, Qt::MouseButtons held) {
    // The release may have gone to another window (a menu, a message box):
    // a move without the left button held ends what a press began.
    const bool dragging = held & Qt::LeftButton;
    if (!dragging && Pressed)
        Release();
    if (Doc.MapHeader.Width * Doc.MapHeader.Height == 0)
        return;
    // Described first; a cell the move paints is described again as painted.
    Pointer = QPoint(X, Y);
    Describe(X, Y);
    if (dragging)
        Current().Move(CellAt(X, Y));
    else
        Current().Hover(CellAt(X, Y));
}

// The highlight, the status text and the cursor for the pointer at (X, Y).
void TToolManager::Describe(int X, int Y) {
    const int W = Doc.MapHeader.Width, H = Doc.MapHeader.Height;
    const int col = X / 32, row = Y / 32;
    Hover = (row - 3) * W + (col - 3);
    if (X < 0 || Y < 0 || Hover >= (W + 3) * (H + 3))
        return;

    QRect bounds(32 * col, 32 * row, 33, 33);
    if (!Edition.HighlightGrows)
        bounds.setSize(QSize(32, 32)); // the square's size as designed

    if (IsOutsideOfMapBounds(X, Y)) {
        Reports.PointerText(Edition.MarginStatusText);
        ShowCursor(MapBox, Qt::DragMoveCursor);
        if (Edition.StripsAreLinks) {
            const int d = StripAt(col, row, false);
            if (d >= 0) {
                const TStrip strip = StripOf(Doc.MapHeader, d, Doc.ConnectedHeaders[d]);
                bounds = QRect(32 * strip.FirstColumn, 32 * strip.FirstRow, 32 * strip.Columns + 1,
                               32 * strip.Rows + 1);
                Reports.PointerText(QStringLiteral("Connected Map #: %1")
                                        .arg(Doc.MapHeader.Connections[d].MapIndex));
                ShowCursor(MapBox, Current().StripCursor(d).value_or(Qt::PointingHandCursor));
            }
        }
        MapBox.MoveHighlight(bounds, HighlightMargin);
        return;
    }

    Reports.PointerText(
        CellStatus(col - 3, row - 3, Doc.MapBlocks[size_t(Hover)], Doc.MapDataOffset + Hover));
    MapBox.MoveHighlight(bounds, HighlightMap);
    ShowCursor(MapBox, Current().Cursor());
}

void TToolManager::Press(Qt::MouseButton button, int X, int Y) {
    const int W = Doc.MapHeader.Width;
    if (W * Doc.MapHeader.Height == 0)
        return;
    const QPoint cell = CellAt(X, Y);
    Pointer = QPoint(X, Y);
    if (button == Qt::LeftButton && Current().Press(cell)) {
        Pressed = true;
        if (Current().Holds())
            Reports.StateChanged(); // Escape can let go of it
        return;
    }
    if (OnMap(cell)) {
        if (button == Qt::LeftButton)
            return;
        // Picking: the block under the pointer becomes the one to put down,
        // if it has an image.
        const int b = Doc.MapBlocks[size_t((cell.y() - 3) * W + (cell.x() - 3))];
        if (b > Doc.BlockCount)
            return;
        Block = b;
        Reports.BlockChosen(b, true);
        return;
    }
    if (Edition.BeepOnMarginPress) {
        Reports.Beep();
        return;
    }
    if (!Edition.StripsAreLinks)
        return;
    const int d = StripAt(cell.x(), cell.y(), true);
    if (d >= 0)
        Reports.OpenMap(Doc.MapHeader.Connections[d].MapIndex);
}

void TToolManager::Release() {
    Pressed = false;
    const bool held = Current().Holds();
    Current().Release();
    if (held)
        Reports.StateChanged();
}

bool TToolManager::Holds() const { return Current().Holds(); }

void TToolManager::EndDrag() { Release(); }

void TToolManager::Choose(TToolKind kind) {
    EndPaste();
    Current().Deactivate();
    ChosenKind = kind;
    Current().Activate();
    ToolTextChanged();
    Reports.StateChanged();
}

void TToolManager::SelectBlock(int block) {
    Block = block;
    Reports.BlockChosen(block, false);
}

void TToolManager::SetSelection(const QRect& cells) {
    const QRect clipped = cells & MapCells();
    if (clipped == Selected)
        return;
    Selected = clipped;
    MapBox.SetSelection(Selected);
    ToolTextChanged();
    Reports.StateChanged();
}

void TToolManager::SelectAll() {
    Choose(TToolKind::Select);
    SetSelection(MapCells());
}

TBlockRect TToolManager::CopySelection() const {
    return CopyRect(Doc.MapBlocks, Doc.MapHeader.Width, Doc.MapHeader.Height, Selected);
}

// Cut and deleted cells take the map's border block: what the map shows
// beyond its edge.
void TToolManager::ClearSelection(const QString& caption) {
    if (Selected.isEmpty())
        return;
    const QRect cells = Selected;
    const uint8_t border = Doc.MapHeader.BorderBlock;
    EditCells(Doc, View, caption, [&](std::vector<uint8_t>& blocks, int W, int H) {
        return FillRect(blocks, W, H, cells, border);
    });
}

void TToolManager::StartPaste(TBlockRect blocks, QPoint at) {
    Current().Deactivate();
    Pasting = true;
    Paste->Start(std::move(blocks), at);
    ToolTextChanged();
    Reports.StateChanged();
}

bool TToolManager::IsPasting() const { return Pasting; }

void TToolManager::EndPaste() {
    if (!Pasting)
        return;
    Paste->Deactivate();
    Pasting = false;
    ToolOf(ChosenKind).Activate();
    ToolTextChanged();
    Reports.StateChanged();
}

bool TToolManager::Cancel() {
    if (Current().Cancel())
        return true;
    if (Selected.isEmpty())
        return false;
    SetSelection(QRect());
    return true;
}

// What the pointer did on the map shown belongs to it.
void TToolManager::LeaveMap() {
    EndDrag();
    EndPaste();
    SetSelection(QRect());
    MapBox.HideHighlight();
    Pointer.reset();
}

void TToolManager::CellsChanged(const std::vector<int>& cells) {
    if (!Pointer || IsOutsideOfMapBounds(Pointer->x(), Pointer->y()))
        return;
    if (std::find(cells.begin(), cells.end(), Hover) != cells.end())
        Describe(Pointer->x(), Pointer->y());
}

// The status bar shows what the current tool says while it says something;
// once it has nothing more to say, the text goes.
void TToolManager::ToolTextChanged() {
    const QString text = Current().StatusText();
    if (text == ToolText)
        return;
    ToolText = text;
    Reports.ToolText(text);
}
