/*
 * Turns test edits into ApplyCells calls and supplies a view whose callbacks do nothing, for
 * documents without a window.
 */
#include "Edits.h"

namespace {

// The one map such a document has is the one shown.
struct TQuietView : TEditView {
    bool ShowMapFor(int) override { return true; }
    void MapCellsChanged(const std::vector<int>&) override {}
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override {}
};

} // namespace

TEditView& QuietView() {
    // One stateless view, made on first use, serves every caller, so the reference stays good
    // until the program exits.
    static TQuietView view;
    return view;
}

size_t SetCells(TEditorDocument& document, std::initializer_list<std::pair<int, uint8_t>> cells,
                TEditView& view) {
    TBlockChanges changes;
    for (auto [index, block] : cells)
        changes.push_back({uint16_t(index), 0, block});
    return ApplyCells(document, view, QStringLiteral("Edit"), std::move(changes));
}
