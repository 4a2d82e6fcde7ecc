#include "BlockEditor.h"

#include "Abort.h"
#include "MapNames.h"
#include "PageHost.h"
#include "PixelAt.h"
#include "TilePane.h"
#include "data/BlockPaletteRenderer.h"
#include "data/BlockUses.h"
#include "data/DocumentEdits.h"
#include "data/EditHistory.h"
#include "data/EditorDocument.h"
#include "data/Message.h"
#include "data/TilesetLayout.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

static QString Hex2(int64_t value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The window frame around the dialog: title bar and borders, generously.
static constexpr QSize FrameAllowance(32, 64);

int32_t BlockEditorZoom(QSize atFour, QSize available) {
    const QSize framed = atFour + FrameAllowance;
    return framed.width() <= available.width() && framed.height() <= available.height() ? 4 : 3;
}

// Each pixel of the picture as a zoom x zoom square from the top-left corner:
// no smoothing, so the boxes show the very pixels of the 1:1 pictures.
static void DrawZoomed(QPainter& canvas, const QImage& picture, int zoom) {
    canvas.drawImage(QRect(0, 0, picture.width() * zoom, picture.height() * zoom), picture);
}

// The main window's gridlines, as a help: a line between neighbouring tiles
// of a box of columns x rows tiles.
static void DrawTileGrid(QPainter& canvas, int columns, int rows, int tile) {
    const QColor black(Qt::black);
    for (int c = 1; c < columns; ++c)
        canvas.fillRect(c * tile, 0, 1, rows * tile, black);
    for (int r = 1; r < rows; ++r)
        canvas.fillRect(0, r * tile, columns * tile, 1, black);
}

static void FillRing(QPainter& canvas, const QRect& ring, const QColor& color) {
    canvas.fillRect(ring.left(), ring.top(), ring.width(), 1, color);
    canvas.fillRect(ring.left(), ring.bottom(), ring.width(), 1, color);
    canvas.fillRect(ring.left(), ring.top(), 1, ring.height(), color);
    canvas.fillRect(ring.right(), ring.top(), 1, ring.height(), color);
}

// A frame that leaves the tile in view: a strong red ring on its outermost
// screen pixels and a white one just outside them, which also shows against
// the black gridlines. At a zoom of 3 or more every tile pixel keeps most of
// its square.
static void FrameTile(QPainter& canvas, const QRect& tile) {
    FillRing(canvas, tile.adjusted(-1, -1, 1, 1), Qt::white);
    FillRing(canvas, tile, QColor(0xE0, 0x20, 0x20));
}

void RunBlockEditor(TPageHost& editor) {
    // The menu item is enabled only once a tileset is loaded; without one
    // there is no blockset to edit.
    if (!editor.Document().Rom || !editor.Document().HasTileset())
        return;
    TBlockEditorForm dialog(editor);
    editor.RunModal(dialog);
}

TBlockEditorBox::TBlockEditorBox(TBlockEditorForm& form, QWidget* parent, TMouseDown mouseDown,
                                 TMouseMove mouseMove, TPaint paint, TMouseLeave mouseLeave)
    : QWidget(parent), Form(form), MouseDown(mouseDown), MouseMove(mouseMove), Paint(paint),
      MouseLeave(mouseLeave) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(MouseMove != nullptr);
}

void TBlockEditorBox::paintEvent(QPaintEvent* event) {
    if (Paint) {
        TBlockEditorForm& form = Form;
        const TPaint paint = Paint;
        Guarded([&] { (form.*paint)(event); });
        return;
    }
    QPainter canvas(this);
    canvas.fillRect(event->rect(), palette().color(QPalette::Window));
    canvas.drawImage(0, 0, Picture);
}

void TBlockEditorBox::mousePressEvent(QMouseEvent* event) {
    // A press reaches the box only inside it, but its fractional position
    // may still fall beyond the last pixel; it names no cell then.
    const QPoint p = PixelAt(event);
    if (!MouseDown || !rect().contains(p))
        return;
    TBlockEditorForm& form = Form;
    const TMouseDown handler = MouseDown;
    const Qt::MouseButton button = event->button();
    Guarded([&] { (form.*handler)(button, p.x(), p.y()); });
}

