/*
 * Shows one tile enlarged and turns the mouse on it into edits. TTileEditBox draws and passes its
 * events on; the pane keeps the shade, tool, hovered pixel and stroke. A pencil press or drag goes
 * through PaintAlong to Write, a fill from BoxMouseDown straight to Write. Write hands the whole
 * tile to PaintTilePixels, then calls Refresh, which reads the document again into Shown, Refused
 * and Shared, from which the box and labels are drawn. Changes made elsewhere therefore need a
 * call of Refresh to appear.
 */
#include "TilePane.h"

#include "Abort.h"
#include "FillFrame.h"
#include "PixelAt.h"
#include "data/EditorDocument.h"
#include "data/MapEdits.h"
#include "data/TilesetLayout.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The frame around the tile's squares.
constexpr int Frame = 1;

QString Hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// The colour is partly transparent, so the tile stays visible under the hatching.
QBrush UnpaintableHatch() { return QBrush(QColor(0x80, 0x80, 0x80, 0xA0), Qt::BDiagPattern); }

// ---- The tile, large ----

TTileEditBox::TTileEditBox(TTilePane& pane, QWidget* parent) : QWidget(parent), Pane(pane) {
    // Qt no longer clears the background, so paintEvent has to cover the whole box; its black fill
    // does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and the hovered pixel
    // would not follow the pointer.
    setMouseTracking(true);
}

void TTileEditBox::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    canvas.setClipRegion(event->region());
    canvas.fillRect(rect(), Qt::black); // the frame
    const TTilePixels& pixels = Pane.Pixels();
    const int size = Pane.PixelSize();
    const auto& colours = Pane.Colours();
    for (int y = 0; y < TileSide; ++y)
        for (int x = 0; x < TileSide; ++x) {
            // A tile beyond the tileset's has no shades to look up and is drawn white.
            const QColor colour = Pane.ShowsBlank()
                                      ? QColor(Qt::white)
                                      : QColor(PixelFromColor(colours[pixels[size_t(8 * y + x)]]));
            canvas.fillRect(Frame + x * size, Frame + y * size, size, size, colour);
        }
    // A grid between the pixels that shows on every shade.
    const QColor grid(0x80, 0x80, 0x80, 0x70);
    // The lines run from 1 to TileSide - 1, each on the first screen row or column of a square, so
    // they take no room of their own.
    for (int c = 1; c < TileSide; ++c) {
        canvas.fillRect(Frame + c * size, Frame, 1, TileSide * size, grid);
        canvas.fillRect(Frame, Frame + c * size, TileSide * size, 1, grid);
    }
    if (Pane.Refusal())
        canvas.fillRect(Frame, Frame, TileSide * size, TileSide * size, UnpaintableHatch());
    const QPoint hover = Pane.HoverPixel();
    if (hover.x() >= 0 && !Pane.Refusal()) {
        const QRect square(Frame + hover.x() * size, Frame + hover.y() * size, size, size);
        FillFrame(canvas, square, QColor(0xE0, 0x20, 0x20));
        FillFrame(canvas, square.adjusted(1, 1, -1, -1), Qt::white);
    }
}

void TTileEditBox::mousePressEvent(QMouseEvent* event) {
    // Counted from the squares' corner: a press on the frame's left or top edge gives -1, which
    // the pane turns away.
    const QPoint at = PixelAt(event) - QPoint(Frame, Frame);
    const Qt::MouseButton button = event->button();
    Guarded([&] { Pane.BoxMouseDown(button, at); });
}

void TTileEditBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = PixelAt(event) - QPoint(Frame, Frame);
    const Qt::MouseButtons held = event->buttons();
    Guarded([&] { Pane.BoxMouseMove(at, held); });
}

void TTileEditBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Guarded([&] { Pane.BoxMouseUp(); });
}

void TTileEditBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Guarded([&] { Pane.BoxMouseLeave(); });
}

// ---- The pane ----

