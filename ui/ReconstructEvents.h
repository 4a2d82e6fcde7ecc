#pragma once

#include <QDialog>

class QSpinBox;

// Tools > Reconstruct Events...: the numbers of warps, signs and objects the
// map is to have, each within what the game holds. Events past a new number
// are removed from the end of their list; new ones are added near the middle
// of the view. The boxes are WarpCount, SignCount and ObjectCount.
class TReconstructEventsDialog : public QDialog {
public:
    TReconstructEventsDialog(int warps, int signs, int objects, QWidget* parent = nullptr);
    int Warps() const;
    int Signs() const;
    int Objects() const;

private:
    QSpinBox *WarpCount = nullptr, *SignCount = nullptr, *ObjectCount = nullptr;
};
