#include "PixelArtIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

class TPixelArtIconEngine final : public QIconEngine {
public:
    TPixelArtIconEngine(const QImage& drawing, const QList<int>& sizes)
        : Drawing(drawing.convertToFormat(QImage::Format_ARGB32)) {
        for (int s : sizes)
            Sizes << QSize(s, s);
    }

    QIconEngine* clone() const override { return new TPixelArtIconEngine(*this); }
    QString key() const override { return QStringLiteral("TPixelArtIconEngine"); }
    bool isNull() override { return Drawing.isNull(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return Sizes; }

    // The icon is square and never larger than asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::max(0, std::min(size.width(), size.height()));
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = actualSize(size, mode, state).width();
        if (side == 0 || Drawing.isNull())
            return QPixmap();
        const quint64 key = (quint64(side) << 8) | quint64(mode);
        if (const auto found = Cache.constFind(key); found != Cache.constEnd())
            return *found;
        QPixmap made = QPixmap::fromImage(EnlargedDrawing(Drawing, side));
        if (mode == QIcon::Disabled)
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                made = app->style()->generatedIconPixmap(QIcon::Disabled, made, &option);
            }
        Cache.insert(key, made);
        return made;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize wanted = (QSizeF(rect.size()) * ratio).toSize();
        const QPixmap shown = pixmap(wanted, mode, state);
        if (shown.isNull())
            return;
        QSize placed = shown.size() / ratio;
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - placed.width()) / 2,
                                                          (rect.height() - placed.height()) / 2),
                                  placed),
                            shown);
    }

private:
    QImage Drawing;
    QList<QSize> Sizes;
    QHash<quint64, QPixmap> Cache;
};

} // namespace

QIcon PixelArtIcon(const QImage& drawing, const QList<int>& sizes) {
    return QIcon(new TPixelArtIconEngine(drawing, sizes));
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
