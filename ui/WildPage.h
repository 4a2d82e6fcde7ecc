#pragma once

#include "Edition.h"
#include "data/Wild.h"

#include <QWidget>

class TMapEditorForm;

// The "Wild Pokémon" page: the current map's land and water tables.
class TWildPage : public QWidget, public TEncounterEditor {
public:
    TWildPage(TMapEditorForm& form, QWidget* page);

    void LoadPokemon(uint8_t mapIndex) override;
    void SavePokemon() override;
    int32_t WildTableOffset() const override { return Tables.WildTableOffset; }
    void Forget() override { Tables.WildTableOffset = 0; }

    TWildTables Tables;

private:
    TMapEditorForm& Form;
};
