/*
 * Puts block rectangles on the system clipboard as text, parses them back, and caches whether the
 * current text is one.
 */
#include "BlockClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

TBlockClipboard::TBlockClipboard(std::function<void()> changed, QObject* parent)
    : QObject(parent), Changed(std::move(changed)) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // Cleared before the callback, so a HoldsBlocks call made from it reads afresh.
        Holds.reset();
        Changed();
    });
}

void TBlockClipboard::Put(const TBlockRect& blocks) {
    QGuiApplication::clipboard()->setText(BlockRectText(blocks));
    Holds = true; // whether or not the clipboard tells of its change
}

std::optional<TBlockRect> TBlockClipboard::Blocks() const {
    return ParseBlockRectText(QGuiApplication::clipboard()->text());
}

bool TBlockClipboard::HoldsBlocks() {
    // Tests for an unread clipboard; a cached false is kept.
    if (!Holds)
        Holds = Blocks().has_value();
    return *Holds;
}
