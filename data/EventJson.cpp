/*
 * Turns events into JSON and back, for --info, --apply and the clipboard. The writers serve the
 * reading side as well: ReadList prints the current events and compares them with each entry, and
 * an entry that matches stands for that very event. Entries without a match go to ReadWarp,
 * ReadSign or ReadObject, which check their keys and numbers through TEntry. The first failure
 * stops the reading and leaves its reason in the refusal text.
 */
#include "EventJson.h"

#include "MapChanges.h"

#include <QJsonDocument>

// The keys written here must stay the ones ReadWarp accepts, since a warp that matches no current
// one is read back through it. The same holds for signs and objects.
QJsonObject WarpJson(const TWarp& w) {
    return QJsonObject{{"x", w.X}, {"y", w.Y}, {"map", w.DestMap}, {"warp", w.DestWarp}};
}

QJsonObject SignJson(const TSign& s) {
    return QJsonObject{{"x", s.X}, {"y", s.Y}, {"text", s.Text}};
}

QJsonObject ObjectJson(const TMapObject& o) {
    QJsonObject object{{"x", o.X},           {"y", o.Y},
                       {"sprite", o.Sprite}, {"movement", o.Movement},
                       {"range", o.Range},   {"text", o.Text}};
    // Written as a pair or not at all, because ReadObject needs both keys once it sees either.
    if (o.TrainerClass && o.TrainerNumber) {
        object["trainerClass"] = *o.TrainerClass;
        object["trainerNumber"] = *o.TrainerNumber;
    }
    // An object with trainer values and an item prints all three keys. ReadObject refuses such an
    // entry, so it is taken back only where ReadList matches it with a current event.
    if (o.Item)
        object["item"] = *o.Item;
    return object;
}

namespace {

template <typename T, typename ToJson> QJsonArray ArrayOf(const std::vector<T>& list, ToJson json) {
    QJsonArray array;
    for (const T& e : list)
        array.append(json(e));
    return array;
}

// One entry's numbers, each checked against the byte that holds it.
class TEntry {
public:
    // The JSON object is held by reference and must outlive the entry. What names the entry in
    // messages, such as "sign 2", and Refusal may be null.
    TEntry(const QJsonObject& json, QString what, QString* refusal)
        : Json(json), What(std::move(what)), Refusal(refusal) {}

    bool Has(const char* key) const { return Json.contains(QLatin1String(key)); }
    // The keys an entry of its kind may have.
    bool OnlyKeys(std::initializer_list<const char*> keys) {
        // A misspelt key is refused, not passed over. The first word of What gives the kind: for
        // "sign 2" a key "txt" yields: sign 2: "txt" is not a key of signs.
        for (auto k = Json.begin(); k != Json.end(); ++k)
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const char* key) { return k.key() == QLatin1String(key); }))
                return Fail(QStringLiteral("\"%1\" is not a key of %2s.")
                                .arg(k.key(), What.section(u' ', 0, 0)));
        return true;
    }
    // value is set only on success; on a failure it keeps what it had.
    bool Number(const char* key, int low, int high, int& value) {
        if (!Has(key))
            return Fail(QStringLiteral("it has no \"%1\".").arg(QLatin1String(key)));
        QString why;
        const std::optional<int> n = ChangeNumber(Json, QLatin1String(key), low, high, &why);
        if (!n)
            return Fail(why);
        value = *n;
        return true;
    }
    // Number fills an int, so the value passes through one; the range 0 to 255 is checked before
    // the cast, and nothing is cut off.
    template <typename Byte> bool Byte8(const char* key, Byte& value) {
        int n = 0;
        if (!Number(key, 0, 255, n))
            return false;
        value = Byte(n);
        return true;
    }
    // Returns false in every case, so that a check can fail and return in one statement. With a
    // null Refusal only the text is dropped.
    bool Fail(const QString& why) {
        if (Refusal)
            *Refusal = What + QStringLiteral(": ") + why;
        return false;
    }

private:
    const QJsonObject& Json;
    QString What;
    QString* Refusal;
};

std::optional<TWarp> ReadWarp(const QJsonObject& json, const QString& what, QString* refusal) {
    TEntry e(json, what, refusal);
    TWarp w;
    // The checks run left to right and stop at the first failure, so an unknown key is reported
    // before a missing or bad number.
    if (!e.OnlyKeys({"x", "y", "map", "warp"}) || !e.Byte8("x", w.X) || !e.Byte8("y", w.Y) ||
        !e.Byte8("map", w.DestMap) || !e.Byte8("warp", w.DestWarp))
        return std::nullopt;
    return w;
}

std::optional<TSign> ReadSign(const QJsonObject& json, const QString& what, QString* refusal) {
    TEntry e(json, what, refusal);
    TSign s;
    if (!e.OnlyKeys({"x", "y", "text"}) || !e.Byte8("x", s.X) || !e.Byte8("y", s.Y) ||
        !e.Byte8("text", s.Text))
        return std::nullopt;
    return s;
}

