/*
 * Stands in for the wild encounter page and makes the real one on first need. Showing the sheet,
 * LoadPokemon and WildPageOf go through Page(), which makes it; the other forwarded calls leave an
 * unmade page unmade and do nothing or return 0.
 */
#include "DeferredWildPage.h"

#include "WildPage.h"

#include <QEvent>
#include <QWidget>

// The sheet is this object's parent and deletes it along with itself.
TDeferredWildPage::TDeferredWildPage(TPageHost& host, QWidget* page)
    : QObject(page), Host(host), Sheet(page) {
    page->installEventFilter(this);
}

TWildPage& TDeferredWildPage::Page() {
    if (!Made) {
        // One showing is enough: later Show events have nothing left to make.
        Sheet->removeEventFilter(this);
        Made = new TWildPage(Host, Sheet);
        // A child made while its parent shows must be shown itself.
        if (Sheet->isVisible())
            for (QWidget* child : Sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                child->show();
    }
    return *Made;
}

bool TDeferredWildPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Sheet && event->type() == QEvent::Show)
        Page();
    // False lets the Show event go on to the sheet.
    return false;
}

void TDeferredWildPage::LoadPokemon(uint8_t mapIndex) { Page().LoadPokemon(mapIndex); }

int64_t TDeferredWildPage::SavePokemon() { return Made ? Made->SavePokemon() : 0; }

void TDeferredWildPage::WriteTablesInto(RomImage& image) const {
    if (Made)
        Made->WriteTablesInto(image);
}

int32_t TDeferredWildPage::WildTableOffset() const { return Made ? Made->WildTableOffset() : 0; }

void TDeferredWildPage::CellsChanged(const std::vector<int>& cells) {
    if (Made)
        Made->CellsChanged(cells);
}

void TDeferredWildPage::Forget() {
    if (Made)
        Made->Forget();
}

void TDeferredWildPage::TakeOverPendingRates() {
    if (Made)
        Made->TakeOverPendingRates();
}

void TDeferredWildPage::ShowTables() {
    if (Made)
        Made->ShowTables();
}

// The cast gives null for a null pointer as well as for another kind of editor.
TWildPage* WildPageOf(TEncounterEditor* encounters) {
    auto* deferred = dynamic_cast<TDeferredWildPage*>(encounters);
    return deferred ? &deferred->Page() : nullptr;
}
