#pragma once

#include "data/HeaderEdits.h"
#include "data/MapProperties.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class TEditorDocument;

// Tools > Map Properties...: the tileset, the border block (chosen among the
// pictures of the tileset chosen), the song and its bank as the music table
// stores them (with the songs the table names, each named by the maps that
// play it), and the connection of each edge: whether there is one, the map
// beyond it and its offset along the edge. What the values chosen need is
// planned afresh at every change: why they cannot be had (OK is then
// disabled), and what they rewrite besides the map's own header. The dialog
// only plans; its caller asks about blocks past the end of a tileset
// (TilesetPlan) and applies Chosen() (ApplyMapProperties).
class TMapPropertiesDialog : public QDialog {
public:
    TMapPropertiesDialog(const TEditorDocument& document, int map, const TMapNamer& name,
                         QWidget* parent = nullptr);
    ~TMapPropertiesDialog() override;

    QComboBox* TilesetCombo = nullptr; // item n: tileset n (the map's own past them, if it is)
    QComboBox* BorderCombo = nullptr;  // item data: the block
    QSpinBox* SongBox = nullptr;
    QSpinBox* BankBox = nullptr;
    QComboBox* SongCombo = nullptr; // the songs of the table; item data: song | bank << 8
    std::array<QCheckBox*, DirectionCount> ConnectedBoxes{};
    std::array<QComboBox*, DirectionCount> NeighbourCombos{}; // item n: map n, 0..255
    std::array<QSpinBox*, DirectionCount> OffsetBoxes{};
    QLabel* NotesLabel = nullptr;   // what the change rewrites, what to know first
    QLabel* ProblemLabel = nullptr; // why it cannot be done
    QDialogButtonBox* Buttons = nullptr;

    // The properties as the dialog shows them.
    TMapProperties Chosen() const;
    // The plan of the tileset chosen, with the blocks it lacks.
    const TTilesetPlan& TilesetPlan() const { return Tileset; }
    bool IsRefused() const { return Problem.has_value(); }

private:
    int ChosenTileset() const;
    void FillBorderPictures();
    void ShowSongName();
    void Replan();

    const TEditorDocument& Document;
    const int Map;
    TMapNamer Name;
    TMapProperties Start;
    TTilesetPlan Tileset;
    std::optional<QString> Problem;
    int PicturesOf = -1; // the tileset whose pictures BorderCombo shows
    bool Filling = false;
};
