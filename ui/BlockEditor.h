#pragma once

#include "data/Tileset.h"

#include <QDialog>
#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>

class QLabel;
class QPaintEvent;
class QPushButton;
class QScrollArea;
class TBlockEditorForm;
class TPageHost;
class TTilePane;

// Tools > Block Editor: a fresh modal dialog on the current tileset.
void RunBlockEditor(TPageHost& editor);

// The whole zoom of the edit box and the tile palette: 4 when the dialog laid
// out at 4 (atFour, without its window frame) fits the screen's available
// area with room for the frame, 3 otherwise.
int32_t BlockEditorZoom(QSize atFour, QSize available);

// An image or paint box of the block editor. It shows its picture at natural
// size from its top-left corner (or leaves painting to the dialog) and hands
// its pointer events to the dialog's handlers; a box without handlers only
// shows.
class TBlockEditorBox : public QWidget {
public:
    using TMouseDown = void (TBlockEditorForm::*)(Qt::MouseButton button, int X, int Y);
    using TMouseMove = void (TBlockEditorForm::*)(int X, int Y);
    using TPaint = void (TBlockEditorForm::*)(QPaintEvent* event);
    using TMouseLeave = void (TBlockEditorForm::*)();

    TBlockEditorBox(TBlockEditorForm& form, QWidget* parent, TMouseDown mouseDown,
                    TMouseMove mouseMove, TPaint paint = nullptr, TMouseLeave mouseLeave = nullptr);

    QImage Picture;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Leave();

    TBlockEditorForm& Form;
    TMouseDown MouseDown;
    TMouseMove MouseMove;
    TPaint Paint;
    TMouseLeave MouseLeave;
};

// Changes which of the tileset's tiles make up one block. Update writes the
// block's 16 tile numbers into the ROM image and shows the new block at once
// in the main window's palette and on the map.
class TBlockEditorForm : public QDialog {
public:
    explicit TBlockEditorForm(TPageHost& editor);
    ~TBlockEditorForm() override;

    int32_t BlockStart = 0;       // file offset of the definition being edited
    int32_t SelTile = 0;          // unused
    int32_t TileNumber = 0;       // the block being edited
    TBlockDefinition BlockData{}; // its tile numbers, row-major 4x4
    int32_t Zoom = 3;             // screen pixels per tile pixel in the edit box and tile palette
    int32_t MarkedCell = -1;      // the edit box's cell under the pointer, -1 for none
    int32_t Paintable = 0;        // the palette's tiles before this one may be painted

    QLabel* TileLabel = nullptr;
    QLabel* BlockLabel = nullptr;
    QLabel* AddressLabel = nullptr;
    QLabel* CurrentTileLabel = nullptr;        // "Current: $xx"
    TBlockEditorBox* CurrentTileBox = nullptr; // the tile a left click on the block puts, framed
    TBlockEditorBox* BlockEditBox = nullptr;   // the block at Zoom; its picture: the edit image
    TBlockEditorBox* TilePalette = nullptr;    // the tileset's 96 tiles at Zoom, the current framed
    QScrollArea* ScrollBox1 = nullptr;
    TBlockEditorBox* BlockBox = nullptr; // the tileset's blocks, as the main palette shows them
    QPushButton* UpdateButton = nullptr;
    TTilePane* TilePane = nullptr; // the current tile, large, to paint
    // Where the block being edited is used, and which tilesets share the blockset.
    QLabel* UsesLabel = nullptr;

    void FormCreate();
    void LayOut(int32_t zoom); // places and sizes everything for the boxes at zoom
    uint8_t CurrentTile() const;
    void CurrentTileChanged();
    void LoadTile();
    void SaveTile();
    void UpdateTile();

    void BlockBoxPaint(QPaintEvent* event);
    void BlockEditBoxPaint(QPaintEvent* event);
    void TilePalettePaint(QPaintEvent* event);
    void CurrentTileBoxPaint(QPaintEvent* event);
    void BlockEditBoxMouseLeave();
    void BlockBoxMouseMove(int X, int Y);
    void BlockBoxMouseDown(Qt::MouseButton button, int X, int Y);
    void TilePaletteMouseMove(int X, int Y);
    void TilePaletteMouseDown(Qt::MouseButton button, int X, int Y);
    void BlockEditBoxMouseMove(int X, int Y);
    void BlockEditBoxMouseDown(Qt::MouseButton button, int X, int Y);
    void UpdateButtonClick();
    void DefinitionChanged(int32_t offset);
    // Tiles were painted, imported, undone or redone: every picture made
    // from them is drawn again.
    void TilesChanged();
    void ShowUses(); // of block TileNumber

private:
    void SetCaption(QLabel* label, const QString& text);
    void MarkCell(int32_t cell);

    TPageHost& Editor; // the main window, as its pages see it
};
