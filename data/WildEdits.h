#pragma once

#include "EditHistory.h"
#include "WildDocument.h"

#include <array>

// One encounter edit of the current map: a slot replaced (level and species)
// or a rate handed over, with the values before and after. It holds only
// what it changed.
class TWildEditCommand : public TMapEditCommand {
public:
    // slot 0..9, or RateSlot for the table's rate (only the first value counts)
    static constexpr int RateSlot = -1;
    TWildEditCommand(TWildDocument& document, TEditView& view, bool water, int slot,
                     std::array<uint8_t, 2> before, std::array<uint8_t, 2> after);

private:
    void Apply(bool forward) override;
    TWildDocument& Wild;
    bool Water;
    int Slot;
    std::array<uint8_t, 2> Before, After;
};

// Where a malformed file lays the map's cells over its encounter tables: the
// cells there take the tables' bytes (shown through view), and the cells'
// edits go into the tables through TEncounterEditor::CellsChanged, so that
// the two never differ and either written into the image writes the same.
void ShowTablesInCells(TWildDocument& document, TEditView& view);

// The values an edit of slot (or RateSlot) of the table holds now.
std::array<uint8_t, 2> WildValues(const TWildTable& table, int slot);

// An encounter edit of the current map, the one way one reaches the
// document: slot (or RateSlot) of the water or the land table takes values
// (level and species, or the rate first) as one edit; values it holds already
// make none. Returns whether anything changed.
bool EditWildTable(TWildDocument& document, TEditView& view, bool water, int slot,
                   std::array<uint8_t, 2> values);
