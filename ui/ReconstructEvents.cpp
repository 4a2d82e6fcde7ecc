/*
 * Shows a dialog with three number boxes and returns what they hold. It changes no events itself:
 * the caller passes the present counts in, and reads the new ones from Warps, Signs and Objects
 * once the dialog is accepted.
 */
#include "ReconstructEvents.h"

#include "data/EventLists.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* CountBox(const char* name, int value, int max, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range is set before the value, because a spin box clamps to the range it has: with a max
    // of 16, a value of 20 becomes 16, while 0 stays allowed.
    box->setRange(0, max);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" of at most %1").arg(max));
    return box;
}

} // namespace

TReconstructEventsDialog::TReconstructEventsDialog(int warps, int signs, int objects,
                                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ReconstructEventsDialog"));
    setWindowTitle(QStringLiteral("Reconstruct Events"));
    auto* column = new QVBoxLayout(this);
    auto* text =
        new QLabel(QStringLiteral("How many events of each kind the map has. Events past a "
                                  "new number are removed from the end of their list; new "
                                  "ones are put on free steps near the middle of the view."),
                   this);
    text->setWordWrap(true);
    column->addWidget(text);
    // Made without a parent; addLayout below hands it to the column.
    auto* form = new QFormLayout;
    WarpCount = CountBox("WarpCount", warps, MaxWarps, this);
    SignCount = CountBox("SignCount", signs, MaxSigns, this);
    ObjectCount = CountBox("ObjectCount", objects, MaxObjects, this);
    form->addRow(QStringLiteral("&Warps:"), WarpCount);
    form->addRow(QStringLiteral("&Signs:"), SignCount);
    form->addRow(QStringLiteral("&Objects:"), ObjectCount);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Both buttons only close the dialog with a result. The boxes keep their numbers after Cancel
    // too, so the caller must check the result before using them.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(360);
}

// The boxes are children of the dialog, so the counts can be read for as long as it exists.
int TReconstructEventsDialog::Warps() const { return WarpCount->value(); }
int TReconstructEventsDialog::Signs() const { return SignCount->value(); }
int TReconstructEventsDialog::Objects() const { return ObjectCount->value(); }
