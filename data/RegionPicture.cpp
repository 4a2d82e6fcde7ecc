#include "RegionPicture.h"

#include "IndexedDrawing.h"
#include "MapStrips.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// A map placed in the region with what drawing it needs.
struct TPlaced {
    uint8_t Map = 0;
    QPoint Origin; // in blocks from the start map's top-left cell
    TMapLoadPlan Plan;
    QRect Cells() const { return QRect(Origin, QSize(Plan.Header.Width, Plan.Header.Height)); }
};

struct TPlacement {
    std::vector<TPlaced> Maps;
    std::vector<TLeftOut> LeftOut;
    std::optional<TMessage> Refusal;
};

// Where the map connected in direction d of map lies, from map's origin: the
// strip's first canvas cell (FirstColumn, FirstRow) is map position
// (FirstColumn - 3, FirstRow - 3) and shows the connected map's block
// SourceOffset, which lies at column SourceOffset mod nW, row SourceOffset
// div nW of it (rounding down: an offset before the array is a row above).
QPoint ConnectedOrigin(const TMapHeader& map, int d, const TMapHeader& connected) {
    const TStrip strip = StripOf(map, d, connected);
    const int width = std::max<int>(connected.Width, 1);
    int row = strip.SourceOffset / width, column = strip.SourceOffset % width;
    if (column < 0)
        column += width, --row;
    return QPoint(strip.FirstColumn - 3 - column, strip.FirstRow - 3 - row);
}

TLeftOut::TReason RefusalReason(const TMapLoadPlan& plan) {
    if (!plan.PassedSizeCheck)
        return TLeftOut::Header;
    return plan.Refusal->Text == TilesetErrorText ? TLeftOut::Tileset : TLeftOut::Bounds;
}

TPlacement Place(TEditorDocument& document, uint8_t startMap) {
    TPlacement region;
    TPlaced start{startMap, QPoint(0, 0), PlanMapLoad(document, startMap)};
    if (start.Plan.Refusal) {
        region.Refusal = start.Plan.Refusal;
        return region;
    }
    std::array<int, 256> placedAt;
    placedAt.fill(-1);
    std::array<bool, 256> refused{};
    placedAt[startMap] = 0;
    region.Maps.push_back(start);
    // Breadth-first: Maps doubles as the queue.
    for (size_t next = 0; next < region.Maps.size(); ++next) {
        // A copy: placing a map may move the vector.
        const TPlaced from = region.Maps[next];
        for (int d = North; d <= East; ++d) {
            if (!from.Plan.Header.HasConnection(d))
                continue;
            const uint8_t to = from.Plan.Header.Connections[d].MapIndex;
            const auto leave = [&](TLeftOut::TReason reason, uint8_t other = 0) {
                region.LeftOut.push_back({to, from.Map, d, reason, other});
            };
            if (refused[to])
                continue; // listed when first reached
            if (placedAt[to] >= 0) {
                const TPlaced& there = region.Maps[size_t(placedAt[to])];
                if (from.Origin + ConnectedOrigin(from.Plan.Header, d, there.Plan.Header) !=
                    there.Origin)
                    leave(TLeftOut::PlacedElsewhere);
                continue;
            }
            TPlaced placed{to, {}, PlanMapLoad(document, to)};
            if (placed.Plan.Refusal) {
                refused[to] = true;
                leave(RefusalReason(placed.Plan));
                continue;
            }
            placed.Origin = from.Origin + ConnectedOrigin(from.Plan.Header, d, placed.Plan.Header);
            const QRect cells = placed.Cells();
            const auto covered =
                std::find_if(region.Maps.begin(), region.Maps.end(),
                             [&](const TPlaced& p) { return p.Cells().intersects(cells); });
            if (covered != region.Maps.end()) {
                leave(TLeftOut::Overlap, covered->Map);
                continue;
            }
            placedAt[to] = int(region.Maps.size());
            region.Maps.push_back(placed);
        }
    }
    return region;
}

// The region's top-left corner, in blocks from the start map's origin.
QPoint Corner(const std::vector<TPlaced>& maps) {
    QPoint corner = maps.front().Origin;
    for (const TPlaced& p : maps)
        corner = QPoint(std::min(corner.x(), p.Origin.x()), std::min(corner.y(), p.Origin.y()));
    return corner;
}

void Describe(const TPlacement& placement, std::vector<TRegionMap>& maps, QSize& size) {
    if (placement.Maps.empty())
        return;
    const QPoint corner = Corner(placement.Maps);
    QRect all;
    for (const TPlaced& p : placement.Maps) {
        const QRect cells = p.Cells().translated(-corner);
        maps.push_back({p.Map, cells});
        all |= cells;
    }
    size = all.size();
}

