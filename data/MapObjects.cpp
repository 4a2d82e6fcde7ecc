/*
 * Parses a map's object data out of the image and writes moved event positions back into it.
 * ReadMapObjects walks the records in order through rom.Position, stops at the first that does not
 * fit, and stores with each record the file offset of its position bytes. WriteEventPosition later
 * uses that offset, after EventPositionProblem has checked the event, the range and the image's
 * end, so a move needs no second parse. The offsets are right only while the object data stays
 * where it was read.
 */
#include "MapObjects.h"

namespace {

// Reads count bytes at the image's position only when it holds them all: a
// record cut by the end of the file is not taken in part.
bool ReadWhole(RomImage& rom, uint8_t* bytes, int64_t count) {
    // Comparing with the bytes left, rather than adding count to Position, also refuses a Position
    // past the end, where the difference is negative. A count of 0 succeeds, which objects without
    // extra bytes rely on.
    if (rom.Position < 0 || count > rom.Size() - rom.Position)
        return false;
    rom.Read(bytes, count);
    return true;
}

QString Hex(int64_t value) {
    const QString digits = QString::number(value < 0 ? -value : value, 16).toUpper();
    return (value < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

// Bytes an object's record has after its 6: trainer class and number, or the
// item; the trainer bit wins when both are set.
int ExtraBytes(uint8_t textByte) {
    // 0x45 gives 2, 0x85 gives 1, 0x05 gives 0 and 0xC5 gives 2.
    return textByte & TrainerTextBit ? 2 : textByte & ItemTextBit ? 1 : 0;
}

QString EndsBefore(uint8_t map, const char* list) {
    return QStringLiteral("Object data of map %1 ends at the end of the file before the number "
                          "of %2.")
        .arg(map)
        .arg(QLatin1String(list));
}

QString EndsWithin(uint8_t map, size_t read, int count, const char* list) {
    return QStringLiteral("Object data of map %1 ends at the end of the file: %2 of %3 %4 read.")
        .arg(map)
        .arg(read)
        .arg(count)
        .arg(QLatin1String(list));
}

struct TKindNames {
    const char* Name;
    const char* Capitalized;
    const char* Plural;
};

TKindNames NamesOf(TEventKind kind) {
    switch (kind) {
    case TEventKind::Warp:
        return {"warp", "Warp", "warps"};
    case TEventKind::Sign:
        return {"sign", "Sign", "signs"};
    case TEventKind::Object:
        break;
    }
    return {"object", "Object", "objects"};
}

// Does not check index, so it may be called only once index is known to lie within the list of
// that kind.
int32_t PositionOffsetOf(const TMapObjects& objects, TEventKind kind, int index) {
    return kind == TEventKind::Warp   ? objects.Warps[size_t(index)].PositionOffset
           : kind == TEventKind::Sign ? objects.Signs[size_t(index)].PositionOffset
                                      : objects.Objects[size_t(index)].PositionOffset;
}

} // namespace

TMapObjects ReadMapObjects(RomImage& rom, const TMapDirectory& directory, uint8_t mapIndex,
                           const TMapHeader& header, TAddressing addressing) {
    TMapObjects objects;
    objects.MapIndex = mapIndex;
    if (!directory.HasEntry(mapIndex)) {
        objects.Problem = QStringLiteral("Map %1 has no entry in the map directory.").arg(mapIndex);
        return objects;
    }
    const uint8_t bank = directory.Bank(mapIndex);
    // Set before the first read, so the offset is there even when Problem reports that nothing
    // could be read at it.
    objects.Offset = RomAddress(addressing, bank, header.ObjectPtr);
    rom.Position = objects.Offset;
    if (!ReadWhole(rom, &objects.BorderBlock, 1)) {
        objects.Problem = QStringLiteral("Object data of map %1 lies outside the file (pointer "
                                         "%2 in bank %3).")
                              .arg(mapIndex)
                              .arg(Hex(header.ObjectPtr), Hex(bank));
        return objects;
    }

    uint8_t count = 0;
    if (!ReadWhole(rom, &count, 1)) {
        objects.Problem = EndsBefore(mapIndex, "warps");
        return objects;
    }
    objects.Warps.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Taken before the read moves on: a warp's record starts with y, so its start is also its
        // position offset.
        const auto at = int32_t(rom.Position);
        uint8_t r[4];
        if (!ReadWhole(rom, r, sizeof r)) {
            objects.Problem = EndsWithin(mapIndex, objects.Warps.size(), count, "warps");
            return objects;
        }
        objects.Warps.push_back(TWarp{r[0], r[1], r[2], r[3], at});
    }

    if (!ReadWhole(rom, &count, 1)) {
        objects.Problem = EndsBefore(mapIndex, "signs");
        return objects;
    }
    objects.Signs.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto at = int32_t(rom.Position);
        uint8_t r[3];
        if (!ReadWhole(rom, r, sizeof r)) {
            objects.Problem = EndsWithin(mapIndex, objects.Signs.size(), count, "signs");
            return objects;
        }
        objects.Signs.push_back(TSign{r[0], r[1], r[2], at});
    }

