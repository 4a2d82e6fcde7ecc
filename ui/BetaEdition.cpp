#include "Edition.h"
#include "MapEditor.h"

// The beta build: the same editor reading banked pointers by subtraction, with
// 256 blocks, the north strip only, its own window and menu, and no writing.
static std::vector<TMenuItemSpec> BetaMenu() {
    using F = TMapEditorForm;
    const QKeySequence none;
    // One row per item, in menu order: the table reads best unwrapped.
    // clang-format off
    return {
        {"LoadRom1", "File", "Open...", QKeySequence(Qt::CTRL | Qt::Key_O), "Open a rom file to be edited.", true, false, false, 0, 0, &F::LoadRom1Click},
        {"SaveRom1", "File", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), "Saves the currently opened rom to file.", false, false, false, 0, 0, nullptr},
        {"SaveRomAs1", "File", "Save As...", none, "Saves the currently opened rom to different file.", false, false, false, 0, 0, nullptr},
        {"N1", "File", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"LoadMap1", "File", "Load Map...", none, "Loads map from file.", true, false, false, 0, 0, nullptr},
        {"SaveMap1", "File", "Save Map...", none, "Saves current map to file.", true, false, false, 0, 0, nullptr},
        {"N2", "File", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"Exit1", "File", "Exit", none, "Bye-bye!", true, false, false, 0, 0, nullptr},
        {"Grid1", "View", "Gridlines", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G), "Show the gridlines in map editor, events and block palette.", true, true, false, 0, 0, &F::Grid1Click},
        {"N4", "View", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"Palette1", "View", "Palette", none, "Change the color scheme Quorrel uses to display map.", true, false, false, 0, 0, nullptr},
        {"Morning1", "", "Morning", none, nullptr, true, true, false, 1, 0, nullptr},
        {"Day1", "", "Day", none, nullptr, true, true, true, 1, 1, nullptr},
        {"Night1", "", "Night", none, nullptr, true, true, false, 1, 2, nullptr},
        {"Darkness1", "", "Darkness", none, nullptr, true, true, false, 1, 3, nullptr},
        {"Indoor1", "", "Indoor", none, nullptr, true, true, false, 1, 4, nullptr},
        {"N5", "View", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"SortbyArea1", "View", "Sort by Area", none, "Categotieze maps by area.", true, true, true, 2, 0, nullptr},
        {"SortbyBank1", "View", "Sort by Bank", none, "Categotieze maps by their ordering inside rom. Bank and map number correspond values in warp properties.", true, true, false, 2, 0, nullptr},
        {"MapProperties1", "Tools", "Map Properties...", QKeySequence(Qt::CTRL | Qt::Key_M), "Edit map header fields, such as border block, music and tileset.", false, false, false, 0, 0, nullptr},
        {"BlockEditor1", "Tools", "Block Editor...", QKeySequence(Qt::CTRL | Qt::Key_B), "Edit map building blocks.", false, false, false, 0, 0, nullptr},
        {"ReconstructMap1", "Tools", "Resize Map...", QKeySequence(Qt::CTRL | Qt::Key_R), "Change size of map, and relocate map data in rom.", false, false, false, 0, 0, nullptr},
        {"ReBuildEvents1", "Tools", "Reconstruct Events...", QKeySequence(Qt::CTRL | Qt::Key_E), "Change number of events.", false, false, false, 0, 0, nullptr},
        {"GameTweaks1", "Tools", "Game Tweaks...", QKeySequence(Qt::CTRL | Qt::Key_G), "Edit various tweaks.", false, false, false, 0, 0, nullptr},
        {"N3", "Tools", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"SaveMapPic1", "Tools", "Save Picture of Map...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), "Save picture of map into file.", false, false, false, 0, 0, nullptr},
        {"SaveTilesetPic1", "Tools", "Save Picture of Blocks...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), "Save picture of map building blocks into file.", false, false, false, 0, 0, nullptr},
        {"TryMap1", "Tools", "Try Map...", QKeySequence(Qt::CTRL | Qt::Key_T), "Allows you to manually specify map size and address to load it from.", false, false, false, 0, 0, nullptr},
        {"About1", "Help", "About...", QKeySequence(Qt::Key_F1), "About Quorrel.", true, false, false, 0, 0, &F::About1Click},
    };
    // clang-format on
}

const TEdition& BetaEdition() {
    static const TEdition edition = [] {
        TEdition e;
        e.Caption = QStringLiteral("Tessary v2.0 beta");
        e.TitleNamesFile = false;
        e.Place = QPoint(0, 0);
        e.ClientSize = QSize(639, 601);
        e.MapSelectComboWidth = 305;
        e.HasHeadersTab = false;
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
        e.PathsInCodePage = true;
        return e;
    }();
    return edition;
}
