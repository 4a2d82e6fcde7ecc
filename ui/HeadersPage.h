#pragma once

#include "data/Map.h"
#include "data/MapObjects.h"

#include <QGroupBox>
#include <QString>

#include <array>

class QLabel;

// The "Headers" page's group "Primary Map Header": the current map's header
// as the game stores it, read-only. Beside the designed captions "Tileset:",
// "Height:", "Width:" (decimal), "Data Pointer:" and "Text Pointer:" (the
// 16-bit pointers in $-hex, as stored, within the map's bank), and "Label7",
// which becomes "Script Pointer: $4123"; below them the connection flags,
// each direction's connected map (number and name), the object data
// pointer, the border block and the number of warps, signs and objects. A
// problem reading the object data shows beneath the group.
class THeadersPage : public QGroupBox {
public:
    // The group, at its designed place on sheet (the window's TabSheet4).
    explicit THeadersPage(QWidget* sheet);

    void ShowHeader(const TMapHeader& header, const TMapObjects& objects);
    void Clear(); // no map: captions only

    // The value beside each row, by the names of the rows in order: "Tileset",
    // "Height", "Width", "DataPointer", "TextPointer", then "Label7" itself
    // (caption and value in one), "Connections", "North", "South", "West",
    // "East", "ObjectPointer", "BorderBlock", "Events". Their labels carry the
    // object names "<name>Value" ("Label7" for Label7).
    static constexpr int RowCount = 14;
    QString Value(int row) const;
    QString ProblemText() const; // empty when the object data was read whole

private:
    std::array<QLabel*, RowCount> Values{};
    QLabel* Problem = nullptr;
};
