#pragma once

#include "EditorDocument.h"
#include "Map.h"
#include "MapObjects.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

// A map's header, connections and events as one JSON object, numbers as
// numbers: map, name, bank, tileset, width, height, dataPointer, textPointer,
// scriptPointer, objectPointer, borderBlock, connections ({direction, map} in
// the order north, south, west, east), warps ({x, y, map, warp}, the warp
// counted from 0), signs ({x, y, text}) and objects ({x, y, sprite,
// movement, range, text} with trainerClass and trainerNumber, or item, where
// the object has them). Positions are in steps as the map shows them, texts
// without the trainer and item bits. When the object data could be read only
// in part, "problem" says so.
QJsonObject MapInfoObject(uint8_t map, const QString& name, uint8_t bank, const TMapHeader& header,
                          const TMapObjects& objects);

// The same for map number map, read from the document's image through its
// directory with its addressing, with each connection's offset (in blocks,
// as its record stores it) and the map's music ({song, bank}, as the music
// table stores them; none for a map without an entry); nothing of the document but the image's
// position changes, so a document holding only an opened image will do. A
// map whose header has size 0 (maps without a directory entry among them) is
// refused with HeaderErrorText, the loader's message: the result is empty and
// *error receives it.
QByteArray MapInfoJson(TEditorDocument& document, uint8_t map, const QString& name, QString* error);

// The same object, not yet printed; empty on a refusal.
QJsonObject ReadMapInfo(TEditorDocument& document, uint8_t map, const QString& name,
                        QString* error);
