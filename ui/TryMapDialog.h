#pragma once

#include "data/TryMap.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TEditorDocument;

// Tools > Try Map...: block bytes to show as a map, for exploring data that
// no header names: their address (a bank and a pointer into it, or a file
// offset), the map's width and height and the tileset to draw it with. It
// starts from the map shown. What is asked for is checked at every change;
// Show is disabled, with the reason, while it cannot be shown. The dialog
// only plans; its caller shows Plan().
class TTryMapDialog : public QDialog {
public:
    explicit TTryMapDialog(const TEditorDocument& document, QWidget* parent = nullptr);

    QRadioButton* BankButton = nullptr;   // a bank and a pointer
    QRadioButton* OffsetButton = nullptr; // a file offset
    QSpinBox* BankBox = nullptr;
    QSpinBox* PointerBox = nullptr;
    QSpinBox* OffsetBox = nullptr;
    QSpinBox* WidthBox = nullptr;
    QSpinBox* HeightBox = nullptr;
    QComboBox* TilesetCombo = nullptr; // item n: tileset n
    QLabel* ProblemLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;

    const TTryMapPlan& Plan() const { return Planned; }

private:
    void Replan();

    const TEditorDocument& Document;
    TTryMapPlan Planned;
};
