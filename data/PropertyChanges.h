#pragma once

#include "StructuralEdit.h"

#include <QJsonObject>

class TEditorDocument;

// The kinds of change --apply takes for a map's header fields (MapChanges.h),
// each from the key --info prints: "tileset"; "borderBlock"; "music", an
// object {song, bank} (a key left out keeps the map's); and "connections",
// the whole list in --info's shape ({direction, map, offset}; an offset left
// out keeps the one the direction has with the same neighbour, else 0),
// mirrored on the neighbours as the window does. A tileset whose blockset
// lacks blocks the map holds is refused, listing them: the command line
// cannot ask.
TStructuralPlan PlanTilesetKey(const TEditorDocument& document, int map, const QJsonObject& changes,
                               const TMapNamer& name);
TStructuralPlan PlanBorderBlockKey(const TEditorDocument& document, int map,
                                   const QJsonObject& changes, const TMapNamer& name);
TStructuralPlan PlanMusicKey(const TEditorDocument& document, int map, const QJsonObject& changes,
                             const TMapNamer& name);
TStructuralPlan PlanConnectionsKey(const TEditorDocument& document, int map,
                                   const QJsonObject& changes, const TMapNamer& name);
