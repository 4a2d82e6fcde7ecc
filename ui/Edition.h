#pragma once

#include "rom/RomAddress.h"
#include "rom/RomImage.h"

#include <memory>

#include <QKeySequence>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TEditorDocument;
class TEncounterEditor;
class TEventsEditor;
class TPageHost;
struct TWriteOptions;
class QComboBox;
class QWidget;
struct TMapObjects;

// What a menu item does; the window runs each with the handler of that name.
enum class TCommand {
    None, // an item without an action
    LoadRom,
    SaveRom,
    Exit,
    Gridlines,
    About,
    BlockEditor,
    SaveTilesetPicture,
    Undo,
    Redo,
    SaveRomAs,
    Reload,
    LoadMapFile,
    SaveMapFile,
    SaveMapPicture,
    SaveRegionPicture,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    ZoomIn,
    ZoomOut,
    ActualSize,
    DimMargin,
    ReconstructEvents,
    ExportTiles,
    ImportTiles,
    ResizeMap,
    MapProperties,
    TryMap,
};

// One item of the main menu, written with designated initializers; what an
// item leaves out is the usual: enabled, no shortcut, hint or check mark.
struct TMenuItemSpec {
    const char* Name;              // "LoadRom1", or "N1" for a separator
    const char* Menu = "";         // top-level menu caption; "" for items of the Palette submenu
    const char* Caption = nullptr; // nullptr for a separator
    QKeySequence Shortcut = {};
    QKeySequence OtherShortcut = {}; // a second one, where the desktop's habits differ
    const char* Hint = nullptr;
    bool Enabled = true;
    bool Checkable = false;
    bool Checked = false; // carries a check mark at start
    int RadioGroup = 0;   // 0: none; items of one group keep their first check mark
    int Tag = 0;
    TCommand Command = TCommand::None;
    // The letter Alt or the open menu reaches the item by, where the desktop's
    // habits want one ("Exit" by x); 0: the first free letter of a word.
    char Mnemonic = 0;
};

// A caption with its mnemonic marked as Qt marks it ("&Open...", "E&xit"),
// any '&' of its own doubled: wanted when the caption holds it and it is not
// taken, else the first letter of a word, else any letter, not taken. The
// letter chosen joins taken (upper case); none left: no mark.
QString WithMnemonic(const QString& caption, QString& taken, char wanted = 0);

// A caption as it shows, its mnemonic's mark gone: "E&xit" is "Exit".
QString ShownCaption(const QString& caption);

// The editor's menu, in order: the full program's, which the beta's is
// described against.
std::vector<TMenuItemSpec> EditorMenu();

// Everything in which the two programs differ, in one place. The editor's
// description lives with the editors only it has (FullEdition.cpp); the beta's
// in BetaEdition.cpp.
struct TEdition {
    QString Caption;     // window caption; the application title is "Tessary" for both
    bool TitleNamesFile; // "<file>[*] — Caption" once a ROM is open
    QPoint Place;        // designed place of the window on the screen
    QSize ClientSize;
    int MapSelectComboWidth;
    bool HasHeadersTab;
    std::vector<TMenuItemSpec> Menu;

    TAddressing Addressing; // how banked pointers become file offsets
    int BlockCount;         // blocks listed; images exist for 0..BlockCount
    uint8_t DrawnStrips;    // connection flags whose strips are drawn

    // Pointer over the margin: strips highlighted, described and followed
    // (editor) or one read-only text and a beep on a press (beta).
    bool StripsAreLinks;
    QString MarginStatusText;
    bool HighlightGrows; // the highlight is sized to the cell or strip
    bool BeepOnMarginPress;

    bool OpenLoadsFirstMap; // Open selects map 0 and says "ROM Loaded..."
    bool AsksToSave;        // the "Save changes?" question before a map change
    bool LogsLoads;         // DebugLog line per map load
    bool ScrollsToOrigin;   // a load scrolls the canvas to its top-left corner
    bool WritesRom;         // whether anything is ever written into the image
    bool KeepsHistory;      // edits are undoable commands (the beta's are dropped at each load)
    bool HasEditingTools;   // the tool bar (fill, replace, select and paste) and zoom
    bool KeepsRecentFiles;  // File > Open Recent and files dropped on the window
    // The window's place, size, tab and zoom and the file dialogs' folders
    // come back at the next start.
    bool KeepsWindowSettings;
    bool PathsInCodePage; // text held as 8-bit characters of the system's code page

    // The document the window edits; a plain one when empty.
    std::function<std::unique_ptr<TEditorDocument>(TAddressing addressing, int blocksListed)>
        MakeDocument;

    // Editors only the full program links; empty in the beta. They see the
    // window as the host of its pages.
    std::function<TEncounterEditor*(TPageHost& host, QWidget* page)> MakeEncounterPage;
    std::function<TEventsEditor*(TPageHost& host, QWidget* page)> MakeEventsPage;
    std::function<void(TPageHost& host)> RunBlockEditor;
    // Tools > Resize Map...: the map shown's new size, planned and applied.
    std::function<void(TPageHost& host)> RunResizeMap;
    // File > Export Tiles... and Import Tiles..., once the picture's file is
    // chosen; files are written with options.
    std::function<void(TPageHost& host, const QString& path, const TWriteOptions& options)>
        ExportTiles;
    std::function<void(TPageHost& host, const QString& path)> ImportTiles;
    // The map list's find box, wheel and map numbers, once the list is built
    // on its panel.
    std::function<void(QComboBox& list, QWidget& panel, TPageHost& host)> AddMapFinder;
};

// The editor as both programs start from: the full program's description
// without the editors only it links.
TEdition EditorEdition();

const TEdition& BetaEdition();

// The wild encounter page as the main window sees it.
class TEncounterEditor {
public:
    virtual ~TEncounterEditor() = default;
    virtual void LoadPokemon(uint8_t mapIndex) = 0;
    // Into the document's image; returns how many bytes of the tables lie
    // past the end of the image and could not be written.
    virtual int64_t SavePokemon() = 0;
    // Into another image, as Save would (the recovery copy).
    virtual void WriteTablesInto(RomImage& image) const = 0;
    virtual int32_t WildTableOffset() const = 0;
    // A new file was opened: nothing of the previous file may be written into it.
    virtual void Forget() = 0;
    // A rate track bar moved but not yet left hands its position over, as
    // leaving it would; one whose table is absent hands over nothing.
    virtual void TakeOverPendingRates() = 0;
    // The tables changed beneath the page (undo, redo): show them again.
    virtual void ShowTables() = 0;
    // These cells of the map shown hold other blocks: where a malformed file
    // lays them over the tables, the tables take them (ShowTablesInCells).
    virtual void CellsChanged(const std::vector<int>& cells) = 0;
};

// The events page as the main window sees it.
class TEventsEditor {
public:
    virtual ~TEventsEditor() = default;
    // The map just loaded, or its events as the image holds them after an
    // undo or redo: objects were read from the document's image.
    virtual void ShowEvents(const TMapObjects& objects) = 0;
    // A new file was opened: nothing of the previous one is shown.
    virtual void Forget() = 0;
    // Tools > Reconstruct Events...: the numbers of the map's events.
    virtual void ReconstructEvents() = 0;
    // The window's zoom (1..4), keeping canvas point at (pixels at the old
    // zoom) in place in the page's view; none: the pointer's point over the
    // view, or its middle.
    virtual void SetZoom(int zoom, std::optional<QPoint> at) = 0;
    // Block pictures were drawn again (tiles painted): the map is shown anew.
    virtual void BlockPicturesChanged() = 0;
};
