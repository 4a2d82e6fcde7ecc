#pragma once

#include "Dialogs.h"
#include "DocumentManager.h"
#include "Edition.h"
#include "data/EditHistory.h"
#include "data/EditorDocument.h"
#include "data/MapEdits.h"
#include "data/MapRenderer.h"
#include "rom/SafeFile.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QScrollArea;
class QTabWidget;
class QTimer;
class QMenu;
class QDragEnterEvent;
class QDropEvent;
class TBlockPaletteBox;
class THeadersPage;
class TMapCanvas;
class TMapToolBar;
struct TMessage;

// path, or path with "." and suffix when its name has no suffix.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

// The main window's controls, by their designed names.
struct TMainWindowControls {
    QWidget* MapSelectPanel = nullptr;
    QComboBox* MapSelectCombo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;      // "Map"
    QWidget* TabSheet2 = nullptr;      // "Events"
    QWidget* TabSheet3 = nullptr;      // "Wild Pokémon"
    QWidget* TabSheet4 = nullptr;      // "Headers"
    TMapToolBar* MapToolBar = nullptr; // above the map; absent in the beta
    QScrollArea* MapScrollBox = nullptr;
    TMapCanvas* MapBox = nullptr;
    QScrollArea* BlockPaletteScrollBox = nullptr;
    TBlockPaletteBox* BlockPalette = nullptr;
    std::array<QLabel*, 2> StatusPanels{};
};

// The pages that show the map zoomed.
enum class TZoomPage { Map, Events };

// What a left press on a map cell does.
enum class TMapTool {
    Pencil,     // paints the selected block, cell by cell along a drag
    Fill,       // the connected cells holding the clicked cell's block
    ReplaceAll, // every cell of the map holding the clicked cell's block
    Select,     // a rectangle of cells for Copy, Cut and Delete
};

// What the pointer does on the map and the palette.
struct TPointerState {
    int32_t HoverCell = 0;     // MapBlocks index under the pointer; also the block editor's tile
    bool Painting = false;     // a left-button stroke is in progress
    int32_t SelectedBlock = 0; // the block a stroke paints
    TBlockChanges Stroke;      // the cells the stroke in progress changed
    QPoint StrokeCell;         // the canvas cell the stroke reached last
    TMapTool Tool = TMapTool::Pencil;
    bool Selecting = false;            // a selection is being dragged out
    QPoint SelectionAnchor;            // the map cell the drag began on
    QRect Selection;                   // map cells; empty: nothing selected
    std::optional<TBlockRect> Pasting; // blocks following the pointer until a click places them
};

// The main window: the document's map on the canvas with the block palette,
// the encounter page, the menu and its commands. It owns the pointer state
// and the controls; everything it shows belongs to its document.
class TMapEditorForm : public QMainWindow, private TEditView, private TDocumentWindow {
public:
    explicit TMapEditorForm(const TEdition& edition, TDialogs dialogs = QtDialogs(),
                            QWidget* parent = nullptr);
    ~TMapEditorForm() override;

    const TEdition& Edition;

    TEditorDocument& Document() { return *Doc; }
    const TEditorDocument& Document() const { return *Doc; }
    const TMainWindowControls& Controls() const { return Ui; }
    const TPointerState& Pointer() const { return PointerState; }
    TDocumentManager& DocumentFiles() const { return *Files; }
    TEncounterEditor* Encounters() const { return EncounterPage; }
    TEventsEditor* Events() const { return EventsPage; }  // null in the beta
    THeadersPage* Headers() const { return HeadersPage; } // null without the Headers tab

    // Menu items by name ("LoadRom1", "Grid1", ...); null for unknown names.
    QAction* MenuItem(const QString& name) const { return MenuItems.value(name); }
    bool GridlinesOn() const;
    QString StatusText(int panel) const;
    void SetStatus(int panel, const QString& text);
    void RunModal(QDialog& dialog) { Dialogs.RunModal(dialog); }
    void SetDialogs(TDialogs dialogs); // another way to show what is modal
    void ShowMessage(const TMessage& message);
    // How files other than the ROM are written: never over the ROM being edited.
    TWriteOptions OtherFileOptions() const;

    // Unsaved edits are copied here a few seconds after a change, so that a
    // crash does not take them (the user's data folder unless told).
    QString RecoveryFolder;
    // The settings file (the recent files); empty: the user's own.
    void SetSettingsFile(const QString& file);
    QStringList RecentFiles() const;
    void FlushRecoveryCopy(); // write the copy now rather than when its time comes

    // What is unsaved: the title's marker, the Edit menu and the recovery
    // copy follow.
    void SetMapDirty(bool dirty);
    void EditsChanged();
    // Edits made by the window's pages and dialogs join the file's history
    // through these: the view that undo and redo report to.
    TEditView& EditView() { return *this; }
    void PushEdit(QUndoCommand* command);
    // The block editor, while open, hears of block definitions undone or redone.
    std::function<void(int32_t offset)> BlockEditorListener;
    // ...and of tile pictures drawn again.
    std::function<void()> TileListener;

    // Commands
    void LoadRom1Click();
    void SaveRom1Click();
    void SaveRom(const QString& fileName);
    void Exit1Click();
    void Grid1Click();
    void About1Click();
    void Undo1Click();
    void Redo1Click();
    void SaveRomAs1Click();
    void Reload1Click(); // File > Reload: the file read again
    void LoadMap1Click();
    void SaveMap1Click();
    void SaveMapPic1Click();
    void SaveRegionPic1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void SelectAll1Click();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void ActualSize1Click();
    void DimMargin1Click();
    // Opens the ROM at path as Open does once the file is chosen (the
    // unsaved-changes question first): a recent file, one dropped on the
    // window, one named on the command line.
    void OpenPath(const QString& path);
    void BlockEditor1Click();
    void SaveTilesetPic1Click();
    void ExportTiles1Click(); // the current tileset's tiles as a picture
    void ImportTiles1Click(); // such a picture into them, as one edit
    // Asks "Save changes to <file>?" when the file is unsaved; false when the
    // user cancels or the save fails, and the command that asked must stop.
    bool MaybeSave();

