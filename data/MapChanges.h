#pragma once

#include "StructuralEdit.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TEditorDocument;

// The changes the command line's --apply makes to one map, given as a JSON
// object in the shape --info prints (MapInfo.h): a key that a kind of change
// takes sets that value; any other key --info prints must hold the map's
// value as it is (so --info's own output changes nothing); any other key is
// refused. Kinds of change are planned and applied in their order, each on
// the image the one before left.

// One kind of change: the keys it takes and how it plans them. Keys that the
// object leaves out keep the map's values; a plan that changes nothing is
// fine. A value of the wrong kind is a refusal of the plan.
struct TChangeKind {
    QStringList Keys;
    TStructuralPlan (*Plan)(const TEditorDocument& document, int map, const QJsonObject& changes,
                            const TMapNamer& name);
};

// Every kind, in the order they are applied: the map's events (warps, signs,
// objects: each list whole, EventChanges.h), before the size, so that events
// can be moved in before the map shrinks; the map's size (width, height,
// fillBlock: the block of new cells, the border block unless given); its
// header's fields (tileset, borderBlock, music, connections: PropertyChanges.h).
const std::vector<TChangeKind>& ChangeKinds();

struct TChangesApplied {
    std::optional<QString> Refusal; // nothing was changed
    QStringList Warnings;
    int Edits = 0; // the edits made, each on the document's history
};

// Reads the changes and applies them to map map of the document's image,
// each as an edit on its history. name is the map's name as --info gives it.
// On any refusal every edit made is undone again, so the image is as it was.
TChangesApplied ApplyMapChanges(TEditorDocument& document, TEditView& view, int map,
                                const QByteArray& json, const QString& name,
                                const TMapNamer& namer = {});

// A whole number from a change's key, in low..high; the refusal otherwise.
std::optional<int> ChangeNumber(const QJsonObject& changes, const QString& key, int low, int high,
                                QString* refusal);
