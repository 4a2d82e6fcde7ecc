/*
 * Builds the strip of checkable tool buttons from one table and, beside them, the labels for the
 * block in use and the zoom. A click or a tool key goes out through the callback given to the
 * constructor, while the Show methods bring state back in and only change what is displayed. The
 * buttons are stored by the number of their tool kind, so the table, the enum and the array in the
 * header must agree. The labels hold the only copy of the block and zoom texts, which the getters
 * read back.
 */
#include "MapToolBar.h"

#include "PixelArtIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

// The tools' icons, 16 x 16 pixel drawings in the palette's colours: '#'
// outline (the text's), 'o' colour (the highlight's), 'w' body (the base's),
// '.' clear.
using TDrawing = const char* const[16];

// Sixteen rows of sixteen characters. The array type fixes the number of rows but not their
// length, and a row left out would compile as a null pointer.
const TDrawing PencilDrawing = {
    "...........##...", "..........#oo#..", ".........#oooo#.", "........#woo##..",
    ".......#woo#w#..", "......#woo#w#...", ".....#woo#w#....", "....#woo#w#.....",
    "...#woo#w#......", "...#ww#w#.......", "..#wwww#........", "..#www#.........",
    ".#ww##..........", ".###............", "##..............", "................",
};
const TDrawing FillDrawing = {
    "................", ".....##.........", "....#..#........", "....#..####.....",
    "....#.#wwww#....", "....##wwwwww#...", "...#wwwwwwww#...", "..#wwwwwwwwww#..",
    ".#wwwwwwwwww#o..", "..#wwwwwwww#.oo.", "...#wwwwww#..oo.", "....#wwww#..oooo",
    ".....#ww#...oooo", "......##.....oo.", "................", "................",
};
const TDrawing ReplaceDrawing = {
    "................", ".#####...#####..", ".#ooo#...#ooo#..", ".#ooo#...#ooo#..",
    ".#####...#####..", "................", "....#......#....", "....##.....##...",
    "#######..######.", "....##.....##...", "....#......#....", "................",
    ".#####...#####..", ".#ooo#...#ooo#..", ".#ooo#...#ooo#..", ".#####...#####..",
};
const TDrawing SelectDrawing = {
    "................", ".##.##.##.##.##.", ".#............#.", "................",
    ".#............#.", ".#............#.", "................", ".#............#.",
    ".#............#.", "................", ".#............#.", ".#............#.",
    "................", ".#............#.", ".##.##.##.##.##.", "................",
};

// Colours are given as palette roles, not fixed values, and '.' has no entry, so those pixels get
// no colour. The sizes 16, 32 and 48 are whole multiples of the grid: one drawn pixel becomes 1, 2
// or 3 across.
QIcon ToolIcon(const TDrawing& rows) {
    return PaletteArtIcon(
        rows, {{'#', QPalette::ButtonText}, {'o', QPalette::Highlight}, {'w', QPalette::Base}},
        {16, 32, 48});
}

// The map and the strip of its neighbour beside it, which slides along the edge.
const TDrawing ConnectionDrawing = {
    "................", ".#######..####..", ".#wwwww#..#oo#..", ".#wwwww#..#oo#..",
    ".#wwwww#..#oo#..", ".#wwwww#..#oo#..", ".#wwwww#..#oo#..", ".#######..####..",
    "................", "...#.........#..", "..##.........##.", ".##############.",
    "..##.........##.", "...#.........#..", "................", "................",
};

// Name becomes the action's object name and Caption the text on the button. Drawing is a reference
// to a whole array, so its sixteen rows stay part of the type that ToolIcon takes.
struct TToolSpec {
    TToolKind Tool;
    const char* Name;
    const char* Caption;
    Qt::Key Key;
    const char* Tip;
    const TDrawing& Drawing;
};

// The order here is the order of the buttons. Each key is also spelled out in its tip, so a
// changed key needs both edited.
const TToolSpec ToolSpecs[] = {
    {TToolKind::Pencil, "PencilTool", "Pencil", Qt::Key_P,
     "Pencil (P): paints the selected block into each cell you press or drag over.", PencilDrawing},
    {TToolKind::Fill, "FillTool", "Fill", Qt::Key_F,
     "Fill (F): fills the cells joined to the one you click that hold its block.", FillDrawing},
    {TToolKind::ReplaceAll, "ReplaceAllTool", "Replace All", Qt::Key_R,
     "Replace All (R): every cell of the map holding the block you click gets the selected one.",
     ReplaceDrawing},
    {TToolKind::Select, "SelectTool", "Select", Qt::Key_S,
     "Select (S): drag out a rectangle of cells to copy, cut or delete.", SelectDrawing},
    {TToolKind::Connection, "ConnectionTool", "Connection", Qt::Key_C,
     "Connection (C): drag a connected map's strip along its edge to shift that map; both maps' "
     "connections follow.",
     ConnectionDrawing},
};
// Five is also the size of the Tools array: a tool kind numbered 5 or more would be written past
// its end.
static_assert(std::size(ToolSpecs) == 5);

} // namespace