void TBlockEditorBox::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the box keeps receiving moves beyond its edges; they
    // describe no tile or block of it: the pointer has left it.
    const QPoint p = PixelAt(event);
    if (!MouseMove)
        return;
    if (!rect().contains(p)) {
        Leave();
        return;
    }
    TBlockEditorForm& form = Form;
    const TMouseMove handler = MouseMove;
    Guarded([&] { (form.*handler)(p.x(), p.y()); });
}

void TBlockEditorBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Leave();
}

void TBlockEditorBox::Leave() {
    if (!MouseLeave)
        return;
    TBlockEditorForm& form = Form;
    const TMouseLeave handler = MouseLeave;
    Guarded([&] { (form.*handler)(); });
}

TBlockEditorForm::TBlockEditorForm(TPageHost& editor) : QDialog(nullptr), Editor(editor) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    TileLabel = new QLabel(QStringLiteral("Tile:"), this);
    BlockLabel = new QLabel(QStringLiteral("Block:"), this);
    AddressLabel = new QLabel(QStringLiteral("Address:"), this);
    CurrentTileLabel = new QLabel(QStringLiteral("Current:"), this);
    for (QLabel* label : {TileLabel, BlockLabel, AddressLabel, CurrentTileLabel})
        label->adjustSize();

    CurrentTileBox =
        new TBlockEditorBox(*this, this, nullptr, nullptr, &TBlockEditorForm::CurrentTileBoxPaint);
    CurrentTileBox->setToolTip(QStringLiteral("The tile a left click on the block puts"));

    BlockEditBox = new TBlockEditorBox(*this, this, &TBlockEditorForm::BlockEditBoxMouseDown,
                                       &TBlockEditorForm::BlockEditBoxMouseMove,
                                       &TBlockEditorForm::BlockEditBoxPaint,
                                       &TBlockEditorForm::BlockEditBoxMouseLeave);
    BlockEditBox->setCursor(Qt::DragMoveCursor);

    TilePalette = new TBlockEditorBox(*this, this, &TBlockEditorForm::TilePaletteMouseDown,
                                      &TBlockEditorForm::TilePaletteMouseMove,
                                      &TBlockEditorForm::TilePalettePaint);
    TilePalette->setCursor(Qt::PointingHandCursor);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BlockBox =
        new TBlockEditorBox(*this, nullptr, &TBlockEditorForm::BlockBoxMouseDown,
                            &TBlockEditorForm::BlockBoxMouseMove, &TBlockEditorForm::BlockBoxPaint);
    BlockBox->setCursor(Qt::PointingHandCursor);
    BlockBox->resize(32, 0);
    ScrollBox1->setWidget(BlockBox);

    TilePane = new TTilePane(editor.Document(), editor.EditView(), this);
    UsesLabel = new QLabel(this);
    UsesLabel->setWordWrap(true);
    UsesLabel->setTextFormat(Qt::PlainText);
    UsesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The history moves (an edit, an undo): the uses may have changed.
    connect(&editor.Document().History.Stack, &QUndoStack::indexChanged, this,
            [this] { Guarded([this] { ShowUses(); }); });

    UpdateButton = new QPushButton(QStringLiteral("Update"), this);
    UpdateButton->setDefault(true);
    connect(UpdateButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { UpdateButtonClick(); }); });

    FormCreate();
    editor.ListenToBlockDefinitions([this](int32_t offset) { DefinitionChanged(offset); });
    editor.ListenToTilePictures([this] { TilesChanged(); });
    // Undo and Redo of the main window work here too.
    for (const char* item : {"Undo1", "Redo1"})
        if (QAction* action = editor.Command(item))
            addAction(action);

    // The zoom is chosen once, for the screen the main window is on.
    LayOut(4);
    const QScreen* screen = editor.Window()->screen();
    if (!screen || BlockEditorZoom(size(), screen->availableGeometry().size()) < 4)
        LayOut(3);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