TTilePane::TTilePane(TEditorDocument& document, TEditView& view, QWidget* parent)
    : QWidget(parent), Document(document), View(view) {
    Caption = new QLabel(this);
    Box = new TTileEditBox(*this, this);
    Shades = new QButtonGroup(this);
    for (int k = 0; k < TileShades; ++k) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolTip(QStringLiteral("Shade %1 (%1): the colour the map shows for it").arg(k));
        // The keys 0 to 3 choose the shades, as the digits' key codes follow one another.
        button->setShortcut(QKeySequence(Qt::Key_0 + k));
        Shades->addButton(button, k);
        ShadeButtons[size_t(k)] = button;
    }
    connect(Shades, &QButtonGroup::idClicked, this,
            [this](int k) { Guarded([&] { SetShade(k); }); });
    const auto toolButton = [this](const char* text, const char* tip, Qt::Key key, TTool tool) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(text));
        button->setToolTip(QString::fromUtf8(tip));
        button->setCheckable(true);
        button->setShortcut(QKeySequence(key));
        connect(button, &QToolButton::clicked, this,
                [this, tool] { Guarded([&] { SetTool(tool); }); });
        return button;
    };
    PencilButton = toolButton("Pencil", "Pencil (P): paints each pixel you press or drag over",
                              Qt::Key_P, TTool::Pencil);
    FillButton = toolButton("Fill",
                            "Fill (F): paints the pixels joined to the pressed one that "
                            "share its shade",
                            Qt::Key_F, TTool::Fill);
    NoteLabel = new QLabel(parent);
    NoteLabel->setWordWrap(true);
    NoteLabel->setTextFormat(Qt::PlainText);
    NoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetShade(CurrentShade);
    SetTool(CurrentTool);
    // LayOut goes before Refresh, because it sets the icon size at which ShadeIcon draws.
    LayOut();
    Refresh();
}

const TPalette4& TTilePane::Colours() const { return Document.TilePalette4; }

void TTilePane::SetTile(int tile) {
    // Ended first, so that a drag under way cannot go on painting in the new tile.
    EndStroke();
    TileNumber = std::clamp(tile, 0, 255);
    Refresh();
}

void TTilePane::SetShade(int shade) {
    CurrentShade = std::clamp(shade, 0, TileShades - 1);
    // The button group is exclusive, so checking one button unchecks the others; setChecked does
    // not emit idClicked, so this does not call itself.
    ShadeButtons[size_t(CurrentShade)]->setChecked(true);
}

void TTilePane::SetTool(TTool tool) {
    CurrentTool = tool;
    // The two buttons are in no group, and a click on the checked one unchecks it; setting both
    // here keeps exactly one checked.
    PencilButton->setChecked(tool == TTool::Pencil);
    FillButton->setChecked(tool == TTool::Fill);
}

void TTilePane::SetPixelSize(int size) {
    Pixel = std::max(size, 2);
    LayOut();
}

// Top to bottom: the caption, the tile, the four shades, the two tools.
void TTilePane::LayOut() {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height() + 4, gap = 6;
    const int side = TileSide * Pixel + 2 * Frame;
    // Room for the caption with the widest tile number and pixel a font may draw.
    const int width = std::max(
        side, metrics.horizontalAdvance(QStringLiteral("Tile $MM: X 0, Y 0, shade 0")) + 4);
    Caption->setGeometry(0, 0, width, line);
    Box->setGeometry(0, line, side, side);
    // With Pixel at 12 the box is 8 * 12 + 2 = 98 wide, and four buttons of (98 - 6) / 4 = 23 with
    // gaps of 2 fill it exactly. A tall font makes them larger, and the pane wider than the box.
    const int shadeSide = std::max((side - 3 * 2) / TileShades, metrics.height() + 6);
    int y = line + side + gap;
    for (int k = 0; k < TileShades; ++k) {
        ShadeButtons[size_t(k)]->setGeometry(k * (shadeSide + 2), y, shadeSide, shadeSide);
        ShadeButtons[size_t(k)]->setIconSize(QSize(shadeSide - 8, shadeSide - 8));
    }
    y += shadeSide + gap;
    // Two buttons and their gap of 2 span the shade row: for shades of 23, (4 * 25 - 2 - 2) / 2 =
    // 48, and 48 + 2 + 48 = 98.
    const int toolWidth = (TileShades * (shadeSide + 2) - 2 - 2) / 2;
    const int toolHeight = std::max(PencilButton->sizeHint().height(), line);
    PencilButton->setGeometry(0, y, toolWidth, toolHeight);
    FillButton->setGeometry(toolWidth + 2, y, toolWidth, toolHeight);
    setFixedSize(std::max(width, TileShades * (shadeSide + 2) - 2), y + toolHeight);
}

