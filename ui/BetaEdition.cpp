#include "Edition.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

using TMenu = std::vector<TMenuItemSpec>;

TMenuItemSpec& Item(TMenu& menu, const char* name) {
    return *std::find_if(menu.begin(), menu.end(),
                         [&](const TMenuItemSpec& i) { return std::strcmp(i.Name, name) == 0; });
}

void InsertAfter(TMenu& menu, const char* name, std::initializer_list<TMenuItemSpec> items) {
    menu.insert(std::next(menu.begin() + (&Item(menu, name) - menu.data())), items);
}

void Remove(TMenu& menu, std::initializer_list<const char*> names) {
    for (const char* name : names)
        menu.erase(menu.begin() + (&Item(menu, name) - menu.data()));
}

// The beta's menu, told as it differs from the editor's: no Edit or Map
// menu, "View" for "Settings", a few items of its own, and nothing but Open,
// Gridlines, About, Map Properties (whose changes stay in memory, as the
// beta's painting does) and Try Map does anything.
TMenu BetaMenu() {
    TMenu menu = EditorMenu();
    Remove(menu, {"Undo1",          "Redo1",      "N6",           "Cut1",        "Copy1",
                  "Paste1",         "Delete1",    "SelectAll1",   "DimMargin1",  "N7",
                  "ZoomIn1",        "ZoomOut1",   "ActualSize1",  "OpenRecent1", "Reload1",
                  "SaveRegionPic1", "CreateMap1", "EditMapBank1", "N8",          "ExportTiles1",
                  "ImportTiles1"});
    for (TMenuItemSpec& item : menu) {
        if (std::strcmp(item.Menu, "Settings") == 0)
            item.Menu = "View";
        const bool acts = item.Command == TCommand::LoadRom ||
                          item.Command == TCommand::Gridlines || item.Command == TCommand::About ||
                          item.Command == TCommand::MapProperties ||
                          item.Command == TCommand::TryMap;
        if (!acts)
            item.Command = TCommand::None;
    }
    Item(menu, "Grid1").Shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G);
    // Exit and Save As do nothing here: no key of theirs; Load Map and Save
    // Map stay as designed, enabled and doing nothing.
    for (const char* name : {"Exit1", "SaveRomAs1"})
        Item(menu, name).Shortcut = QKeySequence();
    for (const char* name : {"LoadMap1", "SaveMap1"})
        Item(menu, name).Enabled = true;
    // clang-format off
    InsertAfter(menu, "Indoor1", {
        {.Name = "N5", .Menu = "View"},
        {.Name = "SortbyArea1", .Menu = "View", .Caption = "Sort by Area", .Hint = "Categotieze maps by area.", .Checkable = true, .Checked = true, .RadioGroup = 2},
        {.Name = "SortbyBank1", .Menu = "View", .Caption = "Sort by Bank", .Hint = "Categotieze maps by their ordering inside rom. Bank and map number correspond values in warp properties.", .Checkable = true, .RadioGroup = 2},
    });
    InsertAfter(menu, "ReBuildEvents1", {
        {.Name = "GameTweaks1", .Menu = "Tools", .Caption = "Game Tweaks...", .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_G), .Hint = "Edit various tweaks.", .Enabled = false},
    });
    // clang-format on
    return menu;
}

} // namespace

// The beta build: the same editor reading banked pointers by subtraction, with
// 256 blocks, the north strip only, its own window and menu, and no writing.
const TEdition& BetaEdition() {
    static const TEdition edition = [] {
        TEdition e = EditorEdition();
        e.Caption = QStringLiteral("Tessary v2.0 beta");
        e.TitleNamesFile = false;
        e.Place = QPoint(0, 0);
        e.ClientSize = QSize(639, 601);
        e.MapSelectComboWidth = 305;
        e.HasHeadersTab = false;
        e.HasEditingTools = false;
        e.Menu = BetaMenu();
        e.Addressing = TAddressing::Beta;
        e.BlockCount = 255;
        e.DrawnStrips = 0x08; // north only
        e.StripsAreLinks = false;
        e.MarginStatusText = QStringLiteral("Border/Connected Map - Read Only");
        e.HighlightGrows = false;
        e.BeepOnMarginPress = true;
        e.OpenLoadsFirstMap = false;
        e.AsksToSave = false;
        e.LogsLoads = false;
        e.ScrollsToOrigin = false;
        e.WritesRom = false;
        e.KeepsHistory = false;
        e.KeepsRecentFiles = false;
        e.KeepsWindowSettings = false; // the designed window at every start
        e.PathsInCodePage = true;
        return e;
    }();
    return edition;
}
