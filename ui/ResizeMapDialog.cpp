/*
 * Turns the three spin boxes into a resize plan and, once accepted, into one edit of the document.
 * Each change of a box runs Replan, which stores what PlanResize answers in Planned; ResizeNeeds
 * puts that plan into words, and the Resize button is enabled or disabled by it. RunResizeMap
 * shows the dialog modally and then reads the same stored plan, so the plan applied is the one
 * last described. The dialog holds the document as const, and the change is made after it has
 * closed.
 */
#include "ResizeMapDialog.h"

#include "MapNames.h"
#include "PageHost.h"
#include "data/DocumentEdits.h"
#include "data/EditorDocument.h"
#include "data/Message.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Pads with zeros to at least the given digits: Hex(13, 2) gives "$0D".
QString Hex(int64_t value, int digits) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString Bytes(int64_t count) {
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

// A block number as the editor shows them: "$0D".
class THexSpinBox : public QSpinBox {
public:
    // The base of 16 makes typed text read as hexadecimal too; the range holds what fits the
    // uint8_t that Replan passes on.
    explicit THexSpinBox(QWidget* parent) : QSpinBox(parent) {
        setRange(0, 255);
        setDisplayIntegerBase(16);
        setPrefix(QStringLiteral("$"));
    }

protected:
    // The spin box adds the prefix itself, so this returns the digits alone: 13 becomes "0D",
    // where the base class would show a single digit.
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
};

// The range is set before the value, because a spin box clamps to the range it has at that moment
// and starts with 0 to 99: a side of 120 would become 99.
QSpinBox* SideBox(int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(1, MaxResizedSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" blocks"));
    return box;
}

} // namespace

QStringList ResizeNeeds(const TResizePlan& plan, const TMapNamer& name) {
    QStringList lines;
    if (plan.Place == TArrayPlace::Unchanged) {
        lines << QStringLiteral("The map is %1 x %2 blocks already.")
                     .arg(plan.OldWidth)
                     .arg(plan.OldHeight);
        return lines;
    }
    // Called on the spot, so that the switch can yield one constant phrase. Unchanged has returned
    // above; its case is there to name every place.
    const QString where = [&] {
        const QString at = Hex(plan.ArrayOffset, 5);
        switch (plan.Place) {
        case TArrayPlace::InPlace:
            return QStringLiteral("where it is, at %1").arg(at);
        case TArrayPlace::GrownInPlace:
            return QStringLiteral("where it is, at %1, grown into the free space after it").arg(at);
        case TArrayPlace::Moved:
            return QStringLiteral("moved into free space at %1").arg(at);
        case TArrayPlace::CopiedOut:
            return QStringLiteral("a copy of its own at %1 (other maps share the array)").arg(at);
        case TArrayPlace::Unchanged:
            break;
        }
        return QString();
    }();
    // The two texts go into the last arg together: both markers are replaced in one pass, so
    // nothing in the first text can be taken for a marker of the second.
    lines << QStringLiteral("Block array: %1 x %2 = %3, %4.")
                 .arg(plan.Width)
                 .arg(plan.Height)
                 .arg(Bytes(plan.ArrayBytes), where);
    lines << QStringLiteral("Free space in bank %1: %2 now, %3 after the change.")
                 .arg(Hex(plan.Bank, 2), Bytes(plan.BankFreeBefore), Bytes(plan.BankFreeAfter));
    if (!plan.Neighbours.empty()) {
        QStringList names;
        for (int m : plan.Neighbours)
            names << name(m);
        lines << QStringLiteral("Connection records rewritten: those between the map and %1.")
                     .arg(names.join(QStringLiteral(", ")));
    }
    if (!plan.AlsoRewritten.isEmpty())
        lines << QStringLiteral("Also rewritten: %1.")
                     .arg(plan.AlsoRewritten.join(QStringLiteral(", ")));
    return lines;
}

