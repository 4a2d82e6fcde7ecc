#include "WildPage.h"

#include "MapEditor.h"

TWildPage::TWildPage(TMapEditorForm& form, QWidget* page) : QWidget(page), Form(form) {}

void TWildPage::LoadPokemon(uint8_t mapIndex) { ReadWildTables(*Form.Rom, mapIndex, Tables); }

void TWildPage::SavePokemon() { WriteWildTables(*Form.Rom, Tables); }
