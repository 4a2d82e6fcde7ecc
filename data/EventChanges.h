#pragma once

#include "StructuralEdit.h"

#include <QJsonObject>

class TEditorDocument;

// --apply's change of a map's events: the lists "warps", "signs" and
// "objects" in the shape --info prints them (EventJson.h), each given
// replacing the map's list whole, planned as PlanEventLists plans them.
// References by number that the change leaves naming other warps or people
// are told as a warning.
TStructuralPlan PlanEventChanges(const TEditorDocument& document, int map,
                                 const QJsonObject& changes, const TMapNamer& name);