// Left to right: the blockset list as tall as the dialog; the block, the
// current tile under its caption, the labels and Update along the top; the
// tile palette below them with the tile pane at its right; under both the
// tile's note and the block's uses.
void TBlockEditorForm::LayOut(int32_t zoom) {
    Zoom = zoom;
    const int tile = 8 * zoom, margin = 8, gap = 12;
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height() + 4;

    const int listWidth = 32 + ScrollBox1->verticalScrollBar()->sizeHint().width();
    const int left = margin + listWidth + gap;
    BlockEditBox->setGeometry(left, margin, 4 * tile, 4 * tile);

    const int column = left + 4 * tile + gap;
    CurrentTileLabel->move(column, margin);
    CurrentTileBox->setGeometry(column, margin + line, tile + 2, tile + 2);
    const int captionWidth =
        std::max(metrics.horizontalAdvance(QStringLiteral("Current: $FF")), tile + 2);

    const int labels = column + captionWidth + gap;
    int row = 0;
    for (QLabel* label : {TileLabel, BlockLabel, AddressLabel})
        label->move(labels, margin + line * row++);
    // Room for the longest offset a file can have.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("Offset: $FFFFFF"));

    const QSize button = UpdateButton->sizeHint().expandedTo(QSize(75, 25));
    const int top = std::max({4 * tile, 3 * line, line + tile + 2, button.height()});
    const int palette = margin + top + gap;
    TilePalette->setGeometry(left, palette, 16 * tile, 6 * tile);
    // The tile as large as the block beside it: each pixel 4 x Zoom on a side.
    TilePane->SetPixelSize(4 * zoom);
    TilePane->move(left + 16 * tile + gap, palette);

    const int width = std::max(left + 16 * tile + gap + TilePane->width(),
                               labels + labelWidth + gap + button.width()) +
                      margin;
    // Two lines for the tile's note, three for the block's uses.
    const int notes = palette + std::max(6 * tile, TilePane->height()) + gap;
    const int textWidth = width - left - margin;
    TilePane->NoteLabel->setGeometry(left, notes, textWidth, 2 * metrics.lineSpacing() + 2);
    const int uses = notes + 2 * metrics.lineSpacing() + 2 + gap / 2;
    UsesLabel->setGeometry(left, uses, textWidth, 3 * metrics.lineSpacing() + 2);
    const int height = uses + UsesLabel->height() + margin;
    UpdateButton->setGeometry(width - margin - button.width(), margin, button.width(),
                              button.height());
    ScrollBox1->setGeometry(margin, margin, listWidth, height - 2 * margin);
    setFixedSize(width, height);
}

TBlockEditorForm::~TBlockEditorForm() {
    Editor.ListenToBlockDefinitions(nullptr);
    Editor.ListenToTilePictures(nullptr);
}

void TBlockEditorForm::FormCreate() {
    BlockEditBox->Picture = NewBitmap(32, 32);
    const TEditorDocument& document = Editor.Document();
    BlockBox->resize(32, 32 * document.BlockCount); // as tall as the main window's palette
    TilePalette->Picture = document.TileSheet.copy(0, 0, 128, 48);
    Paintable = PaintableTiles(document);
    setWindowTitle(QStringLiteral("Block Editor - Tileset %1").arg(document.CurrentTileset));
    BlockStart = document.BlocksetOffset;
    LoadTile();
    UpdateTile();
    CurrentTileChanged();
    ShowUses();
}

uint8_t TBlockEditorForm::CurrentTile() const { return uint8_t(Editor.HoverCell() & 0xFF); }

