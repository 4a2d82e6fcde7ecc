/*
 * Wraps a base style and puts off making one tool bar icon. For that icon standardIcon returns an
 * engine that remembers the request, and each of its answers goes through Real, which fetches the
 * icon on first use. DrawingStyleName finds the style beneath such wrappers.
 */
#include "ProgramStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// An icon that asks its style for the real one when it is first needed.
class TDeferredIconEngine final : public QIconEngine {
public:
    TDeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : Style(style), Which(which), Widget(widget) {}

    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("TDeferredIconEngine"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    // The scale is passed on, so the real icon can choose a pixmap for that device pixel ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return Real().isNull(); }

private:
    // The style is asked at most once, even if it gives an empty icon. If the style is gone by
    // then, the icon stays null; if only the widget is gone, the style gets a null widget.
    const QIcon& Real() {
        if (!Made) {
            Made = true;
            if (Style)
                Icon = Style->standardIcon(Which, nullptr, Widget);
        }
        return Icon;
    }

    QPointer<const QStyle> Style;
    QStyle::StandardPixmap Which;
    QPointer<const QWidget> Widget;
    bool Made = false;
    QIcon Icon;
};

} // namespace

TProgramStyle::TProgramStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName) {}

QIcon TProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    // The engine keeps no option, so a request with one is answered at once. It is given the base
    // style because this one would answer with another deferred icon, and so on without end.
    if (icon == SP_ToolBarHorizontalExtensionButton && !option)
        return QIcon(new TDeferredIconEngine(baseStyle(), icon, widget));
    return QProxyStyle::standardIcon(icon, option, widget);
}

QString DrawingStyleName(const QStyle* style) {
    // Proxies can be nested, so the loop goes down to the first style that is not one; a null
    // style gives an empty name.
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style ? style->name() : QString();
}