// The scratch document a region is drawn with: the caller's image with the
// map being edited written into it, directory and palettes.
void CopyDocument(const TEditorDocument& document, TEditorDocument& scratch) {
    scratch.Rom = std::make_unique<RomImage>(*document.Rom);
    scratch.MapDirectory = document.MapDirectory;
    scratch.PaletteTable = document.PaletteTable;
    if (document.HasMap()) {
        scratch.Rom->Position = document.MapDataOffset;
        scratch.Rom->Write(document.MapBlocks.data(), int64_t(document.MapBlocks.size()));
    }
}

// Makes the placed map scratch's current map, its tileset built unless the
// one built last is the same (same tileset in the same palette).
void TakeMap(TEditorDocument& scratch, const TPlaced& p, bool tilesetBuilt) {
    scratch.MapHeader = p.Plan.Header;
    if (!tilesetBuilt) {
        scratch.TilePalette4 = PaletteColors(scratch.PaletteTable, PaletteNumberForMap(p.Map));
        BuildTileset(scratch, p.Plan.Header.TilesetNumber, p.Plan.Tileset);
    }
    scratch.MapDataOffset = p.Plan.DataOffset;
    scratch.MapBlocks.assign(size_t(p.Plan.Header.Width) * p.Plan.Header.Height, 0);
    scratch.Rom->Position = p.Plan.DataOffset;
    scratch.Rom->Read(scratch.MapBlocks.data(), int64_t(scratch.MapBlocks.size()));
    scratch.ShownMap = p.Map;
}

} // namespace

TRegionLayout PlaceRegion(TEditorDocument& document, uint8_t startMap) {
    const TPlacement placement = Place(document, startMap);
    TRegionLayout layout;
    layout.LeftOut = placement.LeftOut;
    layout.Refusal = placement.Refusal;
    Describe(placement, layout.Maps, layout.Size);
    return layout;
}

namespace {

// RegionPicture; an indexed picture that cannot be (more than 256 colours)
// sets fellBack, and what it returns is of no use.
TRegionPicture Drawn(const TEditorDocument& document, uint8_t startMap,
                     const TMapRenderOptions& options, const QColor& background,
                     const TRegionProgress& progress, bool indexed, bool& fellBack) {
    if (!document.Rom) // made whole at once: gcc's sanitizer build misreads an assignment here
        return {QImage(),
                {},
                {},
                TMessage{TMessage::Error, QStringLiteral("No ROM file is open.")},
                false};
    TRegionPicture result;
    TEditorDocument scratch(document.Addressing, document.BlocksListed);
    CopyDocument(document, scratch);
    TPlacement placement = Place(scratch, startMap);
    result.LeftOut = placement.LeftOut;
    result.Refusal = placement.Refusal;
    QSize size;
    Describe(placement, result.Maps, size);
    if (result.Refusal)
        return result;

    const int64_t width = int64_t(size.width()) * 32, height = int64_t(size.height()) * 32;
    if (width * height > MaxRegionPicturePixels) {
        result.Refusal = TMessage{
            TMessage::Error,
            QStringLiteral("The picture of this region would be %1 × %2 pixels, %3; a picture "
                           "may take at most %4.")
                .arg(width)
                .arg(height)
                .arg(ReadableSize(width * height * 4), ReadableSize(MaxRegionPicturePixels * 4))};
        return result;
    }
    // Indexed: each tileset's colours are added as it is built, before its
    // maps are drawn in coded colours (TColourIndex).
    TColourIndex colours;
    std::array<QImage, 256> coded;
    TMapRenderOptions drawn = options;
    drawn.Pictures = &coded;
    const QColor face = options.Face;
    indexed = indexed && options.Zoom == 1 && !options.DimMargin && background.isValid() &&
              background.alpha() == 255 && face.isValid() && face.alpha() == 255 &&
              colours.Add(background.rgb()) && colours.Add(face.rgb());
    drawn.Face = QColor::fromRgb(colours.Coded(face.rgb()));
    QImage picture(int(width), int(height), indexed ? QImage::Format_Indexed8 : BitmapFormat);
    if (picture.isNull()) {
        result.Refusal =
            TMessage{TMessage::Error, QStringLiteral("There is not enough memory for a picture of "
                                                     "%1 × %2 pixels.")
                                          .arg(width)
                                          .arg(height)};
        return result;
    }
    const int total = int(placement.Maps.size());
    if (progress && !progress(0, total)) {
        result.Cancelled = true;
        return result;
    }
    if (indexed)
        FillIndexed(picture, uchar(colours.Find(background.rgb())));
    else
        picture.fill(background);

    // Drawn in the order of their tilesets and palettes, each pair's blocks
    // are composed once, and only one pair's are held at a time.
    const QPoint corner = Corner(placement.Maps);
    std::vector<const TPlaced*> order;
    for (const TPlaced& p : placement.Maps)
        order.push_back(&p);
    const auto pair = [](const TPlaced* p) {
        return std::make_tuple(p->Plan.Header.TilesetNumber, PaletteNumberForMap(p->Map));
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const TPlaced* a, const TPlaced* b) { return pair(a) < pair(b); });
    QPainter painter;
    if (!indexed)
        painter.begin(&picture);
    for (size_t i = 0; i < order.size(); ++i) {
        const TPlaced& p = *order[i];
        const bool built = i > 0 && pair(order[i - 1]) == pair(&p);
        TakeMap(scratch, p, built);
        const QPoint at = (p.Origin - corner) * 32;
        // Canvas cell (3, 3), the map's first, lands on the map's place.
        const QRect cells(96, 96, 32 * p.Plan.Header.Width, 32 * p.Plan.Header.Height);
        if (indexed) {
            if (!built && !colours.Code(scratch.BlockImages, coded)) {
                fellBack = true; // more than 256 colours: what result holds is dropped
                return result;
            }
            const auto draw = [&](QPainter& band, const QRect& clip) {
                DrawMap(scratch, band, clip, drawn);
            };
            if (!DrawIndexed(picture, at, cells, colours.Coded(background.rgb()), draw)) {
                result.Refusal =
                    TMessage{TMessage::Error, QStringLiteral("There is not enough "
                                                             "memory for the picture.")};
                return result;
            }
        } else {
            painter.setTransform(QTransform::fromTranslate(at.x() - 96, at.y() - 96));
            DrawMap(scratch, painter, cells, options);
        }
        if (progress && !progress(int(i) + 1, total)) {
            result.Cancelled = true;
            return result;
        }
    }
    if (indexed)
        picture.setColorTable(colours.Table());
    else
        painter.end();
    result.Picture = picture;
    return result;
}

} // namespace

