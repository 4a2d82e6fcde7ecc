#include "FullEdition.h"

#include "BlockEditor.h"
#include "DeferredWildPage.h"
#include "EventsPage.h"
#include "MapFinder.h"
#include "PageHost.h"
#include "ResizeMapDialog.h"
#include "TileFiles.h"
#include "data/WildDocument.h"

// The editor as described for both programs, with the editors only the full
// program links: the encounter page on its document's tables, the block editor, the
// tiles as pictures, and the map list's find box.
const TEdition& FullEdition() {
    static const TEdition edition = [] {
        TEdition e = EditorEdition();
        e.MakeDocument = [](TAddressing addressing, int blocksListed) {
            return std::unique_ptr<TEditorDocument>(new TWildDocument(addressing, blocksListed));
        };
        e.MakeEncounterPage = [](TPageHost& host, QWidget* page) -> TEncounterEditor* {
            return new TDeferredWildPage(host, page);
        };
        e.RunBlockEditor = [](TPageHost& host) { RunBlockEditor(host); };
        e.RunResizeMap = [](TPageHost& host) { RunResizeMap(host); };
        e.ExportTiles = ExportTilesToFile;
        e.ImportTiles = ImportTilesFromFile;
        e.AddMapFinder = [](QComboBox& list, QWidget& panel, TPageHost& host) {
            AddMapFinder(list, panel, [&host](int map) { host.ChooseMap(map); });
        };
        e.MakeEventsPage = [](TPageHost& host, QWidget* page) -> TEventsEditor* {
            return new TEventsPage(host, page);
        };
        return e;
    }();
    return edition;
}
