/*
 * Applies a JSON object of changes to one map, as a series of edits that either all stand or are
 * all undone. ApplyMapChanges first checks the keys against the table of ChangeKinds and against
 * the map's present info, and touches the image after that. Each kind given then makes a plan,
 * which is applied and pushed on the document's history before the next kind plans. Refusals
 * travel up as text in the plan or the result, not as exceptions.
 */
#include "MapChanges.h"

#include "DocumentEdits.h"
#include "EditorDocument.h"
#include "EventChanges.h"
#include "EventJson.h"
#include "MapInfo.h"
#include "MapResize.h"
#include "PropertyChanges.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

TStructuralPlan Refused(const QString& why) {
    TStructuralPlan plan;
    plan.Refusal = why;
    return plan;
}

// Starts from the map's present size and overwrites the sides that are given, so {"width": 12} on
// a map 10 wide and 9 high asks for 12 x 9. The cast to uint8_t relies on the caller having
// checked that map is within 0..255.
TStructuralPlan PlanSize(const TEditorDocument& document, int map, const QJsonObject& changes,
                         const TMapNamer& name) {
    TResizeRequest request;
    request.Map = map;
    QString refusal;
    // Absent keys keep the map's size (reading moves only the image's position).
    const TMapHeader now =
        ReadMapHeader(*document.Rom, document.MapDirectory, uint8_t(map), document.Addressing);
    request.Width = now.Width;
    request.Height = now.Height;
    for (const auto& [key, side] : {std::pair{QStringLiteral("width"), &request.Width},
                                    std::pair{QStringLiteral("height"), &request.Height}}) {
        if (!changes.contains(key))
            continue;
        const std::optional<int> value = ChangeNumber(changes, key, 1, MaxResizedSide, &refusal);
        if (!value)
            return Refused(refusal);
        *side = *value;
    }
    // Without this key FillBlock is left as TResizeRequest sets it, and the choice of block falls
    // to PlanResize.
    if (changes.contains(QStringLiteral("fillBlock"))) {
        const std::optional<int> block =
            ChangeNumber(changes, QStringLiteral("fillBlock"), 0, 255, &refusal);
        if (!block)
            return Refused(refusal);
        request.FillBlock = uint8_t(*block);
    }
    return PlanResize(document, request, name);
}

QString Shown(const QJsonValue& value) {
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    return value.isArray() ? QStringLiteral("another list") : QStringLiteral("another object");
}

} // namespace

// The list is built once and kept, because ApplyMapChanges holds pointers to its elements and
// compares them over several calls. The order here is the order of application.
const std::vector<TChangeKind>& ChangeKinds() {
    static const std::vector<TChangeKind> kinds = {
        {EventListKeys(), &PlanEventChanges},
        {{QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("fillBlock")},
         &PlanSize},
        {{QStringLiteral("tileset")}, &PlanTilesetKey},
        {{QStringLiteral("borderBlock")}, &PlanBorderBlockKey},
        {{QStringLiteral("music")}, &PlanMusicKey},
        {{QStringLiteral("connections")}, &PlanConnectionsKey},
    };
    return kinds;
}

// An absent key is refused like a wrong value, so callers with optional keys test contains first.
// JSON numbers arrive as doubles: 3.0 passes as 3, while 2.5 fails because its floor is 2. The
// range is checked before the cast to int, so the cast cannot overflow when low and high are ints.
// refusal may be null.
std::optional<int> ChangeNumber(const QJsonObject& changes, const QString& key, int low, int high,
                                QString* refusal) {
    const QJsonValue value = changes.value(key);
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::floor(number) != number || number < low || number > high) {
        if (refusal)
            *refusal = QStringLiteral("\"%1\" must be a whole number from %2 to %3, not %4.")
                           .arg(key)
                           .arg(low)
                           .arg(high)
                           .arg(Shown(value));
        return std::nullopt;
    }
    return int(number);
}

TChangesApplied ApplyMapChanges(TEditorDocument& document, TEditView& view, int map,
                                const QByteArray& json, const QString& name,
                                const TMapNamer& namer) {
    TChangesApplied applied;
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        applied.Refusal = QStringLiteral("The changes are not JSON: %1 (at character %2).")
                              .arg(error.errorString())
                              .arg(error.offset);
        return applied;
    }
    if (!parsed.isObject()) {
        applied.Refusal = QStringLiteral("The changes must be one JSON object, as --info prints.");
        return applied;
    }
    const QJsonObject changes = parsed.object();
    // This has to come before the casts to uint8_t below, which would turn map 256 into map 0.
    if (map < 0 || map > 255) {
        applied.Refusal = QStringLiteral("Map %1 does not exist.").arg(map);
        return applied;
    }
    QString refusal;
    const QJsonObject info = ReadMapInfo(document, uint8_t(map), name, &refusal);
    if (info.isEmpty()) {
        applied.Refusal = refusal;
        return applied;
    }

    // Every key is one a change takes, or one --info prints holding its value.
    std::vector<const TChangeKind*> given;
    // This pass runs over the whole object before anything is planned, so its refusals can return
    // with no edits to undo.
    for (auto k = changes.begin(); k != changes.end(); ++k) {
        const TChangeKind* kind = nullptr;
        for (const TChangeKind& c : ChangeKinds())
            if (c.Keys.contains(k.key()))
                kind = &c;
        if (kind) {
            // Keys of one kind are planned together: width and height both lead to the size entry,
            // which is listed once and so resizes the map once.
            if (std::find(given.begin(), given.end(), kind) == given.end())
                given.push_back(kind);
            continue;
        }
        if (!info.contains(k.key())) {
            applied.Refusal = QStringLiteral("\"%1\" is not a key --apply knows.").arg(k.key());
            return applied;
        }
        if (info.value(k.key()) != k.value()) {
            applied.Refusal = QStringLiteral("\"%1\" cannot be changed with --apply: the map's "
                                             "is %2, not %3.")
                                  .arg(k.key(), Shown(info.value(k.key())), Shown(k.value()));
            return applied;
        }
    }

    // Takes back as many history steps as this call has pushed, newest first, and leaves Edits at
    // 0. Edits made before the call stay.
    const auto undoAll = [&] {
        for (; applied.Edits > 0; --applied.Edits)
            document.History.Undo();
    };
    // Runs over ChangeKinds and not over given, which follows the object's sorted keys. There
    // borderBlock comes before width, yet the size has to be planned before the border block.
    for (const TChangeKind& kind : ChangeKinds()) {
        if (std::find(given.begin(), given.end(), &kind) == given.end())
            continue;
        // The plan is made from the document as the earlier kinds left it, so plans cannot be
        // collected first and applied later.
        const TStructuralPlan plan = kind.Plan(document, map, changes, namer);
        if (plan.IsRefused()) {
            undoAll();
            applied.Refusal = plan.Refusal;
            // Warnings gathered so far belong to edits that have just been undone.
            applied.Warnings.clear();
            return applied;
        }
        // Warnings are kept even from a plan that changes nothing, though such a plan adds no step
        // to the history.
        applied.Warnings << plan.Warnings;
        if (plan.ChangesNothing())
            continue;
        auto edit = ApplyStructuralEdit(document, view, plan);
        if (!edit) {
            undoAll();
            applied.Refusal = QStringLiteral("The changes could not be written into the image.");
            applied.Warnings.clear();
            return applied;
        }
        PushEdit(document, std::move(edit));
        // Counted once the edit is on the history, since undoAll calls Undo exactly this many
        // times.
        ++applied.Edits;
    }
    return applied;
}
