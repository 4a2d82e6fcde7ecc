/*
 * Turns the JSON values for a map's tileset, border block, music and connections into structural
 * plans. Each function checks the shape and range of its value, then hands plain numbers to the
 * planner for that property, which works out the change. A value that fails the checks comes back
 * through Refused as a plan with just the reason set.
 */
#include "PropertyChanges.h"

#include "ConnectionEdits.h"
#include "EditorDocument.h"
#include "HeaderEdits.h"
#include "MapChanges.h"

#include <QJsonArray>

namespace {

TStructuralPlan Refused(const QString& why) {
    TStructuralPlan plan;
    plan.Refusal = why;
    return plan;
}

// The offsets a connection may be given: a neighbour shifted further meets
// no map the game can hold.
constexpr int OffsetLimit = 255;

} // namespace

TStructuralPlan PlanTilesetKey(const TEditorDocument& document, int map, const QJsonObject& changes,
                               const TMapNamer& name) {
    QString refusal;
    const std::optional<int> tileset =
        ChangeNumber(changes, QStringLiteral("tileset"), 0, 255, &refusal);
    if (!tileset)
        return Refused(refusal);
    TTilesetPlan plan = PlanTilesetChange(document, map, *tileset, name);
    // Blocks past the end do not make the planner refuse; they are left as a question for the
    // user. Nobody can be asked here, so the plan is turned into a refusal that names the two ways
    // on.
    if (!plan.IsRefused() && !plan.PastTheEnd.empty())
        return Refused(plan.PastTheEndText +
                       QStringLiteral(" Change those blocks first, or choose the tileset in Map "
                                      "Properties, which asks."));
    return plan;
}

TStructuralPlan PlanBorderBlockKey(const TEditorDocument& document, int map,
                                   const QJsonObject& changes, const TMapNamer& name) {
    QString refusal;
    const std::optional<int> block =
        ChangeNumber(changes, QStringLiteral("borderBlock"), 0, 255, &refusal);
    if (!block)
        return Refused(refusal);
    // The cast keeps the value because ChangeNumber was given the range 0 to 255.
    return PlanBorderBlockChange(document, map, uint8_t(*block), name);
}

TStructuralPlan PlanMusicKey(const TEditorDocument& document, int map, const QJsonObject& changes,
                             const TMapNamer& name) {
    const QJsonValue value = changes.value(QStringLiteral("music"));
    // A missing key yields an undefined value, which is no object either, so it is refused here as
    // well.
    if (!value.isObject())
        return Refused(QStringLiteral("\"music\" must be an object with \"song\" and \"bank\", "
                                      "as --info prints it."));
    const QJsonObject music = value.toObject();
    // Unknown keys are refused, so a misspelt one is reported instead of being passed over while
    // the music stays as it was.
    for (auto k = music.begin(); k != music.end(); ++k)
        if (k.key() != QLatin1String("song") && k.key() != QLatin1String("bank"))
            return Refused(
                QStringLiteral("\"music\" takes \"song\" and \"bank\", not \"%1\".").arg(k.key()));
    // Starting from the present music lets a key that is left out keep its value: an object with
    // only "song" leaves the bank alone. If no music can be read, the defaults of TMapMusic fill
    // the gap.
    TMapMusic wanted = ReadMapMusic(document.Rom->Data(), map).value_or(TMapMusic{});
    QString refusal;
    for (const auto& [key, field] : {std::pair{QStringLiteral("song"), &wanted.Song},
                                     std::pair{QStringLiteral("bank"), &wanted.Bank}}) {
        if (!music.contains(key))
            continue;
        const std::optional<int> number = ChangeNumber(music, key, 0, 255, &refusal);
        if (!number)
            return Refused(refusal);
        *field = uint8_t(*number);
    }
    return PlanMusicChange(document, map, wanted, name);
}

TStructuralPlan PlanConnectionsKey(const TEditorDocument& document, int map,
                                   const QJsonObject& changes, const TMapNamer& name) {
    const QJsonValue value = changes.value(QStringLiteral("connections"));
    const QString shape = QStringLiteral("\"connections\" must be a list of objects with "
                                         "\"direction\", \"map\" and \"offset\", as --info "
                                         "prints it");
    if (!value.isArray())
        return Refused(shape + QLatin1Char('.'));
    const TConnectionSet now =
        ReadConnections(*document.Rom, document.MapDirectory, uint8_t(map), document.Addressing);
    // Starts without links and is filled only from the list, so the list is the whole wanted set
    // and not a patch: a direction it leaves out is passed on without a connection.
    TConnectionSet wanted;
    std::array<bool, DirectionCount> given{};
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isObject())
            return Refused(shape + QLatin1Char('.'));
        const QJsonObject c = entry.toObject();
        for (auto k = c.begin(); k != c.end(); ++k)
            if (k.key() != QLatin1String("direction") && k.key() != QLatin1String("map") &&
                k.key() != QLatin1String("offset"))
                return Refused(shape + QStringLiteral(", not \"%1\".").arg(k.key()));
        int d = North;
        // Leaves d one past East when no direction has the name given, which the next check turns
        // into a refusal.
        while (d <= East && c.value(QStringLiteral("direction")).toString() != DirectionName(d))
            ++d;
        if (d > East)
            return Refused(QStringLiteral("A connection's \"direction\" must be \"north\", "
                                          "\"south\", \"west\" or \"east\"."));
        // Without this check a second entry for the same direction would silently replace the
        // first.
        if (given[size_t(d)])
            return Refused(
                QStringLiteral("There are two connections to the %1.").arg(DirectionName(d)));
        given[size_t(d)] = true;
        QString refusal;
        const std::optional<int> neighbour =
            ChangeNumber(c, QStringLiteral("map"), 0, 255, &refusal);
        if (!neighbour)
            return Refused(refusal);
        TConnectionLink link{*neighbour, 0};
        if (c.contains(QStringLiteral("offset"))) {
            const std::optional<int> offset =
                ChangeNumber(c, QStringLiteral("offset"), -OffsetLimit, OffsetLimit, &refusal);
            if (!offset)
                return Refused(refusal);
            link.Offset = *offset;
        } else if (now[size_t(d)] && now[size_t(d)]->Neighbour == link.Neighbour) {
            // An entry without an offset keeps the present one only if the same neighbour is
            // already on that side. If map 12 lies to the west at offset 4, naming it there again
            // keeps 4, while another map, or map 12 to the north where it was not before, starts
            // at 0.
            link.Offset = now[size_t(d)]->Offset;
        }
        wanted[size_t(d)] = link;
    }
    return PlanConnections(document, map, wanted, name);
}