// The current tile's box shows it as a left click would put it: a tile number
// beyond the sheet shows white, as in the block.
void TBlockEditorForm::CurrentTileChanged() {
    const uint8_t t = CurrentTile();
    TBlockDefinition definition;
    definition.fill(t);
    QImage block = NewBitmap(32, 32);
    ComposeBlock(Editor.Document().TileSheet, definition.data(), block);
    CurrentTileBox->Picture = block.copy(0, 0, 8, 8);
    CurrentTileBox->update();
    SetCaption(CurrentTileLabel, QStringLiteral("Current: $") + Hex2(t));
    TilePalette->update();
    if (TilePane->Tile() != t)
        TilePane->SetTile(t);
}

void TBlockEditorForm::LoadTile() {
    // A definition cut short by the end of the image keeps zeros for the rest,
    // as the palette's image of it was composed.
    BlockData = ReadBlockDefinition(*Editor.Document().Rom, BlockStart);
}

// The definition goes into the image as one edit of the history. One the
// file cannot hold is refused whole: the dialog keeps the edit and nothing
// is written.
void TBlockEditorForm::SaveTile() {
    if (auto refused =
            EditBlockDefinition(Editor.Document(), Editor.EditView(), BlockStart, BlockData)) {
        Editor.ShowMessage(*refused);
        Abandon();
    }
}

void TBlockEditorForm::UpdateTile() {
    ComposeBlock(Editor.Document().TileSheet, BlockData.data(), BlockEditBox->Picture);
    BlockEditBox->update();
}

void TBlockEditorForm::BlockBoxPaint(QPaintEvent* event) {
    QPainter canvas(BlockBox);
    canvas.setClipRegion(event->region());
    canvas.fillRect(event->rect(), palette().color(QPalette::Window));
    DrawBlocks(Editor.Document(), canvas, Editor.GridlinesOn());
}

void TBlockEditorForm::BlockEditBoxPaint(QPaintEvent* event) {
    QPainter canvas(BlockEditBox);
    canvas.setClipRegion(event->region());
    DrawZoomed(canvas, BlockEditBox->Picture, Zoom);
    if (Editor.GridlinesOn())
        DrawTileGrid(canvas, 4, 4, 8 * Zoom);
    if (MarkedCell >= 0) {
        const int tile = 8 * Zoom;
        FrameTile(canvas, QRect(tile * (MarkedCell % 4), tile * (MarkedCell / 4), tile, tile));
    }
}

void TBlockEditorForm::TilePalettePaint(QPaintEvent* event) {
    QPainter canvas(TilePalette);
    canvas.setClipRegion(event->region());
    DrawZoomed(canvas, TilePalette->Picture, Zoom);
    const int tile = 8 * Zoom;
    // Tiles past the end of the tileset's graphics are shown hatched: the
    // game copies them, but they are the data that follows.
    for (int t = Paintable; t < 96; ++t)
        canvas.fillRect(tile * (t % 16), tile * (t / 16), tile, tile, UnpaintableHatch());
    if (Editor.GridlinesOn())
        DrawTileGrid(canvas, 16, 6, tile);
    // Tiles past the 96 of the sheet are not in the palette.
    const int t = CurrentTile();
    if (t < 96)
        FrameTile(canvas, QRect(tile * (t % 16), tile * (t / 16), tile, tile));
}

void TBlockEditorForm::CurrentTileBoxPaint(QPaintEvent* event) {
    QPainter canvas(CurrentTileBox);
    canvas.setClipRegion(event->region());
    FillRing(canvas, CurrentTileBox->rect(), Qt::black);
    canvas.translate(1, 1);
    DrawZoomed(canvas, CurrentTileBox->Picture, Zoom);
}

void TBlockEditorForm::BlockBoxMouseMove(int, int Y) {
    const int b = Y / 32;
    SetCaption(BlockLabel, QStringLiteral("Block: $") + Hex2(b));
    SetCaption(AddressLabel, QStringLiteral("Offset: $") +
                                 Hex2(int64_t(Editor.Document().BlocksetOffset) + 16 * b));
}

void TBlockEditorForm::BlockBoxMouseDown(Qt::MouseButton, int, int Y) {
    const int b = Y / 32;
    BlockStart = Editor.Document().BlocksetOffset + 16 * b;
    TileNumber = b;
    LoadTile();
    UpdateTile();
    ShowUses();
}

