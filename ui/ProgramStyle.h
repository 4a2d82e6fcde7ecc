#pragma once

#include <QProxyStyle>

// The application's style: the style Qt chose (or the one given with -style or
// QT_STYLE_OVERRIDE), with one change. The menu bar asks for its overflow
// button's icon when it is made, and making that icon loads Qt's image format
// plugins, a few milliseconds of every start; here the icon is made from the
// style only when the button is first drawn, which happens only when the
// window is too narrow for its menus.
class TProgramStyle : public QProxyStyle {
public:
    // The style named (a key of QStyleFactory) underneath.
    explicit TProgramStyle(const QString& baseStyleName);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// The name of the style that draws, looking through a proxy style.
QString DrawingStyleName(const QStyle* style);
