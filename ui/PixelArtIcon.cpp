/*
 * Makes icons from small drawings through one icon engine. The engine keeps a draw function, calls
 * it when a size is first needed, enlarges the result and caches the pixmap by side and mode.
 * PixelArtIcon wraps a finished image, while PaletteArtIcon paints its rows again from the current
 * palette. PixelDrawing makes an image of fixed colours by the same reading of rows.
 */
#include "PixelArtIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The drawing for a palette and an icon mode; Disabled by the palette's
// disabled colours or, for a drawing of its own colours, by the style.
using TDraw = std::function<QImage(const QPalette& palette, QIcon::Mode mode)>;

class TPixelArtIconEngine final : public QIconEngine {
public:
    TPixelArtIconEngine(TDraw draw, bool followsPalette, const QList<int>& sizes)
        : Draw(std::move(draw)), FollowsPalette(followsPalette) {
        for (int s : sizes)
            Sizes << QSize(s, s);
    }

    // The copy takes the cached pixmaps along; Qt's containers share their data until one side
    // changes.
    QIconEngine* clone() const override { return new TPixelArtIconEngine(*this); }
    QString key() const override { return QStringLiteral("TPixelArtIconEngine"); }
    bool isNull() override { return !Draw; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return Sizes; }

    // The icon is square and never larger than asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // A request for 20 x 32 gives 20 x 20; a negative side becomes 0, for which pixmap returns
        // an empty pixmap.
        const int side = std::max(0, std::min(size.width(), size.height()));
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = actualSize(size, mode, state).width();
        if (side == 0 || !Draw)
            return QPixmap();
        const QPalette palette = QGuiApplication::palette();
        // A drawing of the palette's colours is made again for another palette.
        if (FollowsPalette && palette.cacheKey() != CachedPalette) {
            // Pixmaps of every size and mode hold the old colours, so all of them go at once.
            Cache.clear();
            CachedPalette = palette.cacheKey();
        }
        // The mode sits in the low 8 bits and the side above them: side 32, disabled (1), gives 32
        // * 256 + 1 = 8193. The state is left out because the drawing does not depend on it.
        const quint64 key = (quint64(side) << 8) | quint64(mode);
        if (const auto found = Cache.constFind(key); found != Cache.constEnd())
            return *found;
        const QImage drawing = Draw(palette, mode).convertToFormat(QImage::Format_ARGB32);
        // An empty drawing is not cached, so the next request calls Draw again.
        if (drawing.isNull())
            return QPixmap();
        QPixmap made = QPixmap::fromImage(EnlargedDrawing(drawing, side));
        // A palette drawing already came in the disabled colours, and the style would grey it a
        // second time. Without a QApplication there is no style to ask, and the pixmap keeps its
        // normal colours.
        if (mode == QIcon::Disabled && !FollowsPalette)
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = palette;
                made = app->style()->generatedIconPixmap(QIcon::Disabled, made, &option);
            }
        Cache.insert(key, made);
        return made;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The pixmap is asked for in device pixels and placed in logical ones: a 24 x 24 rectangle
        // at ratio 2 takes a 48 x 48 pixmap, placed as 24 x 24.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize wanted = (QSizeF(rect.size()) * ratio).toSize();
        const QPixmap shown = pixmap(wanted, mode, state);
        if (shown.isNull())
            return;
        // The square is centred in the rectangle: in 30 x 20 at ratio 1 it is 20 wide and starts 5
        // pixels in.
        QSize placed = shown.size() / ratio;
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - placed.width()) / 2,
                                                          (rect.height() - placed.height()) / 2),
                                  placed),
                            shown);
    }

private:
    TDraw Draw;
    bool FollowsPalette;
    QList<QSize> Sizes;
    QHash<quint64, QPixmap> Cache;
    qint64 CachedPalette = 0;
};

} // namespace

QIcon PixelArtIcon(const QImage& drawing, const QList<int>& sizes) {
    // Without a draw function the engine reports itself null and paints nothing.
    if (drawing.isNull())
        return QIcon(new TPixelArtIconEngine({}, false, sizes));
    return QIcon(new TPixelArtIconEngine(
        [drawing](const QPalette&, QIcon::Mode) { return drawing; }, false, sizes));
}

QIcon PaletteArtIcon(const char* const (&rows)[16], std::initializer_list<TRoleInk> inks,
                     const QList<int>& sizes) {
    // Only the pointer is kept, so the array of rows must outlive the icon and its copies. The
    // inks are copied, since an initializer list's elements may be gone after the call.
    const char* const* drawing = rows;
    const std::vector<TRoleInk> roles(inks);
    return QIcon(new TPixelArtIconEngine(
        [drawing, roles](const QPalette& palette, QIcon::Mode mode) {
            // The active and selected modes share the normal icon's colours; only the disabled
            // mode differs.
            const QPalette::ColorGroup group =
                mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // A row that ends early leaves its remaining pixels transparent. If two inks have the
            // same symbol, the later one wins.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16 && drawing[y][x]; ++x)
                    for (const TRoleInk& ink : roles)
                        if (drawing[y][x] == ink.Symbol)
                            image.setPixel(x, y, palette.color(group, ink.Role).rgba());
            return image;
        },
        true, sizes));
}

QImage PixelDrawing(const char* const (&rows)[16], std::initializer_list<TInk> inks) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 && rows[y][x]; ++x)
            for (const TInk& ink : inks)
                if (rows[y][x] == ink.Symbol)
                    image.setPixel(x, y, ink.Color);
    return image;
}
