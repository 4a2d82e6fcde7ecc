/*
 * Gathers what the image says about one map into a JSON object. ReadMapInfo drives it: it reads
 * the header, refuses a map of size 0, reads the events, has MapInfoObject build the object and
 * then lets AddHeaderFieldsInfo add what takes further reads. MapInfoJson prints the result as
 * indented text. A refusal travels as an empty object, which cannot be mistaken for a map because
 * a filled one has its fixed keys.
 */
#include "MapInfo.h"

#include "ConnectionEdits.h"
#include "EventJson.h"
#include "MapLoad.h"
#include "MapMusic.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject MapInfoObject(uint8_t map, const QString& name, uint8_t bank, const TMapHeader& header,
                          const TMapObjects& objects) {
    // Indexed by direction number, so the names must stay in the order North to East.
    static const char* const directions[DirectionCount] = {"north", "south", "west", "east"};
    QJsonArray connections;
    for (int d = North; d <= East; ++d)
        if (header.HasConnection(d))
            connections.append(
                QJsonObject{{"direction", directions[d]}, {"map", header.Connections[d].MapIndex}});
    QJsonObject info{{"map", map},
                     {"name", name},
                     {"bank", bank},
                     {"tileset", header.TilesetNumber},
                     {"width", header.Width},
                     {"height", header.Height},
                     {"dataPointer", header.DataPtr},
                     {"textPointer", header.TextPtr},
                     {"scriptPointer", header.OtherPtr},
                     {"objectPointer", header.ObjectPtr},
                     {"borderBlock", objects.BorderBlock},
                     {"connections", connections},
                     {"warps", WarpsJson(objects.Warps)},
                     {"signs", SignsJson(objects.Signs)},
                     {"objects", ObjectsJson(objects.Objects)}};
    // The key is left out when the events carry no problem, so its presence is the signal.
    if (objects.Problem)
        info["problem"] = *objects.Problem;
    return info;
}

// What a header's fields tell beyond MapInfoObject: each connection's offset
// (read with the neighbour's size) and the map's song.
static void AddHeaderFieldsInfo(QJsonObject& info, TEditorDocument& document, uint8_t map) {
    const TConnectionSet links =
        ReadConnections(*document.Rom, document.MapDirectory, map, document.Addressing);
    QJsonArray connections;
    for (int d = North; d <= East; ++d)
        if (links[size_t(d)])
            connections.append(QJsonObject{{"direction", DirectionName(d)},
                                           {"map", links[size_t(d)]->Neighbour},
                                           {"offset", links[size_t(d)]->Offset}});
    // Replaces the array MapInfoObject stored under this key, whose entries have no offset; a
    // direction without a link from ReadConnections drops out of the list.
    info["connections"] = connections;
    if (const auto music = ReadMapMusic(document.Rom->Data(), map))
        info["music"] = QJsonObject{{"song", music->Song}, {"bank", music->Bank}};
}

QJsonObject ReadMapInfo(TEditorDocument& document, uint8_t map, const QString& name,
                        QString* error) {
    // error may be null: the empty object alone tells the caller of the refusal.
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return QJsonObject();
    };
    if (!document.Rom)
        return fail(QStringLiteral("No ROM file is open."));
    RomImage& rom = *document.Rom;
    const TMapHeader header = ReadMapHeader(rom, document.MapDirectory, map, document.Addressing);
    // One zero side is enough to refuse: 0 x 9 gives 0. The events of such a map are not read.
    if (header.Width * header.Height == 0)
        return fail(HeaderErrorText);
    const TMapObjects objects =
        ReadMapObjects(rom, document.MapDirectory, map, header, document.Addressing);
    QJsonObject info = MapInfoObject(map, name, document.MapDirectory.Bank(map), header, objects);
    // Has to come after MapInfoObject, whose connections it overwrites.
    AddHeaderFieldsInfo(info, document, map);
    return info;
}

QByteArray MapInfoJson(TEditorDocument& document, uint8_t map, const QString& name,
                       QString* error) {
    const QJsonObject info = ReadMapInfo(document, map, name, error);
    if (info.isEmpty())
        return QByteArray();
    return QJsonDocument(info).toJson(QJsonDocument::Indented);
}
