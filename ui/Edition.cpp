/*
 * Builds the data that describes the full editor: its main menu as a flat list of rows, and the
 * settings a window reads to know its size, its map drawing and the features it offers.
 * EditorEdition calls EditorMenu and returns everything by value, so a caller may alter its copy
 * without touching another's. The two caption functions at the end turn plain captions into Qt's
 * '&' notation and back. They keep no state of their own; the letters already used travel in a
 * string the caller passes from item to item.
 */
#include "Edition.h"

// One row per item, in menu order: the table reads best unwrapped.
// clang-format off
std::vector<TMenuItemSpec> EditorMenu() {
    using C = TCommand;
    // QKeyCombination takes both a bare key such as Qt::Key_F5 and a modifier joined to a key, so
    // the rows can write either form the same way.
    const auto keys = [](QKeyCombination k) { return QKeySequence(k); };
    // Designated initializers must follow the order in which TMenuItemSpec declares its fields, so
    // a new field goes into a row at its declared place or the row does not compile. A row without
    // a caption is a separator. The five colour rows leave Menu empty because they belong to the
    // Palette submenu; they share radio group 1, are told apart by Tag 0 to 4, and Day alone
    // starts checked.
    return {
        {.Name = "LoadRom1", .Menu = "File", .Caption = "Open...", .Shortcut = keys(Qt::CTRL | Qt::Key_O), .Hint = "Open a rom file to be edited.", .Command = C::LoadRom},
        {.Name = "OpenRecent1", .Menu = "File", .Caption = "Open Recent", .Enabled = false},
        {.Name = "SaveRom1", .Menu = "File", .Caption = "Save", .Shortcut = keys(Qt::CTRL | Qt::Key_S), .Hint = "Saves the currently opened rom to file.", .Enabled = false, .Command = C::SaveRom},
        {.Name = "SaveRomAs1", .Menu = "File", .Caption = "Save As...", .Shortcut = keys(Qt::CTRL | Qt::SHIFT | Qt::Key_S), .Hint = "Saves the currently opened rom to different file.", .Enabled = false, .Command = C::SaveRomAs},
        {.Name = "Reload1", .Menu = "File", .Caption = "Reload", .Shortcut = keys(Qt::Key_F5), .Hint = "Reads the file again, as another program left it.", .Enabled = false, .Command = C::Reload},
        {.Name = "N1", .Menu = "File"},
        {.Name = "LoadMap1", .Menu = "File", .Caption = "Load Map...", .Hint = "Loads map from file.", .Enabled = false, .Command = C::LoadMapFile},
        {.Name = "SaveMap1", .Menu = "File", .Caption = "Save Map...", .Hint = "Saves current map to file.", .Enabled = false, .Command = C::SaveMapFile},
        {.Name = "N8", .Menu = "File"},
        {.Name = "ExportTiles1", .Menu = "File", .Caption = "Export Tiles...", .Hint = "Saves the tileset's tiles as a picture of four shades, 16 tiles a row.", .Enabled = false, .Command = C::ExportTiles},
        {.Name = "ImportTiles1", .Menu = "File", .Caption = "Import Tiles...", .Hint = "Reads such a picture back into the tileset's tiles.", .Enabled = false, .Command = C::ImportTiles},
        {.Name = "N2", .Menu = "File"},
        {.Name = "Exit1", .Menu = "File", .Caption = "Exit", .Shortcut = keys(Qt::CTRL | Qt::Key_Q), .Hint = "Bye-bye!", .Command = C::Exit, .Mnemonic = 'x'},
        {.Name = "Undo1", .Menu = "Edit", .Caption = "Undo", .Shortcut = keys(Qt::CTRL | Qt::Key_Z), .Enabled = false, .Command = C::Undo},
        {.Name = "Redo1", .Menu = "Edit", .Caption = "Redo", .Shortcut = keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), .OtherShortcut = keys(Qt::CTRL | Qt::Key_Y), .Enabled = false, .Command = C::Redo},
        {.Name = "N6", .Menu = "Edit"},
        {.Name = "Cut1", .Menu = "Edit", .Caption = "Cut", .Shortcut = keys(Qt::CTRL | Qt::Key_X), .Hint = "Copies the selected cells and fills them with the border block.", .Enabled = false, .Command = C::Cut, .Mnemonic = 't'},
        {.Name = "Copy1", .Menu = "Edit", .Caption = "Copy", .Shortcut = keys(Qt::CTRL | Qt::Key_C), .Hint = "Copies the selected cells.", .Enabled = false, .Command = C::Copy},
        {.Name = "Paste1", .Menu = "Edit", .Caption = "Paste", .Shortcut = keys(Qt::CTRL | Qt::Key_V), .Hint = "Places the copied cells where you click.", .Enabled = false, .Command = C::Paste},
        {.Name = "Delete1", .Menu = "Edit", .Caption = "Delete", .Shortcut = keys(Qt::Key_Delete), .Hint = "Fills the selected cells with the border block.", .Enabled = false, .Command = C::Delete},
        {.Name = "SelectAll1", .Menu = "Edit", .Caption = "Select All", .Shortcut = keys(Qt::CTRL | Qt::Key_A), .Hint = "Selects every cell of the map.", .Enabled = false, .Command = C::SelectAll, .Mnemonic = 'A'},
        {.Name = "Grid1", .Menu = "Settings", .Caption = "Gridlines", .Shortcut = keys(Qt::CTRL | Qt::Key_G), .Hint = "Show the gridlines in map editor, events and block palette.", .Checkable = true, .Command = C::Gridlines},
        {.Name = "DimMargin1", .Menu = "Settings", .Caption = "Dim the Margin", .Hint = "Draw the border and the connected maps around the map a little darker.", .Checkable = true, .Command = C::DimMargin},
        {.Name = "N7", .Menu = "Settings"},
        {.Name = "ZoomIn1", .Menu = "Settings", .Caption = "Zoom In", .Shortcut = keys(Qt::CTRL | Qt::Key_Plus), .OtherShortcut = keys(Qt::CTRL | Qt::Key_Equal), .Hint = "Shows the map larger.", .Enabled = false, .Command = C::ZoomIn},
        {.Name = "ZoomOut1", .Menu = "Settings", .Caption = "Zoom Out", .Shortcut = keys(Qt::CTRL | Qt::Key_Minus), .Hint = "Shows the map smaller.", .Enabled = false, .Command = C::ZoomOut},
        {.Name = "ActualSize1", .Menu = "Settings", .Caption = "Actual Size", .Shortcut = keys(Qt::CTRL | Qt::Key_0), .Hint = "Shows the map at its own size.", .Enabled = false, .Command = C::ActualSize},
        {.Name = "N4", .Menu = "Settings"},
        {.Name = "Palette1", .Menu = "Settings", .Caption = "Palette", .Hint = "Change the color scheme Quorrel uses to display map."},
        {.Name = "Morning1", .Caption = "Morning", .Checkable = true, .RadioGroup = 1, .Tag = 0},
        {.Name = "Day1", .Caption = "Day", .Checkable = true, .Checked = true, .RadioGroup = 1, .Tag = 1},
        {.Name = "Night1", .Caption = "Night", .Checkable = true, .RadioGroup = 1, .Tag = 2},
        {.Name = "Darkness1", .Caption = "Darkness", .Checkable = true, .RadioGroup = 1, .Tag = 3},
        {.Name = "Indoor1", .Caption = "Indoor", .Checkable = true, .RadioGroup = 1, .Tag = 4},
        {.Name = "MapProperties1", .Menu = "Tools", .Caption = "Map Properties...", .Shortcut = keys(Qt::CTRL | Qt::Key_M), .Hint = "Edit map header fields, such as border block, music and tileset.", .Enabled = false, .Command = C::MapProperties, .Mnemonic = 'P'},
        {.Name = "BlockEditor1", .Menu = "Tools", .Caption = "Block Editor...", .Shortcut = keys(Qt::CTRL | Qt::Key_B), .Hint = "Edit map building blocks.", .Enabled = false, .Command = C::BlockEditor},
        {.Name = "ReconstructMap1", .Menu = "Tools", .Caption = "Resize Map...", .Shortcut = keys(Qt::CTRL | Qt::Key_R), .Hint = "Change size of map, and relocate map data in rom.", .Enabled = false, .Command = C::ResizeMap},
        {.Name = "ReBuildEvents1", .Menu = "Tools", .Caption = "Reconstruct Events...", .Shortcut = keys(Qt::CTRL | Qt::Key_E), .Hint = "Change number of events.", .Enabled = false, .Command = C::ReconstructEvents},
        {.Name = "N3", .Menu = "Tools"},
        {.Name = "SaveMapPic1", .Menu = "Tools", .Caption = "Save Picture of Map...", .Shortcut = keys(Qt::CTRL | Qt::ALT | Qt::Key_M), .Hint = "Save picture of map into file.", .Enabled = false, .Command = C::SaveMapPicture, .Mnemonic = 'M'},
        {.Name = "SaveRegionPic1", .Menu = "Tools", .Caption = "Save Picture of Region...", .Hint = "Save picture of the map and every map its connections reach into file.", .Enabled = false, .Command = C::SaveRegionPicture, .Mnemonic = 'g'},
        {.Name = "SaveTilesetPic1", .Menu = "Tools", .Caption = "Save Picture of Blocks...", .Shortcut = keys(Qt::CTRL | Qt::ALT | Qt::Key_B), .Hint = "Save picture of map building blocks into file.", .Enabled = false, .Command = C::SaveTilesetPicture, .Mnemonic = 'l'},
        {.Name = "TryMap1", .Menu = "Tools", .Caption = "Try Map...", .Shortcut = keys(Qt::CTRL | Qt::Key_T), .Hint = "Allows you to manually specify map size and address to load it from.", .Enabled = false, .Command = C::TryMap},
        {.Name = "About1", .Menu = "Help", .Caption = "About...", .Shortcut = keys(Qt::Key_F1), .Hint = "About Quorrel.", .Command = C::About},
        // Nothing behind them yet: shown, but not to be chosen.
        {.Name = "CreateMap1", .Menu = "Map", .Caption = "Create New Map...", .Enabled = false},
        {.Name = "EditMapBank1", .Menu = "Map", .Caption = "Edit Map Bank...", .Enabled = false},
    };
}
// clang-format on

