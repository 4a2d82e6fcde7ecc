#pragma once

#include "Dialogs.h"
#include "DocumentManager.h"
#include "Edition.h"
#include "MapTool.h"
#include "PageHost.h"
#include "data/EditHistory.h"
#include "data/EditorDocument.h"
#include "data/MapRenderer.h"
#include "rom/SafeFile.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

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
class TBlockClipboard;
class TBlockPaletteBox;
class THeadersPage;
class TMapCanvas;
class TMapToolBar;
class TToolManager;
struct TMessage;

// The property of a menu item that holds its caption with its mnemonic.
constexpr const char* MenuCaptionProperty = "MenuCaption";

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

// The main window, a shell around the document: it builds the controls and
// the menu, runs the commands, loads maps, and shows what the document, the
// tools and the pages report. The map canvas's pointer goes to the tool
// manager; the pages and dialogs see the window only as a TPageHost. The
// window's parts are the files MapEditor*.cpp: MapEditor (building),
// MapEditorCommands (running commands, the small ones, the title),
// MapEditorPointer (the canvas's and the palette's handlers),
// MapEditorLoading (map and tileset loads), MapEditorEdits (the history, the
// clipboard commands and the enabled states), MapEditorView (zoom and
// repaints), MapEditorFiles (the file commands, which the document manager
// carries out), MapEditorProperties (Map Properties and Try Map) and
// MapEditorSettings (what the window remembers).
class TMapEditorForm : public QMainWindow,
                       private TEditView,
                       private TPageHost,
                       private TDocumentWindow {
public:
    explicit TMapEditorForm(const TEdition& edition, TDialogs dialogs = QtDialogs(),
                            QWidget* parent = nullptr);
    ~TMapEditorForm() override;

    const TEdition& Edition;

    TEditorDocument& Document() override { return *Doc; }
    const TEditorDocument& Document() const { return *Doc; }
    const TMainWindowControls& Controls() const { return Ui; }
    const TToolManager& Tools() const { return *ToolSet; }
    // What the pages and dialogs see of the window.
    TPageHost& Pages() { return *this; }
    TDocumentManager& DocumentFiles() const { return *Files; }
    TEncounterEditor* Encounters() const { return EncounterPage; }
    TEventsEditor* Events() const { return EventsPage; }  // null in the beta
    THeadersPage* Headers() const { return HeadersPage; } // null without the Headers tab

    // Menu items by name ("LoadRom1", "Grid1", ...); null for unknown names.
    QAction* MenuItem(const QString& name) const { return MenuItems.value(name); }
    bool GridlinesOn() const override;
    QString StatusText(int panel) const;
    void SetStatus(int panel, const QString& text) override;
    void SetDialogs(TDialogs dialogs); // another way to show what is modal
    void ShowMessage(const TMessage& message) override;

    // Unsaved edits are copied here a few seconds after a change, so that a
    // crash does not take them (the user's data folder unless told).
    QString RecoveryFolder;
    // The settings file (the recent files); empty: the user's own.
    void SetSettingsFile(const QString& file);
    QStringList RecentFiles() const;
    void FlushRecoveryCopy(); // write the copy now rather than when its time comes

    // Commands; the menu's other items run the private handlers below.
    void LoadRom1Click();
    void SaveRom1Click();
    void SaveRom(const QString& fileName);
    void Exit1Click();
    void Grid1Click();
    void About1Click();
    // Opens the ROM at path as Open does once the file is chosen (the
    // unsaved-changes question first): a recent file, one dropped on the
    // window, one named on the command line.
    void OpenPath(const QString& path);
    void BlockEditor1Click();
    void ReBuildEvents1Click();
    void ReconstructMap1Click(); // Tools > Resize Map...
    // Asks "Save changes to <file>?" when the file is unsaved; false when the
    // user cancels or the save fails, and the command that asked must stop.
    bool MaybeSave();

    // Map selection and loading
    void MapSelectComboChange();
    void ChooseMap(int index) override; // select an entry as the user would, and load it
    void LoadMap(uint8_t mapIndex, bool ask = true); // ask: the "Save changes?" question
    void LoadTileset(uint8_t tilesetNumber);
    void SaveMap(); // the map's blocks into the image

    // Pointer on the canvas and the palette
    bool IsOutsideOfMapBounds(int X, int Y) const;
    void MapBoxMouseMove(int X, int Y, Qt::MouseButtons held);
    void MapBoxMouseDown(Qt::MouseButton button, int X, int Y);
    void MapBoxMouseUp();
    void BlockPaletteMouseDown(int Y);
    void BlockPaletteMouseMove(int Y);
    void SelectBlock(int block); // the block the tools put down
    void ChooseTool(TToolKind tool);

    // The zoom of the map and the events page (1..4). at: a point of the map
    // canvas (screen pixels of the canvas) kept where it is on the screen;
    // without one, the pointer or the middle of the view of the page shown.
    void SetZoom(int zoom, QPoint at);
    void SetZoom(int zoom);
    int Zoom() const override;

    TMapRenderOptions RenderOptions() const override; // how the canvas is drawn now
    TMapRenderOptions PictureOptions() const;         // pictures: 1 x, undimmed, as specified
    QRect VisibleCanvas() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The menu's commands beyond the designed ones, reached through their items.
    void Undo1Click();
    void Redo1Click();
    void SaveRomAs1Click();
    void Reload1Click(); // File > Reload: the file read again
    void LoadMap1Click();
    void SaveMap1Click();
    void SaveMapPic1Click();
    void SaveRegionPic1Click();
    void SaveTilesetPic1Click();
    void ExportTiles1Click(); // File > Export Tiles...: the tileset's tiles as a picture
    void ImportTiles1Click(); // File > Import Tiles...: such a picture into them, one edit
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void SelectAll1Click();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void ActualSize1Click();
    void DimMargin1Click();
    // Tools > Map Properties... and Try Map... (MapEditorProperties.cpp).
    void MapProperties1Click();
    void TryMap1Click();
    void ShowTriedMap(const struct TTryMapPlan& plan);
    // The map shown is left for another (LoadMap, Try Map): the unsaved-changes
    // question (ask), or the edits into the image quietly; the session whose
    // edits a No drops, once the other map is in.
    struct TLeftMap {
        bool DropEdits = false;
        int Map = -1, Session = 0;
    };
    TLeftMap LeaveShownMap(bool ask);
    void DropLeftEdits(const TLeftMap& left);

    void BuildWindow();
    void BuildMenu();
    void BuildMapTab();
    void BuildEventsTab();
    void BuildHeadersTab();
    void BuildTools();
    void ShowMapPages(); // the events and headers of the map just loaded
    void PlaceOnScreen();
    void PlaceWindow(const QRect& client); // inside the screen's available area
    // What the window remembers (MapEditorSettings): read as it first shows,
    // written as it closes; the file dialogs' folders as they are left.
    void ReadWindowSettings();
    void WriteWindowSettings();
    void RememberFolders();
    int StatusPanelWidth() const;
    using THandler = void (TMapEditorForm::*)();
    static THandler HandlerOf(TCommand command);
    void RunCommand(THandler handler);
    void RunCommand(const std::function<void()>& command);
    void EnableItem(const char* name, bool enabled);
    void ShowCanvas();
    void ShowTileset();
    void ForgetPreviousFile();
    void ClearMapPages(); // the pages of a map show none
    void UpdateTitle();
    void EditsChanged();       // the history moved: the title, the commands, the recovery copy
    void UpdateCommands();     // enabled as the document, the tool and the page stand now
    void UpdateHistoryItems(); // Undo and Redo, as the history stands
    void KeepHistoryShortcuts(QWidget* focus);
    void EndStroke();
    void EndStrokeBeforeModals();
    void TakeOverPendingRates();
    void WarnOfLeftOutTables(int64_t leftOut, bool edited);
    void ReadHistoryLimit(); // the setting HistoryLimitMiB, 256 unless set
    QString SavePicturePath(const QString& title, const QString& suggested);
    TWriteOptions OtherFileOptions() const;
    void LeaveMapView();
    void ShowSelectedBlock(bool scrollTo);
    void FocusMap();
    void OpenConnectedMap(int mapIndex);
    void RedrawMap(); // the visible part of the canvas
    void RedrawBlockPalette();
    void SetZoom(int zoom, TZoomPage page, std::optional<QPoint> at) override;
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
    void WriteMapIntoImage(TEditorDocument& document) override;
    bool SharesBytes(const TEditorDocument& document, int64_t from, int64_t to) const override;
    void SharedBytesWritten(TEditorDocument& document, int64_t from, int64_t to) override;
    // TPageHost
    TEditView& EditView() override { return *this; }
    void RunModal(QDialog& dialog) override { Dialogs.RunModal(dialog); }
    bool AskToLeaveReferences(const QString& text) override;
    QWidget* Window() override { return this; }
    int32_t HoverCell() const override;
    void SetHoverCell(int32_t value) override;
    void ListenToBlockDefinitions(std::function<void(int32_t offset)> listener) override {
        BlockEditorListener = std::move(listener);
    }
    void ListenToTilePictures(std::function<void()> listener) override {
        TileListener = std::move(listener);
    }
    QAction* Command(const char* name) const override {
        return MenuItem(QString::fromLatin1(name));
    }

    std::unique_ptr<TEditorDocument> Doc;
    TDialogs Dialogs;
    TMainWindowControls Ui;
    std::unique_ptr<TToolManager> ToolSet;
    TBlockClipboard* Clipboard = nullptr;      // absent in the beta, which has no copy and paste
    TEncounterEditor* EncounterPage = nullptr; // the wild encounter page; absent in the beta
    TEventsEditor* EventsPage = nullptr;       // absent in the beta
    THeadersPage* HeadersPage = nullptr;
    std::function<void(int32_t offset)> BlockEditorListener;
    std::function<void()> TileListener; // the block editor, of tile pictures drawn again
    QHash<QString, QAction*> MenuItems;
    const QAction* GridItem = nullptr; // View > Gridlines, asked at every paint
    const QAction* DimItem = nullptr;  // Settings > Dim the Margin, likewise
    TDocumentManager* Files = nullptr; // Open, Save, Reload, recovery copies, recent files
    QAction* CancelAction = nullptr;   // Escape: drops the paste preview, then the selection
    std::vector<QPointer<QWidget>> FocusChain; // the focus widget and its parents, watched
    mutable TScaledBlocks ScaledBlocks;        // the block pictures at the zoom, or dimmed
    bool SettingsRead = false;                 // the first show read what was remembered
};
