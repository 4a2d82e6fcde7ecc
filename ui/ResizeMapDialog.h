#pragma once

#include "data/MapResize.h"

#include <QDialog>

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TEditorDocument;
class TPageHost;

// Tools > Resize Map...: the dialog on the map shown, and the change it plans
// applied as one edit when the user chooses Resize.
void RunResizeMap(TPageHost& host);

// Tools > Resize Map...: the new width and height of the map shown and the
// block for new cells (the border block unless changed), with what the
// change needs, planned afresh at every change of them: the bytes of the new
// block array and where it goes, the free space left in the header's bank,
// what else is rewritten, and why it cannot be done when it cannot (Resize
// is then disabled). The dialog only plans; its caller applies Plan().
class TResizeMapDialog : public QDialog {
public:
    TResizeMapDialog(const TEditorDocument& document, const TMapNamer& name,
                     QWidget* parent = nullptr);

    QSpinBox* WidthBox = nullptr;
    QSpinBox* HeightBox = nullptr;
    QSpinBox* FillBox = nullptr; // the block of new cells, in hexadecimal
    QLabel* FillPicture = nullptr;
    QLabel* NeedsLabel = nullptr;   // what the change needs
    QLabel* ProblemLabel = nullptr; // why it cannot be done, or what to know first
    QDialogButtonBox* Buttons = nullptr;

    // The plan for the values the dialog shows.
    const TResizePlan& Plan() const { return Planned; }

private:
    void Replan();

    const TEditorDocument& Document;
    TMapNamer Name;
    QGroupBox* NeedsGroup = nullptr;
    TResizePlan Planned;
};

// The lines the dialog shows of what a plan needs, maps named by name.
QStringList ResizeNeeds(const TResizePlan& plan, const TMapNamer& name);
