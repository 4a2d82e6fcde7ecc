/*
 * Changes a rate or a slot of the current map's encounter tables as an undoable edit.
 * EditWildTable writes the table, copies its bytes into map cells that overlap it, and pushes a
 * command with the old and new values; Apply repeats the write and the copying in either
 * direction.
 */
#include "WildEdits.h"

#include "DocumentEdits.h"

#include <algorithm>
#include <iterator>

// Both values of a slot, the rate alone.
static void Put(TWildTable& table, int slot, const std::array<uint8_t, 2>& values) {
    if (slot == TWildEditCommand::RateSlot) {
        table.Rate = values[0];
    } else {
        table.Slots[slot].Level = values[0];
        table.Slots[slot].Species = values[1];
    }
}

TWildEditCommand::TWildEditCommand(TWildDocument& document, TEditView& view, bool water, int slot,
                                   std::array<uint8_t, 2> before, std::array<uint8_t, 2> after)
    : TMapEditCommand(document, view, QStringLiteral("Encounter Edit")), Wild(document),
      Water(water), Slot(slot), Before(before), After(after) {}

std::array<uint8_t, 2> WildValues(const TWildTable& table, int slot) {
    if (slot == TWildEditCommand::RateSlot)
        return {table.Rate, 0};
    return {table.Slots[slot].Level, table.Slots[slot].Species};
}

// Where a malformed file lays the map's cells over its tables, the cells
// there hold what the tables do, so that either written into the image
// leaves the same bytes.
void ShowTablesInCells(TWildDocument& document, TEditView& view) {
    if (!document.HasMap() || document.ReadOnlyMap || document.WildTables.WildTableOffset == 0)
        return;
    std::vector<uint8_t>& blocks = document.MapBlocks;
    const int64_t start = document.MapDataOffset, from = document.WildTables.WildTableOffset;
    std::vector<int> cells;
    // Walks only the overlap of the cells with the two 21-byte tables. With 100 cells from $D000
    // and tables at $D05A, it visits cells 90 to 99.
    for (int64_t at = std::max(start, from);
         at < std::min<int64_t>(start + int64_t(blocks.size()), from + 2 * 21); ++at) {
        const uint8_t* byte = WildTableByteAt(document.WildTables, at);
        const size_t i = size_t(at - start);
        // WildTableByteAt gives null past the last present table, as when just one has a rate.
        if (byte && blocks[i] != *byte) {
            blocks[i] = *byte;
            cells.push_back(int(i));
        }
    }
    if (!cells.empty())
        view.MapCellsChanged(cells);
}

void TWildEditCommand::Apply(bool forward) {
    TWildTable& table = Water ? Wild.WildTables.WaterTable : Wild.WildTables.LandTable;
    Put(table, Slot, forward ? After : Before);
    ShowTablesInCells(Wild, View);
    View.EncountersChanged();
}

bool EditWildTable(TWildDocument& document, TEditView& view, bool water, int slot,
                   std::array<uint8_t, 2> values) {
    TWildTable& table = water ? document.WildTables.WaterTable : document.WildTables.LandTable;
    // RateSlot is -1, so it must be tested before the range check. Clearing the unused second
    // value lets {25, 7} match a stored rate of 25 and make no edit.
    if (slot == TWildEditCommand::RateSlot)
        values[1] = 0;
    else if (slot < 0 || slot >= int(std::size(table.Slots)))
        return false;
    // Must be read before Put overwrites the values that undo needs.
    const std::array<uint8_t, 2> before = WildValues(table, slot);
    if (values == before)
        return false;
    Put(table, slot, values);
    ShowTablesInCells(document, view);
    PushEdit(document,
             std::make_unique<TWildEditCommand>(document, view, water, slot, before, values));
    return true;
}
