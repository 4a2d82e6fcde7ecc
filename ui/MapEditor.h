#pragma once

#include "Dialogs.h"
#include "Edition.h"
#include "data/Map.h"
#include "data/Tileset.h"
#include "rom/RomImage.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPainter;
class QPaintEvent;
class QScrollArea;
class QTabWidget;
class TBlockPaletteBox;
class TMapCanvas;

// The tinting square over the map: ANDs the pixels beneath with its colour.
// A square of w x h fills w - 1 by h - 1 pixels from its top-left corner.
struct THighlight {
    QRect Bounds; // canvas coordinates; empty: hidden until the pointer is over the canvas
    QRgb Color = 0xFFFF8000;    // orange (red 255, green 128, blue 0)
    QRect FilledArea() const {
        return QRect(Bounds.x(), Bounds.y(), Bounds.width() - 1, Bounds.height() - 1);
    }
};

constexpr QRgb HighlightMargin = 0xFFFF8000; // 33023 ($0080FF): orange, margin and strips
constexpr QRgb HighlightMap = 0xFF00FF00;    // lime, map cells

class TMapEditorForm : public QMainWindow {
public:
    explicit TMapEditorForm(const TEdition& edition, TDialogs dialogs = QtDialogs(),
                            QWidget* parent = nullptr);
    ~TMapEditorForm() override;

    const TEdition& Edition;
    TDialogs Dialogs;

    // ROM image and its file
    std::unique_ptr<RomImage> Rom; // absent until the first Open
    QString RomPath;

    // The current map
    TMapHeader MapHeader;
    int32_t MapDataOffset = 0; // > 0 once a map is loaded
    std::vector<uint8_t> MapBlocks;
    std::array<TMapHeader, DirectionCount> ConnectedHeaders{};
    std::array<std::vector<uint8_t>, DirectionCount> ConnectionBlocks;
    bool MapDirty = false;   // the map or its encounter tables differ from the image
    bool ImageDirty = false; // the image holds changes not yet written to the file
    int ShownMap = -1;       // map number in force, -1 before the first load

    // Unsaved: edits not yet in the image, or an image not yet in the file.
    bool IsUnsaved() const { return MapDirty || ImageDirty; }
    void SetMapDirty(bool dirty);
    void NoteImageChanged(); // something was written into the image

    // Map directory, palettes
    TMapDirectory MapDirectory;
    TPaletteTable PaletteTable;
    TPalette4 TilePalette4 = InitialTilePalette4;

    // Tileset
    QImage TileSheet;                  // 256 x 96, tiles in the top-left 128 x 48
    std::array<QImage, 256> BlockImages; // a null image is an empty slot
    int32_t BlockCount = 0;
    int32_t BlocksetOffset = 0;
    uint8_t CurrentTileset = 0;

    // Pointer and palette state
    int32_t HoverCell = 0;
    bool Painting = false;
    int32_t SelectedBlock = 0;
    THighlight shpHighlight;

    // The wild encounter page; absent in the beta.
    TEncounterEditor* Encounters = nullptr;

    // Controls
    QWidget* MapSelectPanel = nullptr;
    QComboBox* MapSelectCombo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QScrollArea* MapScrollBox = nullptr;
    TMapCanvas* MapBox = nullptr;
    QScrollArea* BlockPaletteScrollBox = nullptr;
    TBlockPaletteBox* BlockPalette = nullptr;
    std::array<QLabel*, 2> StatusPanels{};

    // Menu items by name ("LoadRom1", "Grid1", ...); null for unknown names.
    QAction* MenuItem(const QString& name) const { return MenuItems.value(name); }
    void EnableItem(const char* name, bool enabled);
    bool GridlinesOn() const;

    QString StatusText(int panel) const;
    void SetStatus(int panel, const QString& text);

    // Commands
    void LoadRom1Click();
    void SaveRom1Click();
    void SaveRom(const QString& fileName);
    void Exit1Click();
    void Grid1Click();
    void About1Click();
    void BlockEditor1Click();
    void SaveTilesetPic1Click();

    // Map selection and loading
    void MapSelectComboChange();
    void ChooseMap(int index); // select an entry as the user would, and load it
    void LoadMap(uint8_t mapIndex);
    void SaveMap();
    void CheckTilesetHeader(uint8_t tilesetNumber);
    void LoadTileset(uint8_t tilesetNumber);

    // Canvas
    void DrawMap(QPainter& canvas, const QRect& clip);
    void MapBoxPaint(QPaintEvent* event);
    void RedrawMap(); // DrawMap over the visible part of the canvas
    bool IsOutsideOfMapBounds(int X, int Y) const;
    // buttons: those held during the move; a stroke needs the left one.
    void MapBoxMouseMove(int X, int Y, Qt::MouseButtons buttons = Qt::NoButton);
    void MapBoxMouseDown(Qt::MouseButton button, int X, int Y);
    void MapBoxMouseUp();
    void EndStroke();
    QRect VisibleCanvas() const;

    // Block palette
    void DrawBlocks(QPainter& canvas);
    void BlockPalettePaint(QPaintEvent* event);
    void BlockPaletteMouseDown(int Y);
    void BlockPaletteMouseMove(int Y);
    void RedrawBlockPalette();
    QImage BlocksPicture() const;

    // Asks "Save changes to <file>?" when the file is unsaved; false when the
    // user cancels or the save fails, and the command that asked must stop.
    bool MaybeSave();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void PlaceOnScreen();
    void BuildMenu();
    void BuildMapTab();
    void BuildEventsTab();
    void BuildHeadersTab();
    void RunCommand(void (TMapEditorForm::*handler)());
    void ReadConnectedMaps();
    void ShowCanvas();
    void ForgetPreviousFile();
    void MoveHighlight(const QRect& bounds, QRgb color);
    void HideHighlight();
    void UpdateTitle();
    void EndStrokeBeforeModals();
    void TakeOverPendingRates();
    int StatusPanelWidth() const;
    void PaintCell(int col, int row);
    int StripAt(int col, int row, bool drawnOnly, bool firstMatch) const;

    QHash<QString, QAction*> MenuItems;
    const QAction* GridItem = nullptr; // View > Gridlines, asked at every paint
};
