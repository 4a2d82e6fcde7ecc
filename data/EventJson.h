#pragma once

#include "EventLists.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Events as JSON, in the shape --info prints them (MapInfo.h): a warp
// {x, y, map, warp}, a sign {x, y, text}, an object {x, y, sprite, movement,
// range, text} with trainerClass and trainerNumber, or item. Positions are
// steps as the map shows them, texts without the trainer and item bits.
// --apply reads them back, and the clipboard carries events in this shape.

QJsonObject WarpJson(const TWarp& warp);
QJsonObject SignJson(const TSign& sign);
QJsonObject ObjectJson(const TMapObject& object);
QJsonArray WarpsJson(const std::vector<TWarp>& warps);
QJsonArray SignsJson(const std::vector<TSign>& signs);
QJsonArray ObjectsJson(const std::vector<TMapObject>& objects);

// {"warps": [...], "signs": [...], "objects": [...]}, each list only when it
// holds events.
QJsonObject EventListsJson(const TEventLists& lists);

// The lists of current, each that json gives ("warps", "signs", "objects")
// replaced by it; json's other keys are not looked at. An entry given as
// --info prints an event of current is that event, bytes and all (an
// object's text byte may hold both the trainer and the item bit). Every
// value is checked against what its bytes hold; on a refusal the result is
// empty and *refusal says why.
std::optional<TEventLists> ReadEventLists(const QJsonObject& json, const TEventLists& current,
                                          QString* refusal);

// Events as the clipboard carries them: EventListsJson's object as text.
QString EventsText(const TEventLists& lists);
// The events of such a text; none when it is not a JSON object giving at
// least one event in a list ReadEventLists reads.
std::optional<TEventLists> EventsOfText(const QString& text);

// The keys ReadEventLists takes.
inline const QStringList& EventListKeys() {
    static const QStringList keys = {QStringLiteral("warps"), QStringLiteral("signs"),
                                     QStringLiteral("objects")};
    return keys;
}
