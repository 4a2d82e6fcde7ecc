/*
 * Reads a map's editable properties and applies the changed ones as a chain of undoable edits.
 * ApplyMapProperties reads the present values once through ReadMapProperties, then takes the
 * differing fields in turn: a planner makes a plan, apply carries it out on the document and keeps
 * the edit in made. Only after the last field do the edits go to PushEdit; a failure before that
 * goes through refuse, which takes them back.
 */
#include "MapProperties.h"

#include "DocumentEdits.h"
#include "EditorDocument.h"
#include "HeaderEdits.h"
#include "MapLayout.h"

std::optional<TMapProperties> ReadMapProperties(const TEditorDocument& document, int map) {
    if (!document.Rom)
        return std::nullopt;
    TImageDraft draft(document); // the image with the map shown's unsaved cells
    const TImageLayout layout =
        ReadImageLayout(draft.Image(), document.MapDirectory, document.Addressing);
    if (!layout.IsMap(map) || !layout.Maps[size_t(map)].Readable ||
        !layout.Maps[size_t(map)].HasSize())
        return std::nullopt;
    const TMapPlace& place = layout.Maps[size_t(map)];
    TMapProperties properties;
    properties.Tileset = place.Header.TilesetNumber;
    properties.BorderBlock = place.Header.BorderBlock;
    properties.Music = ReadMapMusic(draft.Bytes(), map);
    properties.Connections = ConnectionsOf(layout, place);
    return properties;
}

TPropertiesApplied ApplyMapProperties(TEditorDocument& document, TEditView& view, int map,
                                      const TMapProperties& wanted, bool keepBlocksPastTheEnd,
                                      const TMapNamer& name) {
    TPropertiesApplied applied;
    // The edits are made one after another, each planned on the image the
    // one before left, and join the history only once all could be made: a
    // refusal undoes those made, also where the document keeps no history.
    std::vector<std::unique_ptr<TStructuralEditCommand>> made;
    // Undo runs from the last edit to the first, since each was planned on the image its
    // predecessor left. The warnings go too, as the changes they speak of are no longer there.
    const auto refuse = [&](const QString& why) {
        for (auto edit = made.rbegin(); edit != made.rend(); ++edit)
            (*edit)->undo();
        applied.Refusal = why;
        applied.Warnings.clear();
        return applied;
    };
    // A plan without a refusal gets here when ApplyStructuralEdit returned no edit; the general
    // text covers that.
    const auto why = [](const TStructuralPlan& plan) {
        return plan.Refusal.value_or(
            QStringLiteral("The change could not be written into the image."));
    };
    const std::optional<TMapProperties> now = ReadMapProperties(document, map);
    if (!now)
        return refuse(QStringLiteral("The header of %1 cannot be read.")
                          .arg(name ? name(map) : PlainMapName(map)));
    const auto apply = [&](const TStructuralPlan& plan) {
        if (plan.IsRefused())
            return false;
        applied.Warnings << plan.Warnings;
        // Counts as success, with the plan's warnings kept but no edit made, so Edits can be lower
        // than the number of differing fields.
        if (plan.ChangesNothing())
            return true;
        auto edit = ApplyStructuralEdit(document, view, plan);
        if (!edit)
            return false;
        made.push_back(std::move(edit));
        return true;
    };
    if (wanted.Tileset != now->Tileset) {
        const TTilesetPlan plan = PlanTilesetChange(document, map, wanted.Tileset, name);
        // A refused plan skips this and fails in apply, so its own reason is the one reported.
        if (!plan.IsRefused() && !plan.PastTheEnd.empty() && !keepBlocksPastTheEnd)
            return refuse(plan.PastTheEndText);
        if (!apply(plan))
            return refuse(why(plan));
    }
    if (wanted.BorderBlock != now->BorderBlock) {
        const TStructuralPlan plan = PlanBorderBlockChange(document, map, wanted.BorderBlock, name);
        if (!apply(plan))
            return refuse(why(plan));
    }
    // No song in wanted leaves the table as it is rather than clearing the entry.
    if (wanted.Music && wanted.Music != now->Music) {
        const TStructuralPlan plan = PlanMusicChange(document, map, *wanted.Music, name);
        if (!apply(plan))
            return refuse(why(plan));
    }
    if (wanted.Connections != now->Connections) {
        const TConnectionPlan plan = PlanConnections(document, map, wanted.Connections, name);
        if (!apply(plan))
            return refuse(why(plan));
    }
    // Their first redo only tells the view.
    for (auto& edit : made)
        PushEdit(document, std::move(edit));
    // Moving the edits out empties the pointers, not the vector, so its size still counts them.
    applied.Edits = int(made.size());
    return applied;
}