// Positions in the zoomed boxes are screen pixels: a tile is 8 * Zoom of them.
void TBlockEditorForm::TilePaletteMouseMove(int X, int Y) {
    const int tile = 8 * Zoom;
    const int t = X / tile + 16 * (Y / tile);
    SetCaption(TileLabel, QStringLiteral("Tile: $") + Hex2(t));
}

void TBlockEditorForm::TilePaletteMouseDown(Qt::MouseButton, int X, int Y) {
    const int tile = 8 * Zoom;
    Editor.SetHoverCell(X / tile + 16 * (Y / tile));
    CurrentTileChanged();
}

void TBlockEditorForm::BlockEditBoxMouseMove(int X, int Y) {
    const int tile = 8 * Zoom;
    if (X < 0 || Y < 0 || X >= 4 * tile || Y >= 4 * tile)
        return;
    const int k = X / tile + 4 * (Y / tile);
    MarkCell(k);
    SetCaption(TileLabel, QStringLiteral("Tile: $") + Hex2(BlockData[size_t(k)]));
}

void TBlockEditorForm::BlockEditBoxMouseLeave() { MarkCell(-1); }

void TBlockEditorForm::BlockEditBoxMouseDown(Qt::MouseButton button, int X, int Y) {
    // Only the 4 x 4 cells of the block: nothing outside its 16 bytes.
    const int tile = 8 * Zoom;
    if (X < 0 || Y < 0 || X >= 4 * tile || Y >= 4 * tile)
        return;
    const int k = X / tile + 4 * (Y / tile);
    if (button == Qt::LeftButton) {
        BlockData[size_t(k)] = CurrentTile();
        UpdateTile();
    } else {
        Editor.SetHoverCell(BlockData[size_t(k)]);
        CurrentTileChanged();
    }
}

// Written, the block shows its new tiles in the main window's palette, this
// dialog's list and on the map (the history's edit tells the window).
void TBlockEditorForm::UpdateButtonClick() { SaveTile(); }

// A definition undone or redone while the dialog is open: its list shows it,
// and the block being edited shows it too when it is the one.
void TBlockEditorForm::DefinitionChanged(int32_t offset) {
    BlockBox->update();
    if (offset == BlockStart) {
        LoadTile();
        UpdateTile();
    }
}

void TBlockEditorForm::TilesChanged() {
    const TEditorDocument& document = Editor.Document();
    TilePalette->Picture = document.TileSheet.copy(0, 0, 128, 48);
    TilePalette->update();
    UpdateTile();
    CurrentTileChanged();
    BlockBox->update();
    TilePane->Refresh();
}

// "Block $1A: used 12 times on 3 maps: ...", the maps named as the map list
// names them; the whole list in the tooltip.
void TBlockEditorForm::ShowUses() {
    const TEditorDocument& document = Editor.Document();
    const TBlockUses uses = BlockUses(document, uint8_t(TileNumber));
    const QString block = QStringLiteral("Block $") + Hex2(TileNumber) + QStringLiteral(": ");
    QString text = block + BlockUsesText(uses, MapName, 6) + QLatin1Char('.');
    QString whole = block + BlockUsesText(uses, MapName) + QLatin1Char('.');
    const QString also = AlsoUsedByText(TilesetsSharingBlockset(document, document.CurrentTileset));
    if (!also.isEmpty()) {
        const QString shared = QStringLiteral(" The blocks of tileset %1 are %2.")
                                   .arg(document.CurrentTileset)
                                   .arg(also);
        text += shared;
        whole += shared;
    }
    UsesLabel->setText(text);
    UsesLabel->setToolTip(whole);
}

void TBlockEditorForm::MarkCell(int32_t cell) {
    if (cell == MarkedCell)
        return;
    MarkedCell = cell;
    BlockEditBox->update();
}

// The labels size themselves to their text.
void TBlockEditorForm::SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}
