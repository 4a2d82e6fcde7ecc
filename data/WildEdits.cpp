#include "WildEdits.h"

TWildEditCommand::TWildEditCommand(TWildDocument& document, TEditView& view, bool water, int slot,
                                   std::array<uint8_t, 2> before, std::array<uint8_t, 2> after)
    : TMapEditCommand(document, view, QStringLiteral("Encounter Edit")), Wild(document),
      Water(water), Slot(slot), Before(before), After(after) {}

std::array<uint8_t, 2> WildValues(const TWildTable& table, int slot) {
    if (slot == TWildEditCommand::RateSlot)
        return {table.Rate, 0};
    return {table.Slots[slot].Level, table.Slots[slot].Species};
}

void TWildEditCommand::Apply(bool forward) {
    TWildTable& table = Water ? Wild.WildTables.WaterTable : Wild.WildTables.LandTable;
    const std::array<uint8_t, 2>& values = forward ? After : Before;
    if (Slot == RateSlot) {
        table.Rate = values[0];
    } else {
        table.Slots[Slot].Level = values[0];
        table.Slots[Slot].Species = values[1];
    }
    View.EncountersChanged();
}
