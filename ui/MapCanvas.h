#pragma once

#include <QWidget>

class TMapEditorForm;

// The map canvas (MapBox): a plain surface whose paint and pointer events are
// handled by the main window.
class TMapCanvas : public QWidget {
public:
    TMapCanvas(TMapEditorForm& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TMapEditorForm& Form;
};

// The block palette (BlockPalette): one column of 32x32 blocks.
class TBlockPaletteBox : public QWidget {
public:
    TBlockPaletteBox(TMapEditorForm& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TMapEditorForm& Form;
};
