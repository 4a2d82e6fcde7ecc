#pragma once

#include "data/MapEdits.h"

#include <QObject>

#include <functional>
#include <optional>

// The system clipboard as the map's Copy and Paste use it: a rectangle of
// blocks travels as text (BlockRectText), so that it pastes between two
// running copies of the program and can be written by hand. Whether the
// clipboard holds such a rectangle is read once a change, not at every
// question: on some desktops each read asks the program that owns it.
class TBlockClipboard : public QObject {
public:
    // changed: the clipboard's content changed (Paste may follow it).
    TBlockClipboard(std::function<void()> changed, QObject* parent);

    void Put(const TBlockRect& blocks);
    std::optional<TBlockRect> Blocks() const; // read now
    bool HoldsBlocks();                       // read once since the last change

private:
    std::function<void()> Changed;
    std::optional<bool> Holds; // none: not read since the clipboard changed
};