TResizeMapDialog::TResizeMapDialog(const TEditorDocument& document, const TMapNamer& name,
                                   QWidget* parent)
    : QDialog(parent), Document(document), Name(name) {
    setWindowTitle(QStringLiteral("Resize Map"));
    const TMapHeader& header = document.MapHeader;

    auto* form = new QFormLayout;
    WidthBox = SideBox(header.Width, this);
    HeightBox = SideBox(header.Height, this);
    FillBox = new THexSpinBox(this);
    FillBox->setValue(header.BorderBlock);
    FillBox->setToolTip(QStringLiteral("The block new cells hold: the map's border block unless "
                                       "you choose another."));
    FillPicture = new QLabel(this);
    FillPicture->setFixedSize(32, 32);
    auto* fill = new QHBoxLayout;
    fill->addWidget(FillBox);
    fill->addWidget(FillPicture);
    fill->addStretch();
    form->addRow(QStringLiteral("&Width:"), WidthBox);
    form->addRow(QStringLiteral("&Height:"), HeightBox);
    auto* fillLabel = new QLabel(QStringLiteral("&Block for new cells:"), this);
    fillLabel->setBuddy(FillBox);
    form->addRow(fillLabel, fill);

    auto* needs = NeedsGroup = new QGroupBox(QStringLiteral("What the change needs"), this);
    auto* needsLayout = new QVBoxLayout(needs);
    NeedsLabel = new QLabel(needs);
    NeedsLabel->setWordWrap(true);
    // Plain text keeps map names and messages from being read as markup.
    NeedsLabel->setTextFormat(Qt::PlainText);
    NeedsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ProblemLabel = new QLabel(needs);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setTextFormat(Qt::PlainText);
    ProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    needsLayout->addWidget(NeedsLabel);
    needsLayout->addWidget(ProblemLabel);
    needsLayout->addStretch(); // what room the dialog has beyond the lines lies under them

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Resize"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(needs, 1);
    layout->addWidget(Buttons);

    // Connected after the boxes have their first values, so that setting those does not plan three
    // times; the call below makes the first plan, and needs the labels and buttons built above.
    for (QSpinBox* box : {WidthBox, HeightBox, FillBox})
        connect(box, &QSpinBox::valueChanged, this, &TResizeMapDialog::Replan);
    Replan();
    // Room for the longest lists of what is rewritten without the dialog growing.
    NeedsLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

void TResizeMapDialog::Replan() {
    const int fill = FillBox->value();
    // The reference is taken before the test below, so BlockImages must have an entry for every
    // value of the box, 0 to 255.
    const QImage& picture = Document.BlockImages[size_t(fill)];
    // A fill equal to BlockCount still counts as a block with a picture, the same limit
    // TToolManager::Press uses when it picks a block.
    if (fill <= Document.BlockCount && !picture.isNull())
        FillPicture->setPixmap(QPixmap::fromImage(picture));
    else
        FillPicture->setText(QStringLiteral("?"));
    FillPicture->setToolTip(QStringLiteral("Block %1").arg(Hex(fill, 2)));

    Planned = PlanResize(
        Document, {Document.ShownMap, WidthBox->value(), HeightBox->value(), uint8_t(fill)}, Name);
    // A refused plan shows its reason alone; otherwise the needs are shown, with the warnings, if
    // there are some, below them.
    NeedsLabel->setText(Planned.IsRefused() ? QString() : ResizeNeeds(Planned, Name).join('\n'));
    NeedsLabel->setVisible(!Planned.IsRefused());
    const QString problem =
        Planned.IsRefused() ? *Planned.Refusal : Planned.Warnings.join(QStringLiteral("\n"));
    ProblemLabel->setText(problem);
    ProblemLabel->setVisible(!problem.isEmpty());
    // Warnings do not disable Resize: a refusal does, and so does a size equal to the present one.
    Buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!Planned.IsRefused() && !Planned.ChangesNothing());
    // Wrapped lines want more height than the dialog may have: it grows to
    // show every one at the width it has (it never shrinks under the user's
    // hand; before it is shown, showing it sizes it to its text). The group's
    // layout takes in the new text first, which the dialog's would only hear
    // of after the next pass of the event loop.
    if (!isVisible())
        return;
    NeedsGroup->layout()->activate();
    layout()->activate();
    // The wrapped labels make the height depend on the width. A dialog 400 high that needs 430
    // grows to 430; one that needs 350 stays at 400.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void RunResizeMap(TPageHost& host) {
    TEditorDocument& document = host.Document();
    if (!document.HasMap())
        return;
    TResizeMapDialog dialog(
        document, [](int map) { return MapName(map); }, host.Window());
    host.RunModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    // The plan is a reference into the dialog, which therefore has to live until the status text
    // below is written.
    const TResizePlan& plan = dialog.Plan();
    // A refused plan must not reach ApplyStructuralEdit, so this is tested here as well as on the
    // button.
    if (plan.IsRefused()) {
        host.ShowMessage({TMessage::Warning, *plan.Refusal});
        return;
    }
    if (plan.ChangesNothing())
        return;
    std::unique_ptr<TStructuralEditCommand> edit =
        ApplyStructuralEdit(document, host.EditView(), plan);
    // No edit means that the change failed; nothing is pushed, so the history gains no entry.
    if (!edit) {
        host.ShowMessage({TMessage::Error, QStringLiteral("The new size could not be written "
                                                          "into the image.")});
        return;
    }
    // The edit's ownership passes to the history here; the status text takes its numbers from the
    // plan.
    PushEdit(document, std::move(edit));
    host.SetStatus(
        1, QStringLiteral("Map resized to %1 x %2 blocks.").arg(plan.Width).arg(plan.Height));
}
