#include "FullEdition.h"

#include "BlockEditor.h"
#include "DeferredWildPage.h"
#include "EventsPage.h"
#include "MapEditor.h"
#include "MapFinder.h"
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
        e.MakeEncounterPage = [](TMapEditorForm& form, QWidget* page) -> TEncounterEditor* {
            return new TDeferredWildPage(form, page);
        };
        e.RunBlockEditor = [](TMapEditorForm& form) { RunBlockEditor(form); };
        e.ExportTiles = ExportTilesToFile;
        e.ImportTiles = ImportTilesFromFile;
        e.AddMapFinder = [](TMapEditorForm& form) { AddMapFinder(form); };
        e.MakeEventsPage = [](TMapEditorForm& form, QWidget* page) -> TEventsEditor* {
            return new TEventsPage(form, page);
        };
        return e;
    }();
    return edition;
}
