#pragma once

#include "data/ConnectionEdits.h"
#include "data/Map.h"
#include "data/MapMusic.h"
#include "data/MapObjects.h"

#include <QGroupBox>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

// The "Headers" page's group "Primary Map Header": the current map's header
// as the game stores it, read-only, as rows of a caption and a value in two
// columns. The designed captions "Tileset:", "Height:", "Width:" (decimal),
// "Data Pointer:" and "Text Pointer:" (the 16-bit pointers in $-hex, as
// stored, within the map's bank), and "Label7", which reads "Script
// Pointer:" once a map is shown; below them the connection flags with the
// directions they name, each direction's connected map (number and name)
// with the offset its record stores, the object data pointer, the border
// block, the song and its bank, and the number of warps, signs and objects.
// Below the group, "Map Properties..." edits them. The rows keep their designed places where the
// font and the group's title leave room, and move down and apart where they do not; the group grows
// to hold them whole. A problem reading the object data shows beneath the group.
class THeadersPage : public QGroupBox {
public:
    // The group, at its designed place on sheet (the window's TabSheet4).
    explicit THeadersPage(QWidget* sheet);

    // links: the connections with their offsets; music: none when the map
    // has no entry in the music table.
    void ShowHeader(const TMapHeader& header, const TMapObjects& objects,
                    const TConnectionSet& links, const std::optional<TMapMusic>& music);
    void Clear(); // no map: captions only

    // The value of each row, by the names of the rows in order: "Tileset",
    // "Height", "Width", "DataPointer", "TextPointer", "ScriptPointer",
    // "Connections", "North", "South", "West", "East", "ObjectPointer",
    // "BorderBlock", "Music", "Events". Their labels carry the object names
    // "<name>Value"; the script pointer's caption is "Label7".
    static constexpr int RowCount = 15;
    QString Value(int row) const;
    QString ProblemText() const; // empty when the object data was read whole

    // "Map Properties...", beneath the group; the window connects it.
    QPushButton* PropertiesButton = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Every row in its place, whole, for the font in use; on a page not
    // shown, once it is: measuring the rows' texts is most of a map load.
    void Arrange();

    bool ArrangeWhenShown = false;

    std::array<QLabel*, RowCount> Captions{};
    std::array<QLabel*, RowCount> Values{};
    QLabel* Problem = nullptr;
};