    // Map selection and loading
    void MapSelectComboChange();
    void ChooseMap(int index); // select an entry as the user would, and load it
    void LoadMap(uint8_t mapIndex, bool ask = true); // ask: the "Save changes?" question
    void LoadTileset(uint8_t tilesetNumber);
    void SaveMap(); // the map's blocks into the image

    // Pointer on the canvas and the palette
    bool IsOutsideOfMapBounds(int X, int Y) const;
    void MapBoxMouseMove(int X, int Y, Qt::MouseButtons held);
    void MapBoxMouseDown(Qt::MouseButton button, int X, int Y);
    void MapBoxMouseUp();
    void EndStroke();
    void BlockPaletteMouseDown(int Y);
    void BlockPaletteMouseMove(int Y);
    void SelectBlock(int block); // the block strokes paint
    void ChooseTool(TMapTool tool);
    void SetSelection(const QRect& cells); // map cells, clipped to the map
    void SetHoverCell(int32_t value);      // the block editor keeps its current tile here

    // Zoom of the map canvas (1..4), keeping canvas point `at` (screen
    // pixels of the canvas) where it is on the screen.
    // The map and the events page share one zoom; at: a point of that page's
    // canvas kept in place, or none for the pointer or the middle of its view.
    void SetZoom(int zoom, TZoomPage page, std::optional<QPoint> at);
    void SetZoom(int zoom, QPoint at); // about a point of the map canvas
    void SetZoom(int zoom);            // about the pointer, or the middle of the view
    int Zoom() const;

    // Repaints
    TMapRenderOptions RenderOptions() const;  // how the canvas is drawn now
    TMapRenderOptions PictureOptions() const; // pictures: 1 x, undimmed, as specified
    void RedrawMap();                         // the visible part of the canvas
    void RedrawBlockPalette();
    QRect VisibleCanvas() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildWindow();
    void BuildMenu();
    void BuildMapTab();
    void BuildEventsTab();
    void BuildHeadersTab();
    void ShowMapPages(); // the events and headers of the map just loaded
    void PlaceOnScreen();
    int StatusPanelWidth() const;
    using THandler = void (TMapEditorForm::*)();
    static THandler HandlerOf(TCommand command);
    void RunCommand(THandler handler);
    void RunCommand(const std::function<void()>& command);
    void EnableItem(const char* name, bool enabled);
    void ShowCanvas();
    void ShowTileset();
    void ForgetPreviousFile();
    void UpdateTitle();
    void EndStrokeBeforeModals();
    void TakeOverPendingRates();
    int StripAt(int col, int row, bool drawnOnly, bool firstMatch) const;
    void WarnOfLeftOutTables(int64_t leftOut, bool edited);
    void ReadHistoryLimit(); // the setting HistoryLimitMiB, 256 unless set
    QString SavePicturePath(const QString& title, const QString& suggested);
    void BuildMapToolBar();
    void ToolPress(int col, int row);
    void ExtendSelection(int col, int row);
    void MovePastePreview(int col, int row);
    void PlacePaste(int col, int row);
    void EndPaste();
    void CancelPasteOrSelection();
    void ApplyCellEdit(const QString& text, TBlockChanges changes);
    void UpdateSelectionItems();
    void ClipboardChanged();
    void UpdateZoomItems();
    void LeaveMapView();
    void ShowSelectedBlock();
    void PaintCell(int col, int row);
    void PaintLine(QPoint from, QPoint to);
    void DescribePointer(int X, int Y);
    void UpdateEditItems();
    // TDocumentWindow: what the document manager asks of the window.
    QWidget* DialogParent() override;
    void TakeOverPendingEdits() override;
    void WriteEditsIntoImage() override;
    RomImage ImageAsSaved() override;
    void ImageReplaced(int map) override;
    void FileChanged() override;
    void ShowFileStatus(const QString& text) override;
    // TEditView: what undo and redo report.
    bool ShowMapFor(int mapIndex) override;
    void MapCellsChanged(const std::vector<int>& cells) override;
    void BlockDefinitionChanged(int32_t offset) override;
    void EncountersChanged() override;
    void EventsChanged() override;
    void TilePicturesChanged(const TPicturesRedrawn& redrawn) override;
    void MapStructureChanged() override;

    std::unique_ptr<TEditorDocument> Doc;
    TDialogs Dialogs;
    TMainWindowControls Ui;
    TPointerState PointerState;
    TEncounterEditor* EncounterPage = nullptr; // the wild encounter page; absent in the beta
    TEventsEditor* EventsPage = nullptr;       // absent in the beta
    THeadersPage* HeadersPage = nullptr;
    QHash<QString, QAction*> MenuItems;
    const QAction* GridItem = nullptr; // View > Gridlines, asked at every paint
    const QAction* DimItem = nullptr;  // Settings > Dim the Margin, likewise
    TDocumentManager* Files = nullptr; // Open, Save, Reload, recovery copies, recent files
    QAction* CancelAction = nullptr;   // Escape: drops the paste preview, then the selection
    // A rectangle of blocks as text on the clipboard, for Paste; none: not
    // read since the clipboard changed.
    std::optional<bool> ClipboardHoldsBlocks;
    mutable TScaledBlocks ScaledBlocks; // the block pictures at the zoom, or dimmed
};
