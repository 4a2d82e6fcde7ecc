/*
 * Turns event lists given as JSON into a plan: the map's events are read from the image, each
 * given list replaces the one read, and PlanEventLists plans the result, which is returned without
 * being applied.
 */
#include "EventChanges.h"

#include "EditorDocument.h"
#include "EventJson.h"
#include "MapLoad.h"

TStructuralPlan PlanEventChanges(const TEditorDocument& document, int map,
                                 const QJsonObject& changes, const TMapNamer& name) {
    TStructuralPlan refused;
    // An empty TMapNamer cannot be called, so the messages built here fall back to PlainMapName.
    const TMapNamer named = name ? name : TMapNamer(PlainMapName);
    // Reading moves only the image's position.
    RomImage& rom = *document.Rom;
    const TMapHeader header =
        ReadMapHeader(rom, document.MapDirectory, uint8_t(map), document.Addressing);
    const TMapObjects now =
        ReadMapObjects(rom, document.MapDirectory, uint8_t(map), header, document.Addressing);
    // Events read only in part cannot be the base: a list the JSON leaves out is kept from them.
    if (now.Problem) {
        refused.Refusal = QStringLiteral("%1's events cannot be changed so: they cannot be read "
                                         "whole (%2)")
                              .arg(named(map), *now.Problem);
        return refused;
    }
    QString why;
    const std::optional<TEventLists> lists = ReadEventLists(changes, ListsOf(now), &why);
    if (!lists) {
        refused.Refusal = why;
        return refused;
    }
    // The origins stay empty, since the JSON does not say which old event an entry came from.
    TEventListPlan plan =
        PlanEventLists(document, {map, QStringLiteral("Change Events"), *lists, {}}, name);
    if (plan.LeavesReferences())
        plan.Warnings << QStringLiteral("Left as they are, naming warps or objects of %1 by "
                                        "numbers that now mean others or none: %2.")
                             .arg(named(map),
                                  LeftReferenceLines(plan, name).join(QStringLiteral("; ")));
    return plan;
}