// A swatch of the map's colour for the shade, its number on it.
QIcon TTilePane::ShadeIcon(int shade) const {
    const QSize size = ShadeButtons[size_t(shade)]->iconSize();
    // Drawn at the screen's density, so that the number stays sharp.
    const qreal ratio = devicePixelRatioF();
    QPixmap swatch(size * ratio);
    swatch.setDevicePixelRatio(ratio);
    const QColor colour(PixelFromColor(Colours()[size_t(shade)]));
    swatch.fill(colour);
    QPainter painter(&swatch);
    // White ink on dark shades and black on light ones, split at the middle of the grey range, so
    // the number can be read in any palette.
    const QColor ink = qGray(colour.rgb()) < 128 ? Qt::white : Qt::black;
    FillFrame(painter, QRect(QPoint(0, 0), size), ink);
    painter.setPen(ink);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString::number(shade));
    return QIcon(swatch);
}

// The state is read first and the widgets are updated from it afterwards; ShowCaption and ShowNote
// would otherwise show the previous tile's.
void TTilePane::Refresh() {
    Refused = TilePaintRefusal(Document, TileNumber);
    // Without an image, or beyond the tileset's tiles, nothing is read and all pixels are shade 0.
    Shown = ShowsBlank() || !Document.Rom ? TTilePixels{} : CurrentTilePixels(Document, TileNumber);
    Shared.clear();
    if (Document.Rom && Document.HasTileset()) {
        const QString shared = SharedGraphicsText(Document, Document.CurrentTileset);
        if (!shared.isEmpty())
            Shared = shared + QStringLiteral(": painting changes them there too.");
    }
    for (int k = 0; k < TileShades; ++k)
        ShadeButtons[size_t(k)]->setIcon(ShadeIcon(k));
    Box->setCursor(Refused ? Qt::ForbiddenCursor : Qt::CrossCursor);
    ShowCaption();
    ShowNote();
    Box->update();
}

// Clearing Stroke as well keeps later painting from joining the edit that has ended.
void TTilePane::EndStroke() {
    Painting = false;
    Stroke = 0;
}

void TTilePane::ShowCaption() {
    QString text = QStringLiteral("Tile $") + Hex2(TileNumber);
    // Pixels lie row by row: X 3, Y 2 is entry 8 * 2 + 3 = 19.
    if (Hover.x() >= 0 && !ShowsBlank())
        text += QStringLiteral(": X %1, Y %2, shade %3")
                    .arg(Hover.x())
                    .arg(Hover.y())
                    .arg(Shown[size_t(8 * Hover.y() + Hover.x())]);
    Caption->setText(text);
}

// A refusal takes the place of the note on shared graphics, which matters only when the tile can
// be painted.
void TTilePane::ShowNote() { NoteLabel->setText(Refused ? *Refused : Shared); }

