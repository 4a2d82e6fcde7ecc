#pragma once

#include "data/MapObjects.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;

// The properties of the event selected on the Events page, beside its map:
// a warp's step, destination map (chosen by name, typed as in the map list's
// find box) and destination warp (one of that map's warps); a sign's step
// and text id; an object's step, sprite (with its picture), movement, range
// or direction, text id, and whether it is a trainer (class and number) or
// an item (which one). Every change goes to the page as the event with the
// new value, which makes it one edit; the page then shows the events again.
// The controls carry object names for tests: EventTitle, EventX, EventY,
// WarpMap, WarpDestination, SignText, ObjectSprite, ObjectMovement,
// ObjectRange, ObjectText, ObjectKind, TrainerClass, TrainerNumber, ObjectItem.
class TEventPanel : public QWidget {
public:
    struct THandlers {
        std::function<void(int index, const TWarp& warp)> WarpChanged;
        std::function<void(int index, const TSign& sign)> SignChanged;
        std::function<void(int index, const TMapObject& object)> ObjectChanged;
        // A map's warps, for a warp's destination; none when it cannot be read.
        std::function<std::vector<TWarp>(int map)> WarpsOf;
        // A sprite's picture as the map shows it; null when it cannot be read.
        std::function<QImage(uint8_t sprite)> SpritePicture;
    };
    explicit TEventPanel(THandlers handlers, QWidget* parent = nullptr);

    // The map's events (a map of width x height blocks) with event index of
    // kind selected; none: the panel says how to select one.
    void ShowEvent(const TMapObjects& objects, int width, int height,
                   std::optional<std::pair<TEventKind, int>> selected);
    // The sprites' pictures are drawn again when next shown (another map's
    // colours, another file).
    void ForgetSprites();

private:
    enum TRow {
        X,
        Y,
        WarpMap,
        WarpDestination,
        SignText,
        Sprite,
        Movement,
        Range,
        Text,
        Kind,
        TrainerClass,
        TrainerNumber,
        Item,
        RowCount
    };
    void ShowRows(std::initializer_list<TRow> rows);
    void FillWarp(const TWarp& warp);
    void FillObject(const TMapObject& object);
    void FillDestinationWarps(int map, int warp);
    void FillSprites(uint8_t sprite);
    void FillRange(uint8_t movement, uint8_t range);
    void ChooseTypedMap();
    void Edited(const QWidget* from);
    void SetSteps(int x, int y, int bias);

    THandlers Handlers;
    TMapObjects Objects;
    std::optional<std::pair<TEventKind, int>> Selected;
    int Width = 0, Height = 0;
    bool Filling = false; // the controls are being set: no change to report
    std::map<int, QIcon> SpriteIcons;
    bool SpritesDrawn = false;

    QFormLayout* Form = nullptr;
    QLabel* Title = nullptr;
    QLabel* Hint = nullptr;
    QWidget* Fields[RowCount] = {};
    QSpinBox *XBox = nullptr, *YBox = nullptr, *SignTextBox = nullptr, *TextBox = nullptr;
    QSpinBox *ClassBox = nullptr, *TrainerNumberBox = nullptr, *ItemBox = nullptr;
    QComboBox *MapBox = nullptr, *DestinationBox = nullptr, *SpriteBox = nullptr;
    QComboBox *MovementBox = nullptr, *RangeBox = nullptr, *KindBox = nullptr;
};
