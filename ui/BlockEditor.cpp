#include "BlockEditor.h"

#include "Abort.h"
#include "MapEditor.h"
#include "PixelAt.h"
#include "data/BlockPaletteRenderer.h"
#include "data/EditHistory.h"
#include "data/Message.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

static QString Hex2(int64_t value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

void RunBlockEditor(TMapEditorForm& form) {
    // The menu item is enabled only once a tileset is loaded; without one
    // there is no blockset to edit.
    if (!form.Document().Rom || !form.Document().HasTileset())
        return;
    TBlockEditorForm dialog(form);
    form.RunModal(dialog);
}

TBlockEditorBox::TBlockEditorBox(TBlockEditorForm& form, QWidget* parent, TMouseDown mouseDown,
                                 TMouseMove mouseMove, TPaint paint)
    : QWidget(parent), Form(form), MouseDown(mouseDown), MouseMove(mouseMove), Paint(paint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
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
    if (!rect().contains(p))
        return;
    TBlockEditorForm& form = Form;
    const TMouseDown handler = MouseDown;
    const Qt::MouseButton button = event->button();
    Guarded([&] { (form.*handler)(button, p.x(), p.y()); });
}

void TBlockEditorBox::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the box keeps receiving moves beyond its edges; they
    // describe no tile or block of it.
    const QPoint p = PixelAt(event);
    if (!rect().contains(p))
        return;
    TBlockEditorForm& form = Form;
    const TMouseMove handler = MouseMove;
    Guarded([&] { (form.*handler)(p.x(), p.y()); });
}

TBlockEditorForm::TBlockEditorForm(TMapEditorForm& editor) : QDialog(nullptr), Editor(editor) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(283, 135);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    TileLabel = new QLabel(QStringLiteral("Tile:"), this);
    TileLabel->move(120, 8);
    BlockLabel = new QLabel(QStringLiteral("Block:"), this);
    BlockLabel->move(120, 24);
    AddressLabel = new QLabel(QStringLiteral("Address:"), this);
    AddressLabel->move(120, 40);
    for (QLabel* label : {TileLabel, BlockLabel, AddressLabel})
        label->adjustSize();

    BlockEditBox = new TBlockEditorBox(*this, this, &TBlockEditorForm::BlockEditBoxMouseDown,
                                       &TBlockEditorForm::BlockEditBoxMouseMove);
    BlockEditBox->setGeometry(72, 16, 32, 32);
    BlockEditBox->setCursor(Qt::DragMoveCursor);

    TilePalette = new TBlockEditorBox(*this, this, &TBlockEditorForm::TilePaletteMouseDown,
                                      &TBlockEditorForm::TilePaletteMouseMove);
    TilePalette->setGeometry(72, 64, 128, 48);
    TilePalette->setCursor(Qt::PointingHandCursor);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setGeometry(8, 8, 49, 113);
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

    UpdateButton = new QPushButton(QStringLiteral("Update"), this);
    UpdateButton->setGeometry(216, 8, 57, 25);
    UpdateButton->setDefault(true);
    connect(UpdateButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { UpdateButtonClick(); }); });

    FormCreate();
    editor.BlockEditorListener = [this](int32_t offset) { DefinitionChanged(offset); };
    // Undo and Redo of the main window work here too.
    for (const char* item : {"Undo1", "Redo1"})
        if (QAction* action = editor.MenuItem(QString::fromLatin1(item)))
            addAction(action);

    if (const QScreen* screen = editor.screen())
        move(screen->availableGeometry().center() - rect().center());
}

TBlockEditorForm::~TBlockEditorForm() { Editor.BlockEditorListener = nullptr; }

void TBlockEditorForm::FormCreate() {
    BlockEditBox->Picture = NewBitmap(32, 32);
    const TEditorDocument& document = Editor.Document();
    BlockBox->resize(32, 32 * document.BlockCount); // as tall as the main window's palette
    TilePalette->Picture = document.TileSheet.copy();
    setWindowTitle(QStringLiteral("Block Editor - Tileset %1").arg(document.CurrentTileset));
    BlockStart = document.BlocksetOffset;
    LoadTile();
    UpdateTile();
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
    TEditorDocument& document = Editor.Document();
    if (auto refused = BlockDefinitionRoom(*document.Rom, BlockStart)) {
        Editor.ShowMessage(TMessage{TMessage::Warning, *refused});
        Abandon();
    }
    const TBlockDefinition before = ReadBlockDefinition(*document.Rom, BlockStart);
    Editor.PushEdit(
        new TBlockEditCommand(document, Editor.EditView(), BlockStart, before, BlockData));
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
}

void TBlockEditorForm::TilePaletteMouseMove(int X, int Y) {
    const int t = X / 8 + 16 * (Y / 8);
    SetCaption(TileLabel, QStringLiteral("Tile: $") + Hex2(t));
}

void TBlockEditorForm::TilePaletteMouseDown(Qt::MouseButton, int X, int Y) {
    Editor.SetHoverCell(X / 8 + 16 * (Y / 8));
}

void TBlockEditorForm::BlockEditBoxMouseMove(int X, int Y) {
    if (X < 0 || Y < 0 || X >= 32 || Y >= 32)
        return;
    const int k = X / 8 + 4 * (Y / 8);
    SetCaption(TileLabel, QStringLiteral("Tile: $") + Hex2(BlockData[size_t(k)]));
}

void TBlockEditorForm::BlockEditBoxMouseDown(Qt::MouseButton button, int X, int Y) {
    // Only the 4 x 4 cells of the block: nothing outside its 16 bytes.
    if (X < 0 || Y < 0 || X >= 32 || Y >= 32)
        return;
    const int k = X / 8 + 4 * (Y / 8);
    if (button == Qt::LeftButton) {
        BlockData[size_t(k)] = uint8_t(Editor.Pointer().HoverCell & 0xFF);
        UpdateTile();
    } else {
        Editor.SetHoverCell(BlockData[size_t(k)]);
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

// The labels size themselves to their text.
void TBlockEditorForm::SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}