TMapToolBar::TMapToolBar(std::function<void(TToolKind)> chosen, QWidget* parent)
    : QToolBar(parent) {
    setObjectName(QStringLiteral("MapToolBar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    Group = new QActionGroup(this);
    // Checking one action unchecks the one before it, which is why ShowTool needs to check only
    // the new one.
    Group->setExclusive(true);
    for (const TToolSpec& spec : ToolSpecs) {
        QAction* action = addAction(ToolIcon(spec.Drawing), QString::fromUtf8(spec.Caption));
        action->setObjectName(QString::fromLatin1(spec.Name));
        action->setCheckable(true);
        action->setShortcut(QKeySequence(spec.Key));
        // The tool keys act while the focus is on the map page (the window
        // adds the actions to it), never while typing elsewhere.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setToolTip(QString::fromUtf8(spec.Tip));
        Group->addAction(action);
        const TToolKind tool = spec.Tool;
        // The signal comes from a click or the key, not from setChecked, so ShowTool can be called
        // from within chosen without a loop. Both captures are copies, since the parameter and the
        // loop's variable are gone by the time it fires.
        connect(action, &QAction::triggered, this, [chosen, tool] { chosen(tool); });
        // Indexed by the tool's own value rather than its place in the table, so lookups still
        // hold if the rows are reordered.
        Tools[size_t(tool)] = action;
    }
    // Shows the pencil as pressed without calling chosen, so the owner has to start with that tool
    // by itself.
    ShowTool(TToolKind::Pencil);

    addSeparator();
    BlockPicture = new QLabel(this);
    BlockPicture->setObjectName(QStringLiteral("SelectedBlockPicture"));
    // The 32 pixels of a block's picture and one of frame on each side.
    BlockPicture->setFixedSize(34, 34);
    BlockPicture->setFrameShape(QFrame::Box);
    BlockPicture->setAlignment(Qt::AlignCenter);
    BlockPicture->setToolTip(
        QStringLiteral("The block the tools put down: pick one in the palette, "
                       "or right-click a cell of the map."));
    addWidget(BlockPicture);
    BlockNumber = new QLabel(this);
    BlockNumber->setObjectName(QStringLiteral("SelectedBlockNumber"));
    BlockNumber->setTextFormat(Qt::PlainText);
    BlockNumber->setContentsMargins(6, 0, 6, 0);
    // Fixed to its widest text, so that choosing a block lays out nothing: a
    // layout request reaching the tab control repaints the whole page.
    const QFontMetrics metrics = BlockNumber->fontMetrics();
    // Digits may differ in width in a proportional font, so the widest hexadecimal one is taken
    // for both places. That fits blocks 0 to 255; a third digit would not be allowed for.
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789ABCDEF"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    const int text = std::max(metrics.horizontalAdvance(QStringLiteral("Block: $")) + 2 * digit,
                              metrics.horizontalAdvance(QStringLiteral("Block: \u2014")));
    // 12 is the left and right margins of 6 set above, and 2 is spare.
    BlockNumber->setFixedSize(text + 12 + 2, BlockNumber->sizeHint().height());
    addWidget(BlockNumber);
    addSeparator();
    ZoomLabel = new QLabel(this);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomLabel->setTextFormat(Qt::PlainText);
    ZoomLabel->setContentsMargins(6, 0, 6, 0);
    ZoomLabel->setToolTip(QStringLiteral("Ctrl + wheel, Ctrl++ and Ctrl+\u2212 zoom; Ctrl+0 goes "
                                         "back to the map's own size."));
    addWidget(ZoomLabel);
    // These write to the labels, so they come after all of them exist. -1 stands for no block.
    ShowBlock(-1, QImage());
    ShowZoom(1);
}

void TMapToolBar::ShowTool(TToolKind tool) { Tools[size_t(tool)]->setChecked(true); }

// A negative block clears the picture and shows a dash. A null picture with a valid number still
// shows that number, beside a black square.
void TMapToolBar::ShowBlock(int block, const QImage& picture) {
    if (block < 0) {
        BlockPicture->clear();
        BlockNumber->setText(QStringLiteral("Block: \u2014"));
        return;
    }
    if (picture.isNull()) {
        QPixmap none(32, 32);
        // A new pixmap's contents are undefined until it is filled.
        none.fill(Qt::black);
        BlockPicture->setPixmap(none);
    } else {
        BlockPicture->setPixmap(QPixmap::fromImage(picture));
    }
    // Padded to two digits, and only the number is put in capitals: block 10 gives "0a", then
    // "Block: $0A".
    BlockNumber->setText(QStringLiteral("Block: $") +
                         QStringLiteral("%1").arg(block, 2, 16, QLatin1Char('0')).toUpper());
}

// Unlike the block number, this label has no fixed width, so a longer text can make the bar lay
// itself out again.
void TMapToolBar::ShowZoom(int zoom) {
    ZoomLabel->setText(QStringLiteral("Zoom: %1\u00d7").arg(zoom));
}

QString TMapToolBar::BlockText() const { return BlockNumber->text(); }

QString TMapToolBar::ZoomText() const { return ZoomLabel->text(); }