void TTilePane::BoxMouseDown(Qt::MouseButton button, QPoint at) {
    const QPoint pixel(at.x() / Pixel, at.y() / Pixel);
    // The sign of the position itself is tested, because division rounds towards zero: -5 / 12 is
    // 0 and would pass as the first column.
    if (at.x() < 0 || at.y() < 0 || pixel.x() >= TileSide || pixel.y() >= TileSide)
        return;
    // Picking a shade comes before the test for a refusal, so it also works on a tile that is
    // shown but cannot be painted.
    if (button != Qt::LeftButton) {
        // The pixel's shade becomes the one painted with.
        if (!ShowsBlank())
            SetShade(Shown[size_t(8 * pixel.y() + pixel.x())]);
        return;
    }
    if (Refused)
        return; // the note says why
    if (CurrentTool == TTool::Fill) {
        std::vector<uint8_t> pixels(Shown.begin(), Shown.end());
        FloodFill(pixels, TileSide, TileSide, pixel.x(), pixel.y(), uint8_t(CurrentShade));
        TTilePixels filled;
        std::copy(pixels.begin(), pixels.end(), filled.begin());
        // Zero starts a new edit, and as the variable is local, neither a later fill nor a pencil
        // stroke can join this one.
        uint64_t fill = 0; // an edit of its own
        Write(filled, QStringLiteral("Fill Tile"), fill);
        return;
    }
    Painting = true;
    Stroke = 0;
    Last = pixel;
    // A line from the pixel to itself paints that one pixel, so a click without a drag leaves a
    // dot.
    PaintAlong(pixel, pixel);
}

void TTilePane::BoxMouseMove(QPoint at, Qt::MouseButtons held) {
    // Pixels are counted from the box's squares, also outside them while a
    // drag goes on: the line is painted as far as it lies in the tile.
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const QPoint pixel(floorDiv(at.x(), Pixel), floorDiv(at.y(), Pixel));
    const bool inside =
        pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < TileSide && pixel.y() < TileSide;
    const QPoint hover = inside ? pixel : QPoint(-1, -1);
    // The caption and box are redrawn when the pointer enters another pixel, not at every move
    // within one.
    if (hover != Hover) {
        Hover = hover;
        ShowCaption();
        Box->update();
    }
    if (!Painting)
        return;
    // The release may have gone elsewhere; a move without the left button then ends the stroke
    // before it paints.
    if (!(held & Qt::LeftButton)) {
        EndStroke();
        return;
    }
    // Last also follows the pointer outside the tile, so a drag that comes back in enters along
    // its true path.
    if (pixel != Last) {
        PaintAlong(Last, pixel);
        Last = pixel;
    }
}

// Stroke keeps its value here; the next press sets it to zero before painting.
void TTilePane::BoxMouseUp() { Painting = false; }

void TTilePane::BoxMouseLeave() {
    if (Hover.x() < 0)
        return;
    Hover = QPoint(-1, -1);
    ShowCaption();
    Box->update();
}

// Works on a copy of the shown tile and writes it once, so one move is one write however many
// pixels its line crosses.
void TTilePane::PaintAlong(QPoint from, QPoint to) {
    TTilePixels pixels = Shown;
    // Every pixel of the line from one to the other, however quick the drag.
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    for (;;) {
        if (p.x() >= 0 && p.y() >= 0 && p.x() < TileSide && p.y() < TileSide)
            pixels[size_t(8 * p.y() + p.x())] = uint8_t(CurrentShade);
        if (p == to)
            break;
        // Both tests use the value from before either step, so one round can step in X and Y
        // together, which makes a diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
    // Going over pixels that already have the shade writes nothing, and so makes no edit.
    if (pixels != Shown)
        Write(pixels, QStringLiteral("Paint Tile"), Stroke);
}

// The stroke is passed by reference and kept between calls, which lets the moves of one drag join
// in a single edit.
void TTilePane::Write(const TTilePixels& pixels, const QString& caption, uint64_t& stroke) {
    const TTileWrite write = PaintTilePixels(Document, View, caption, TileNumber, pixels, stroke);
    if (write.Refusal)
        NoteLabel->setText(*write.Refusal);
    // Shown is read back from the document, so the next part of the stroke builds on what is
    // really stored there.
    Refresh();
}
