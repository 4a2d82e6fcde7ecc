#pragma once

#include "data/EditorDocument.h"

#include <QWidget>

#include <functional>

// The block palette (BlockPalette): the current tileset's blocks in one
// column of 32 x 32, drawn through the renderer; pointer positions are handed
// on in palette pixels.
class TBlockPaletteBox : public QWidget {
public:
    struct THandlers {
        std::function<void(int Y)> Move;
        std::function<void(int Y)> Press;
        std::function<bool()> Gridlines; // asked at every paint
    };
    TBlockPaletteBox(const TEditorDocument& document, THandlers handlers,
                     QWidget* parent = nullptr);

    // The block strokes paint, framed so that it stays visible; -1: none
    // marked (the palette as the picture of it shows it).
    void MarkBlock(int block);
    int MarkedBlock() const { return Marked; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TEditorDocument& Document;
    THandlers Handlers;
    int Marked = -1;
};
