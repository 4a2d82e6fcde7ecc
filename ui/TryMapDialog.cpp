/*
 * Builds the Try Map form once, filled from the document's current map, and then turns its
 * controls into a plan. The constructor creates every widget, connects the inputs last and plans
 * once, so the plan matches the form from the start. From then on a change in an input runs
 * Replan, which resolves the address, has PlanTryMap check the request, stores the outcome in
 * Planned and shows it in the label and on the Show button.
 */
#include "TryMapDialog.h"

#include "GrowToFit.h"
#include "HexSpinBox.h"
#include "data/EditorDocument.h"
#include "data/RomSpace.h"
#include "data/TilesetLayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The document is held by reference and read again at each Replan, so it must outlive the dialog.
TTryMapDialog::TTryMapDialog(const TEditorDocument& document, QWidget* parent)
    : QDialog(parent), Document(document) {
    setObjectName(QStringLiteral("TryMapDialog"));
    setWindowTitle(QStringLiteral("Try Map"));
    const int64_t size = document.Rom ? document.Rom->Size() : 0;
    // The size is rounded up to whole banks, so a partly filled last bank can still be chosen: one
    // and a half banks give 2 - 1 = 1. With no ROM the result would be -1, which max lifts to 0.
    const int lastBank = int(std::max<int64_t>((size + BankSize - 1) / BankSize - 1, 0));
    const TMapHeader& shown = document.MapHeader;
    const int32_t at = document.HasMap() ? document.MapDataOffset : 0;

    BankButton = new QRadioButton(QStringLiteral("&Bank and pointer:"), this);
    OffsetButton = new QRadioButton(QStringLiteral("File &offset:"), this);
    BankBox = new THexSpinBox(0, std::min(lastBank, 255), 2, this);
    PointerBox = new THexSpinBox(0, 0x7FFF, 4, this);
    OffsetBox = new THexSpinBox(0, int(std::max<int64_t>(size - 1, 0)), 5, this);
    BankBox->setValue(at / BankSize);
    // An offset within the first bank serves as its own pointer; a later one is converted.
    PointerBox->setValue(at < BankSize ? at : BankPointer(at));
    OffsetBox->setValue(at);
    BankButton->setChecked(true);

    WidthBox = new QSpinBox(this);
    HeightBox = new QSpinBox(this);
    for (auto [box, value] :
         {std::pair{WidthBox, int(shown.Width)}, std::pair{HeightBox, int(shown.Height)}}) {
        // The range comes before the value, as a spin box clamps to the range it has, 0 to 99 by
        // default. A side of 0 starts at 1.
        box->setRange(1, MaxTriedSide);
        box->setValue(std::max(value, 1));
        box->setSuffix(QStringLiteral(" blocks"));
    }
    TilesetCombo = new QComboBox(this);
    for (int t = 0; t < TilesetCount; ++t)
        TilesetCombo->addItem(QStringLiteral("Tileset %1").arg(t));
    // A tileset number past the last one selects the last.
    TilesetCombo->setCurrentIndex(std::min<int>(shown.TilesetNumber, TilesetCount - 1));

    auto* bank = new QHBoxLayout;
    bank->addWidget(BankBox);
    bank->addWidget(PointerBox);
    bank->addStretch();
    auto* form = new QFormLayout;
    form->addRow(BankButton, bank);
    form->addRow(OffsetButton, OffsetBox);
    form->addRow(QStringLiteral("&Width:"), WidthBox);
    form->addRow(QStringLiteral("&Height:"), HeightBox);
    form->addRow(QStringLiteral("&Tileset:"), TilesetCombo);

    auto* note = new QLabel(QStringLiteral("The map is shown read-only, with a margin of block "
                                           "$00 and no connections."),
                            this);
    note->setWordWrap(true);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("TryMapProblem"));
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setTextFormat(Qt::PlainText);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Show"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(ProblemLabel);
    layout->addStretch();
    layout->addWidget(Buttons);

    // Connected only now, because Replan uses the label and the buttons and would otherwise run
    // while the form is half filled.
    for (QSpinBox* box : {BankBox, PointerBox, OffsetBox, WidthBox, HeightBox})
        connect(box, &QSpinBox::valueChanged, this, &TTryMapDialog::Replan);
    connect(TilesetCombo, &QComboBox::currentIndexChanged, this, &TTryMapDialog::Replan);
    // One radio button is enough: the two exclude each other, so choosing either toggles this one.
    connect(BankButton, &QRadioButton::toggled, this, &TTryMapDialog::Replan);
    Replan();
    ProblemLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

void TTryMapDialog::Replan() {
    const bool banked = BankButton->isChecked();
    BankBox->setEnabled(banked);
    PointerBox->setEnabled(banked);
    OffsetBox->setEnabled(!banked);
    TTryMapRequest request{OffsetBox->value(), WidthBox->value(), HeightBox->value(),
                           TilesetCombo->currentIndex()};
    QString refusal;
    std::optional<int32_t> offset = request.Offset;
    // Without an offset, refusal carries the reason.
    if (banked)
        offset = TriedMapOffset(Document, BankBox->value(), PointerBox->value(), &refusal);
    if (offset) {
        request.Offset = *offset;
        Planned = PlanTryMap(Document, request);
    } else {
        // PlanTryMap is skipped here; the plan keeps the request as entered, and its refusal
        // disables Show.
        Planned = TTryMapPlan{request, {}, refusal};
    }
    // With no refusal the label sums up the request, such as "10 x 9 blocks from $4000."
    ProblemLabel->setText(
        Planned.Refusal.value_or(QStringLiteral("%1 x %2 blocks from $%3.")
                                     .arg(request.Width)
                                     .arg(request.Height)
                                     .arg(QString::number(request.Offset, 16).toUpper())));
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!Planned.Refusal);
    // Comes after the new text, which may wrap onto more lines than the old.
    GrowToFit(*this);
}
