#pragma once

#include "Edition.h"

#include <QObject>

class TPageHost;
class TWildPage;
class QWidget;

// The "Wild Pokémon" page is made when it is first needed: when its tab is
// first shown or the first map is loaded. Its controls take a few
// milliseconds to make, which every start would otherwise wait for. Until
// then the page has nothing to save: no table was read, and a page not yet
// made is in its start state.
class TDeferredWildPage : public QObject, public TEncounterEditor {
public:
    TDeferredWildPage(TPageHost& host, QWidget* page);

    void LoadPokemon(uint8_t mapIndex) override;
    int64_t SavePokemon() override;
    void WriteTablesInto(RomImage& image) const override;
    int32_t WildTableOffset() const override;
    void Forget() override;
    void TakeOverPendingRates() override;
    void ShowTables() override;
    void CellsChanged(const std::vector<int>& cells) override;

    TWildPage& Page(); // made now if it was not yet
    bool IsMade() const { return Made != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPageHost& Host;
    QWidget* Sheet;
    TWildPage* Made = nullptr;
};

// The window's encounter page, made if it was not yet; null in the beta.
TWildPage* WildPageOf(TEncounterEditor* encounters);