TRegionPicture RegionPicture(const TEditorDocument& document, uint8_t startMap,
                             const TMapRenderOptions& options, const QColor& background,
                             const TRegionProgress& progress, bool indexed) {
    bool fellBack = false;
    if (indexed) {
        TRegionPicture picture =
            Drawn(document, startMap, options, background, progress, true, fellBack);
        if (!fellBack)
            return picture;
    }
    return Drawn(document, startMap, options, background, progress, false, fellBack);
}

namespace {

QString DirectionName(int d) {
    static const char* const names[] = {"north", "south", "west", "east"};
    return QLatin1String(names[std::clamp(d, 0, 3)]);
}

QString ReasonText(const TLeftOut& left, const std::function<QString(int)>& name) {
    switch (left.Reason) {
    case TLeftOut::Header:
        return QStringLiteral("its header gives it no size");
    case TLeftOut::Tileset:
        return QStringLiteral("its tileset is unusable");
    case TLeftOut::Bounds:
        return QStringLiteral("its blocks run past the end of the ROM");
    case TLeftOut::PlacedElsewhere:
        return QStringLiteral("it is already shown at another place");
    case TLeftOut::Overlap:
        return QStringLiteral("it would cover part of %1").arg(name(left.Other));
    }
    return QString();
}

QString Capitalized(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString LeftOutText(const std::vector<TLeftOut>& leftOut,
                    const std::function<QString(int map)>& mapName) {
    if (leftOut.empty())
        return QString();
    const std::function<QString(int)> name =
        mapName ? mapName : [](int map) { return QStringLiteral("map %1").arg(map); };
    QString text = leftOut.size() == 1
                       ? QStringLiteral("1 connection could not be followed; the picture leaves "
                                        "out what it leads to:")
                       : QStringLiteral("%1 connections could not be followed; the picture leaves "
                                        "out what they lead to:")
                             .arg(leftOut.size());
    for (const TLeftOut& left : leftOut)
        text += QStringLiteral("\n%1, %2 of %3: %4.")
                    .arg(Capitalized(name(left.Map)), DirectionName(left.Direction),
                         name(left.From), ReasonText(left, name));
    return text;
}
