#pragma once

#include "data/TileEdits.h"

#include <QBrush>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QButtonGroup;
class QLabel;
class QToolButton;
class TEditView;
class TEditorDocument;
class TTilePane;

// The hatching over a tile that cannot be painted, in the pane and in the
// block editor's tile palette.
QBrush UnpaintableHatch();

// The tile, large: each of its 8 x 8 pixels a square of PixelSize screen
// pixels in the map's colours, a thin grid between them. It hands its
// pointer events to the pane.
class TTileEditBox : public QWidget {
public:
    explicit TTileEditBox(TTilePane& pane, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TTilePane& Pane;
};

// The block editor's tile pane: the current tile shown large and painted
// pixel by pixel with one of its four shades (the buttons show the map's
// colours for them and carry their numbers), with a pencil (a press and a
// drag) or a fill (the pixels joined to the pressed one that share its
// shade). Each stroke and each fill is one edit; every picture made from the
// tile is drawn again as it changes (the view is told). A tile the editor
// may not paint, past the end of its tileset's graphics or beyond the 96,
// is shown with the reason in the note, and a press paints nothing.
class TTilePane : public QWidget {
public:
    enum class TTool { Pencil, Fill };

    TTilePane(TEditorDocument& document, TEditView& view, QWidget* parent);

    // The tile shown and painted, 0..255.
    void SetTile(int tile);
    int Tile() const { return TileNumber; }
    void SetShade(int shade); // 0..3
    int Shade() const { return CurrentShade; }
    void SetTool(TTool tool);
    TTool Tool() const { return CurrentTool; }
    // Screen pixels a tile pixel takes; lays the pane out.
    void SetPixelSize(int size);
    int PixelSize() const { return Pixel; }
    // The tile's pixels, the map's colours or what may be painted changed.
    void Refresh();
    // A stroke in progress is over (the history moved, the dialog closes).
    void EndStroke();

    // The reason the tile cannot be painted, nothing when it can.
    const std::optional<QString>& Refusal() const { return Refused; }
    // The tile's shades as shown: a tile beyond the 96 shows none.
    const TTilePixels& Pixels() const { return Shown; }
    bool ShowsBlank() const { return TileNumber >= TilesetTiles; }
    const TPalette4& Colours() const; // the map's, in which the tile is shown
    QPoint HoverPixel() const { return Hover; }

    QLabel* Caption = nullptr;   // "Tile $05", and the pixel under the pointer
    TTileEditBox* Box = nullptr; // the tile itself
    std::array<QToolButton*, TileShades> ShadeButtons{};
    QToolButton* PencilButton = nullptr;
    QToolButton* FillButton = nullptr;
    // Why the tile cannot be painted, or which tilesets share its graphics.
    // A child of the pane's parent: the dialog places it.
    QLabel* NoteLabel = nullptr;

    // The box's pointer, in its own pixels.
    void BoxMouseDown(Qt::MouseButton button, QPoint at);
    void BoxMouseMove(QPoint at, Qt::MouseButtons held);
    void BoxMouseUp();
    void BoxMouseLeave();

private:
    void LayOut();
    void ShowCaption();
    void ShowNote();
    void PaintAlong(QPoint from, QPoint to); // every pixel of the line, the stroke's shade
    void Write(const TTilePixels& pixels, const QString& caption, uint64_t& stroke);
    QIcon ShadeIcon(int shade) const;

    TEditorDocument& Document;
    TEditView& View;
    int TileNumber = 0;
    int CurrentShade = TileShades - 1;
    TTool CurrentTool = TTool::Pencil;
    int Pixel = 12;
    TTilePixels Shown{};
    std::optional<QString> Refused;
    QString Shared; // "The tiles of tileset 0 are also used by tilesets 1 and 4."
    QPoint Hover{-1, -1};
    bool Painting = false;
    QPoint Last;
    uint64_t Stroke = 0;
    QButtonGroup* Shades = nullptr;
};
