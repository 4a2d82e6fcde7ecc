#pragma once

#include "Edition.h"
#include "data/WildDocument.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class TPageHost;

// The "Wild Pokémon" page: the current map's land and water tables. Edits go
// into the two records only, each one edit of the history (EditWildTable);
// SavePokemon puts them back into the image where LoadPokemon found them.
class TWildPage : public QWidget, public TEncounterEditor {
public:
    TWildPage(TPageHost& host, QWidget* page);

    void LoadPokemon(uint8_t mapIndex) override;
    int64_t SavePokemon() override;
    void WriteTablesInto(RomImage& image) const override;
    int32_t WildTableOffset() const override { return Tables.WildTableOffset; }
    // A new file was opened: nothing of the old one is written into it, and
    // the page goes back to how it looked before the first map.
    void Forget() override;
    void TakeOverPendingRates() override;
    void ShowTables() override;
    void CellsChanged(const std::vector<int>& cells) override;

    void UpdatePokemon();
    void LandPkmnBoxClick();
    void WaterPkmnBoxClick();
    void LandReplaceBtnClick();
    void WaterReplaceBtnClick();
    void LandRateTrackExit();
    void WaterRateTrackExit();

    TWildTables& Tables; // the document's

    QLabel* NoWildPkmnLabel = nullptr;
    QCheckBox* SpeciesByName = nullptr; // the species choices in name order, not the game's
    QGroupBox* LandGroup1 = nullptr;
    QGroupBox* WaterGroup1 = nullptr;

    QListWidget* LandPkmnBox = nullptr;
    QListWidget* LandLevelBox = nullptr;
    QGroupBox* LandPkmnGroup = nullptr;
    QComboBox* LandPkmnCombo = nullptr;
    QGroupBox* LandLevelGroup = nullptr;
    QSpinBox* LandPkmnLevel = nullptr;
    QPushButton* LandReplaceBtn = nullptr;
    QGroupBox* LandRateGroup = nullptr;
    QSlider* LandRateTrack = nullptr;
    QLabel* Less1 = nullptr;
    QLabel* More1 = nullptr;
    QLabel* LandPercent = nullptr;
    QLabel* OffsetLabel1 = nullptr;
    QLabel* LandOffset1 = nullptr;

    QListWidget* WaterPkmnBox = nullptr;
    QListWidget* WaterLevelBox = nullptr;
    QGroupBox* WaterPkmnGroup = nullptr;
    QComboBox* WaterPkmnCombo = nullptr;
    QGroupBox* WaterLevelGroup = nullptr;
    QSpinBox* WaterPkmnLevel = nullptr;
    QPushButton* WaterReplaceBtn = nullptr;
    QGroupBox* WaterRateGroup = nullptr;
    QSlider* WaterRateTrack = nullptr;
    QLabel* Less2 = nullptr;
    QLabel* More2 = nullptr;
    QLabel* WaterPercent = nullptr;
    QLabel* OffsetLabel2 = nullptr;
    QLabel* WaterOffset1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls one table is shown and edited with; land and water alike.
    struct TTableControls {
        TWildTable& Table;
        QListWidget* PkmnBox;
        QListWidget* LevelBox;
        QComboBox* PkmnCombo;
        QSpinBox* PkmnLevel;
        QPushButton* ReplaceBtn;
        QSlider* RateTrack;
        QLabel* Percent;
    };
    TTableControls Land();
    TTableControls Water();

    // Every control inside one table's group box.
    struct TBuiltTable {
        QListWidget* PkmnBox;
        QListWidget* LevelBox;
        QGroupBox* PkmnGroup;
        QComboBox* PkmnCombo;
        QGroupBox* LevelGroup;
        QSpinBox* PkmnLevel;
        QPushButton* ReplaceBtn;
        QGroupBox* RateGroup;
        QSlider* RateTrack;
        QLabel* Less;
        QLabel* More;
        QLabel* Percent;
        QLabel* OffsetLabel;
        QLabel* Offset;
    };
    TBuiltTable BuildTable(QGroupBox* box, const QString& kind, const QString& number,
                           const QString& offsetName);
    void ShowStartSettings();
    void ShowTable(const TTableControls& c);
    void ShowRate(const TTableControls& c, int rate);
    void FillLists(const TTableControls& c);
    void RowSelected(const TTableControls& c);
    void Replace(const TTableControls& c);
    void TakeOverRate(const TTableControls& c);
    void Record(const TTableControls& c, int slot, std::array<uint8_t, 2> values);
    void SetOffsetCaption(QLabel* label, const QString& caption);
    void ShowSpeciesOrder();

    TPageHost& Host;
};