TEdition EditorEdition() {
    // The plain bool, int and enum fields have no default values and are indeterminate after this
    // line. Each is assigned below, and a field added to TEdition needs its own assignment here
    // too.
    TEdition e;
    e.Caption = QStringLiteral("Tessary");
    e.TitleNamesFile = true;
    e.Place = QPoint(193, 122);
    e.ClientSize = QSize(983, 660);
    e.MapSelectComboWidth = 233;
    e.HasHeadersTab = true;
    e.HasEditingTools = true;
    e.Menu = EditorMenu();
    e.Addressing = TAddressing::Game;
    // The block pictures run from 0 to BlockCount inclusive, so 128 listed blocks go with 129
    // pictures.
    e.BlockCount = 128;
    // A mask with the four lowest bits set: strips are drawn for connection flags 1, 2, 4 and 8,
    // and for none above them.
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
    e.KeepsHistory = true;
    e.KeepsRecentFiles = true;
    e.KeepsWindowSettings = true;
    e.PathsInCodePage = false;
    // The std::function fields are still empty here. Calling an empty one throws
    // std::bad_function_call, so whoever uses them fills them first or tests them.
    return e;
}

// Tries three choices in falling preference, with at staying -1 until one succeeds. Items of one
// menu should share taken and come in menu order, as earlier items get the first pick. With "ORSA"
// taken, "Reload" finds its R gone and no other word start, so the last pass picks the e and gives
// "R&eload".
QString WithMnemonic(const QString& caption, QString& taken, char wanted) {
    // Upper case on both sides makes 's' and 'S' the same letter, as they are to the Alt key.
    // Anyone passing a taken string that isn't empty must therefore fill it in upper case. Spaces,
    // dots and '&' never qualify.
    const auto free = [&](QChar c) { return c.isLetterOrNumber() && !taken.contains(c.toUpper()); };
    qsizetype at = -1;
    if (wanted != 0) {
        // Case matters here so that a row can point at one particular letter: 'M' in "Save Picture
        // of Map..." means the start of "Map". Only the first match is tried; if it is taken, the
        // passes below choose instead.
        const qsizetype found = caption.indexOf(QLatin1Char(wanted), 0, Qt::CaseSensitive);
        if (found >= 0 && free(caption[found]))
            at = found;
    }
    // The test of at in the condition both skips this pass when the wanted letter was found and
    // ends it at the first hit. A word starts at index 0 or right after a space.
    for (qsizetype i = 0; at < 0 && i < caption.size(); ++i)
        if ((i == 0 || caption[i - 1] == QLatin1Char(' ')) && free(caption[i]))
            at = i;
    for (qsizetype i = 0; at < 0 && i < caption.size(); ++i)
        if (free(caption[i]))
            at = i;
    // Works on a copy because at counts positions in the undoubled caption. An '&' of the
    // caption's own has to be doubled, or Qt would read it as the mnemonic mark.
    QString marked = caption;
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Without a free letter the caption still goes back with its '&' doubled, and taken stays as
    // it was.
    if (at < 0)
        return marked;
    taken += caption[at].toUpper();
    // Each '&' before the letter became two.
    const qsizetype shift = caption.left(at).count(QLatin1Char('&'));
    // For "A & B" with A taken, at is 4 and one '&' stands before it, so the mark goes in at 5 of
    // "A && B" and gives "A && &B".
    return marked.insert(at + shift, QLatin1Char('&'));
}

// Undoes WithMnemonic: "A && &B" becomes "A & B" again. A caption that never went through it loses
// each single '&' that has a character after it.
QString ShownCaption(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Stepping over the first '&' copies the next character untested, so the second of a pair
        // is not taken for a new mark. An '&' at the very end has nothing to mark and is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // "&&" shows one '&'; "&x" shows x
        shown += caption[i];
    }
    return shown;
}