    if (!ReadWhole(rom, &count, 1)) {
        objects.Problem = EndsBefore(mapIndex, "objects");
        return objects;
    }
    objects.Objects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto at = int32_t(rom.Position);
        uint8_t r[8];
        // The || keeps r[5] from being used before the first 6 bytes are in. An object whose extra
        // bytes are cut off is dropped whole, so size() counts complete records.
        if (!ReadWhole(rom, r, 6) || !ReadWhole(rom, r + 6, ExtraBytes(r[5]))) {
            objects.Problem = EndsWithin(mapIndex, objects.Objects.size(), count, "objects");
            return objects;
        }
        TMapObject object;
        object.Sprite = r[0];
        // A stored 4 becomes 0 and a stored 0 becomes -4, hence int rather than a byte.
        object.Y = r[1] - ObjectPositionBias;
        object.X = r[2] - ObjectPositionBias;
        object.Movement = r[3];
        object.Range = r[4];
        object.TextByte = r[5];
        object.Text = r[5] & TextIdMask;
        // IsTrainer and IsItem look at TextByte, so it must be set by now. They must agree with
        // ExtraBytes, since r[6] and r[7] hold only what that count had read.
        if (object.IsTrainer()) {
            object.TrainerClass = r[6];
            object.TrainerNumber = r[7];
        } else if (object.IsItem()) {
            object.Item = r[6];
        }
        // The sprite byte comes first, so y lies one byte into the record.
        object.PositionOffset = at + 1;
        objects.Objects.push_back(object);
    }
    return objects;
}

std::optional<QString> EventPositionProblem(int64_t imageSize, const TMapObjects& objects,
                                            TEventKind kind, int index, int x, int y) {
    size_t count = 0;
    switch (kind) {
    case TEventKind::Warp:
        count = objects.Warps.size();
        break;
    case TEventKind::Sign:
        count = objects.Signs.size();
        break;
    case TEventKind::Object:
        count = objects.Objects.size();
        break;
    }
    const TKindNames names = NamesOf(kind);
    const QLatin1String name(names.Name);
    if (index < 0 || size_t(index) >= count)
        return QStringLiteral("Map %1 has no %2 %3.").arg(objects.MapIndex).arg(name).arg(index);

    // Named only when refused: the editor writes many positions back unmoved.
    const auto event = [&] {
        return QStringLiteral("%1 %2 of map %3")
            .arg(QLatin1String(names.Capitalized))
            .arg(index)
            .arg(objects.MapIndex);
    };
    // With the bias of 4 an object may have x from -4 to 251: 251 + 4 = 255 still fits a byte, 252
    // does not. Warps and signs take 0 to 255.
    const int bias = kind == TEventKind::Object ? ObjectPositionBias : 0;
    if (x + bias < 0 || x + bias > 255 || y + bias < 0 || y + bias > 255)
        return QStringLiteral("%1 cannot stand at X: %2, Y: %3: positions of %4 lie between %5 "
                              "and %6.")
            .arg(event())
            .arg(x)
            .arg(y)
            .arg(QLatin1String(names.Plural))
            .arg(-bias)
            .arg(255 - bias);

    const int32_t at = PositionOffsetOf(objects, kind, index);
    // Two bytes are written, so in an image of 100 bytes the last offset allowed is 98. An image
    // shorter than 2 bytes makes the limit negative, which refuses every offset.
    if (at < 0 || at > imageSize - 2)
        return QStringLiteral("%1 cannot be moved: its position lies outside the file (offset "
                              "%2).")
            .arg(event(), Hex(at));
    return std::nullopt;
}

std::optional<QString> WriteEventPosition(RomImage& rom, const TMapObjects& objects,
                                          TEventKind kind, int index, int x, int y) {
    if (auto problem = EventPositionProblem(rom.Size(), objects, kind, index, x, y))
        return problem;
    const int bias = kind == TEventKind::Object ? ObjectPositionBias : 0;
    const int32_t at = PositionOffsetOf(objects, kind, index);
    // An object moved to x 10, y 5 stores 9, 14. objects is not updated and keeps the position it
    // was read with.
    const uint8_t bytes[2] = {uint8_t(y + bias), uint8_t(x + bias)};
    rom.Position = at;
    rom.Write(bytes, sizeof bytes);
    return std::nullopt;
}