std::optional<TMapObject> ReadObject(const QJsonObject& json, const QString& what,
                                     QString* refusal) {
    TEntry e(json, what, refusal);
    TMapObject o;
    int text = 0;
    // The limits are those of a byte moved down by the bias: with a bias of 4, positions run from
    // -4 to 251.
    const int low = -ObjectPositionBias, high = 255 - ObjectPositionBias;
    if (!e.OnlyKeys({"x", "y", "sprite", "movement", "range", "text", "trainerClass",
                     "trainerNumber", "item"}) ||
        !e.Number("x", low, high, o.X) || !e.Number("y", low, high, o.Y) ||
        !e.Byte8("sprite", o.Sprite) || !e.Byte8("movement", o.Movement) ||
        !e.Byte8("range", o.Range) || !e.Number("text", 0, TextIdMask, text))
        return std::nullopt;
    // The number in the JSON lacks the trainer and item bits, so it is limited to TextIdMask and
    // set through WithText; the kind follows below.
    o = WithText(o, uint8_t(text));
    // Either key makes the entry a trainer, so that one given without the other is refused as
    // missing and not ignored.
    const bool trainer = e.Has("trainerClass") || e.Has("trainerNumber");
    // The comma drops the false that Fail returns once the text is set, and the empty optional is
    // what goes back.
    if (trainer && e.Has("item"))
        return e.Fail(QStringLiteral("an object is a trainer or holds an item, not both.")),
               std::nullopt;
    if (trainer) {
        uint8_t c = 0, n = 0;
        if (!e.Byte8("trainerClass", c) || !e.Byte8("trainerNumber", n))
            return std::nullopt;
        // The kind is set first, so the class and number from the entry replace whatever WithKind
        // leaves in those fields.
        o = WithKind(o, TObjectKind::Trainer);
        o.TrainerClass = c;
        o.TrainerNumber = n;
    } else if (e.Has("item")) {
        uint8_t item = 0;
        if (!e.Byte8("item", item))
            return std::nullopt;
        o = WithKind(o, TObjectKind::Item);
        o.Item = item;
    }
    return o;
}

// Reads json[key] as a whole list when it is there.
template <typename T, typename Reader, typename ToJson>
bool ReadList(const QJsonObject& json, const char* key, const char* name, int firstNumber,
              Reader read, ToJson print, std::vector<T>& list, QString* refusal) {
    // A missing key leaves the list as it is, while an empty array replaces it: "signs": []
    // removes all signs of the map.
    if (!json.contains(QLatin1String(key)))
        return true;
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isArray()) {
        if (refusal)
            *refusal = QStringLiteral("\"%1\" must be a list of %1 as --info prints them.")
                           .arg(QLatin1String(key));
        return false;
    }
    const QJsonArray array = value.toArray();
    // Gathered apart from list, which the loop still needs for its comparisons and which must stay
    // whole if a later entry is refused.
    std::vector<T> read_;
    read_.reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i + firstNumber);
        if (!array[i].isObject()) {
            if (refusal)
                *refusal = QStringLiteral("%1 must be an object as --info prints it.").arg(what);
            return false;
        }
        const QJsonObject entry = array[i].toObject();
        // As --info prints an event of the list: that event itself.
        const auto same = [&](const T& e) { return print(e) == entry; };
        // The same place is tried first: two events may print alike yet differ in their bytes, and
        // an unchanged list must keep each where it was.
        if (size_t(i) < list.size() && same(list[size_t(i)])) {
            read_.push_back(list[size_t(i)]);
            continue;
        }
        // Then any place, so that an event moved within the list keeps its bytes. Among several
        // that print alike the first is taken.
        if (const auto found = std::find_if(list.begin(), list.end(), same); found != list.end()) {
            read_.push_back(*found);
            continue;
        }
        const std::optional<T> e = read(entry, what, refusal);
        if (!e)
            return false;
        read_.push_back(*e);
    }
    list = std::move(read_);
    return true;
}

} // namespace

QJsonArray WarpsJson(const std::vector<TWarp>& warps) { return ArrayOf(warps, WarpJson); }
QJsonArray SignsJson(const std::vector<TSign>& signs) { return ArrayOf(signs, SignJson); }
QJsonArray ObjectsJson(const std::vector<TMapObject>& objects) {
    return ArrayOf(objects, ObjectJson);
}

// An empty list leaves its key out, which ReadEventLists takes as no change to that list, not as a
// wish to empty it.
QJsonObject EventListsJson(const TEventLists& lists) {
    QJsonObject json;
    if (!lists.Warps.empty())
        json["warps"] = WarpsJson(lists.Warps);
    if (!lists.Signs.empty())
        json["signs"] = SignsJson(lists.Signs);
    if (!lists.Objects.empty())
        json["objects"] = ObjectsJson(lists.Objects);
    return json;
}

std::optional<TEventLists> ReadEventLists(const QJsonObject& json, const TEventLists& current,
                                          QString* refusal) {
    // Work goes on in a copy: if the objects are refused, warps and signs already read are dropped
    // with it.
    TEventLists lists = current;
    // Numbered as the Events page numbers them: warps from 0, the others from 1.
    if (!ReadList(json, "warps", "warp", 0, ReadWarp, WarpJson, lists.Warps, refusal) ||
        !ReadList(json, "signs", "sign", 1, ReadSign, SignJson, lists.Signs, refusal) ||
        !ReadList(json, "objects", "object", 1, ReadObject, ObjectJson, lists.Objects, refusal))
        return std::nullopt;
    return lists;
}

QString EventsText(const TEventLists& lists) {
    return QString::fromUtf8(QJsonDocument(EventListsJson(lists)).toJson(QJsonDocument::Indented));
}

std::optional<TEventLists> EventsOfText(const QString& text) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    // Read against empty lists, so no entry can match a current event and each passes through its
    // reader. The reason for a refusal is not kept.
    std::optional<TEventLists> lists = ReadEventLists(json.object(), {}, nullptr);
    // An object with none of the three keys reads without error as three empty lists, so {"a": 1}
    // has to be turned away here.
    if (!lists || (lists->Warps.empty() && lists->Signs.empty() && lists->Objects.empty()))
        return std::nullopt;
    return lists;
}
