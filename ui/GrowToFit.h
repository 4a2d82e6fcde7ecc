#pragma once

#include <QLayout>
#include <QWidget>

// A window on the screen grows to the lines its wrapped labels need now; its
// layout alone would squeeze the rows above them instead, as their height
// depends on the width.
inline void GrowToFit(QWidget& window) {
    if (!window.isVisible() || !window.layout())
        return;
    window.layout()->activate();
    const int needed = window.heightForWidth(window.width());
    if (needed > window.height())
        window.resize(window.width(), needed);
}
