#include "FullEdition.h"

#include "BlockEditor.h"
#include "DeferredWildPage.h"
#include "MapEditor.h"

static std::vector<TMenuItemSpec> FullMenu() {
    using F = TMapEditorForm;
    const QKeySequence none;
    return {
        {"LoadRom1", "File", "Open...", QKeySequence(Qt::CTRL | Qt::Key_O), "Open a rom file to be edited.", true, false, false, 0, 0, &F::LoadRom1Click},
        {"SaveRom1", "File", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), "Saves the currently opened rom to file.", false, false, false, 0, 0, &F::SaveRom1Click},
        {"SaveRomAs1", "File", "Save As...", none, "Saves the currently opened rom to different file.", false, false, false, 0, 0, nullptr},
        {"N1", "File", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"LoadMap1", "File", "Load Map...", none, "Loads map from file.", true, false, false, 0, 0, nullptr},
        {"SaveMap1", "File", "Save Map...", none, "Saves current map to file.", true, false, false, 0, 0, nullptr},
        {"N2", "File", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"Exit1", "File", "Exit", none, "Bye-bye!", true, false, false, 0, 0, &F::Exit1Click},
        {"Undo1", "Edit", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr, true, false, false, 0, 0, nullptr},
        {"Grid1", "Settings", "Gridlines", QKeySequence(Qt::CTRL | Qt::Key_G), "Show the gridlines in map editor, events and block palette.", true, true, false, 0, 0, &F::Grid1Click},
        {"N4", "Settings", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"Palette1", "Settings", "Palette", none, "Change the color scheme Quorrel uses to display map.", true, false, false, 0, 0, nullptr},
        {"Morning1", "", "Morning", none, nullptr, true, true, false, 1, 0, nullptr},
        {"Day1", "", "Day", none, nullptr, true, true, true, 1, 1, nullptr},
        {"Night1", "", "Night", none, nullptr, true, true, false, 1, 2, nullptr},
        {"Darkness1", "", "Darkness", none, nullptr, true, true, false, 1, 3, nullptr},
        {"Indoor1", "", "Indoor", none, nullptr, true, true, false, 1, 4, nullptr},
        {"BlockEditor1", "Tools", "Block Editor...", QKeySequence(Qt::CTRL | Qt::Key_B), "Edit map building blocks.", false, false, false, 0, 0, &F::BlockEditor1Click},
        {"ReconstructMap1", "Tools", "Resize Map...", QKeySequence(Qt::CTRL | Qt::Key_R), "Change size of map, and relocate map data in rom.", false, false, false, 0, 0, nullptr},
        {"ReBuildEvents1", "Tools", "Reconstruct Events...", QKeySequence(Qt::CTRL | Qt::Key_E), "Change number of events.", false, false, false, 0, 0, nullptr},
        {"N3", "Tools", nullptr, none, nullptr, true, false, false, 0, 0, nullptr},
        {"SaveMapPic1", "Tools", "Save Picture of Map...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), "Save picture of map into file.", false, false, false, 0, 0, nullptr},
        {"SaveTilesetPic1", "Tools", "Save Picture of Blocks...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), "Save picture of map building blocks into file.", false, false, false, 0, 0, &F::SaveTilesetPic1Click},
        {"TryMap1", "Tools", "Try Map...", QKeySequence(Qt::CTRL | Qt::Key_T), "Allows you to manually specify map size and address to load it from.", false, false, false, 0, 0, nullptr},
        {"About1", "Help", "About...", QKeySequence(Qt::Key_F1), "About Quorrel.", true, false, false, 0, 0, &F::About1Click},
        {"CreateMap1", "Map", "Create New Map...", none, nullptr, true, false, false, 0, 0, nullptr},
        {"EditMapBank1", "Map", "Edit Map Bank...", none, nullptr, true, false, false, 0, 0, nullptr},
    };
}

const TEdition& FullEdition() {
    static const TEdition edition = [] {
        TEdition e;
        e.Caption = QStringLiteral("Tessary");
        e.TitleNamesFile = true;
        e.Place = QPoint(193, 122);
        e.ClientSize = QSize(983, 660);
        e.MapSelectComboWidth = 233;
        e.HasHeadersTab = true;
        e.Menu = FullMenu();
        e.Addressing = TAddressing::Game;
        e.BlockCount = 128;
        e.DrawnStrips = 0x0F;
        e.StripsAreLinks = true;
        e.MarginStatusText = QStringLiteral("Border Tile (Read Only)");
        e.HighlightGrows = true;
        e.BeepOnMarginPress = false;
        e.OpenLoadsFirstMap = true;
        e.AsksToSave = true;
        e.LogsLoads = true;
        e.ScrollsToOrigin = true;
        e.WritesRom = true;
        e.PathsInCodePage = false;
        e.MakeEncounterPage = [](TMapEditorForm& form, QWidget* page) -> TEncounterEditor* {
            return new TDeferredWildPage(form, page);
        };
        e.RunBlockEditor = [](TMapEditorForm& form) { RunBlockEditor(form); };
        return e;
    }();
    return edition;
}
