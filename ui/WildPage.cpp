#include "WildPage.h"

#include "PageHost.h"
#include "PokemonNames.h"
#include "data/WildEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int RowHeight = 13;
constexpr int SlotCount = 10;

// List rows of a fixed height, whatever the font asks for.
class TFixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), RowHeight);
    }
};

QListWidget* NewList(QWidget* parent, const QString& name, const QRect& place) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // Long names are cut at the edge; a scroll bar would hide the last rows.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setItemDelegate(new TFixedRowDelegate(list));
    return list;
}

QGroupBox* NewGroup(QWidget* parent, const QString& name, const QString& caption,
                    const QRect& place) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(place);
    return group;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

// A label at least as wide as designed, and wider when its text needs it in
// the font in use.
void FitWidth(QLabel* label, int designed) {
    label->resize(std::max(designed, label->sizeHint().width()), label->height());
}

// The row the user selected, -1 for none (after every refill).
int SelectedRow(const QListWidget* list) {
    const int row = list->currentRow();
    return row >= 0 && list->item(row)->isSelected() ? row : -1;
}

QString OffsetCaption(int32_t offset) {
    return QStringLiteral("$%1").arg(offset, 4, 16, QLatin1Char('0')).toUpper();
}

// The game draws a random byte at each step and meets a wild Pokémon when it
// is below the rate: a rate of 25 is a chance of 25 in 256 a step.
QString RateCaption(int rate) {
    return QStringLiteral("%1 (%2%)").arg(rate).arg(rate * 100.0 / 256, 0, 'f', 1);
}

// A label grown around its middle when its caption needs more than its
// designed width.
void FitCentred(QLabel* label, const QRect& designed) {
    const int wide = std::max(designed.width(), label->sizeHint().width());
    label->setGeometry(designed.center().x() + 1 - (wide + 1) / 2, designed.top(), wide,
                       designed.height());
}

const QRect PercentPlace(57, 48, 56, 13);

// The species as the choice holds them: each entry carries its number.
void FillSpecies(QComboBox* combo, bool byName) {
    const int chosen = combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
    std::vector<int> order;
    if (byName) {
        order = SpeciesInNameOrder();
    } else {
        for (int i = 0; i < SpeciesNameCount; ++i)
            order.push_back(i);
    }
    combo->clear();
    for (int species : order)
        combo->addItem(SpeciesName(species), species);
    combo->setCurrentIndex(combo->findData(chosen));
}

// The species chosen; -1 for none.
int ChosenSpecies(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

void ShowSpecies(QComboBox* combo, int species) {
    combo->setCurrentIndex(species < SpeciesNameCount ? combo->findData(species) : -1);
}

// What was typed into a species choice becomes the choice: the entry of that
// text, else the first entry holding it anywhere (any case), else the choice
// stays as it was and shows its own text again.
void TakeTypedSpecies(QComboBox* combo) {
    const QString typed = combo->currentText();
    if (combo->currentIndex() >= 0 && typed == combo->itemText(combo->currentIndex()))
        return;
    int found = typed.isEmpty() ? -1 : combo->findText(typed, Qt::MatchFixedString);
    for (int i = 0; found < 0 && !typed.isEmpty() && i < combo->count(); ++i)
        if (combo->itemText(i).contains(typed, Qt::CaseInsensitive))
            found = i;
    if (found >= 0)
        combo->setCurrentIndex(found);
    else
        combo->setEditText(combo->currentIndex() < 0 ? QString()
                                                     : combo->itemText(combo->currentIndex()));
}

} // namespace

// The full program's window edits a document with encounter tables.
static TWildDocument& WildDocumentOf(TPageHost& host) {
    return static_cast<TWildDocument&>(host.Document());
}

TWildPage::TWildPage(TPageHost& host, QWidget* page)
    : QWidget(page), Tables(WildDocumentOf(host).WildTables), Host(host) {
    setObjectName(QStringLiteral("WildPage"));
    // The page covers its tab sheet; its controls stand where they were
    // designed, and scroll when the window is smaller than they are.
    auto* scroller = new QScrollArea(page);
    scroller->setObjectName(QStringLiteral("WildPageScrollBox"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(this);
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroller);

    NoWildPkmnLabel = NewLabel(
        this, QStringLiteral("NoWildPkmnLabel"),
        QStringLiteral("It seems this map does not have wild Pok\u00e9mon data associated to it. "
                       "Some maps do not have wild Pok\u00e9mon at all (e.g. indoor places)."),
        QRect(8, 8, 449, 26));
    NoWildPkmnLabel->setWordWrap(true);
    NoWildPkmnLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LandGroup1 = NewGroup(this, QStringLiteral("LandGroup1"), QStringLiteral("Land Pok\u00e9mon"),
                          QRect(8, 40, 385, 249));
    WaterGroup1 = NewGroup(this, QStringLiteral("WaterGroup1"),
                           QStringLiteral("Water Pok\u00e9mon"), QRect(8, 304, 385, 249));

    const TBuiltTable land = BuildTable(LandGroup1, QStringLiteral("Land"), QStringLiteral("1"),
                                        QStringLiteral("LandOffset1"));
    LandPkmnBox = land.PkmnBox;
    LandLevelBox = land.LevelBox;
    LandPkmnGroup = land.PkmnGroup;
    LandPkmnCombo = land.PkmnCombo;
    LandLevelGroup = land.LevelGroup;
    LandPkmnLevel = land.PkmnLevel;
    LandReplaceBtn = land.ReplaceBtn;
    LandRateGroup = land.RateGroup;
    LandRateTrack = land.RateTrack;
    Less1 = land.Less;
    More1 = land.More;
    LandPercent = land.Percent;
    OffsetLabel1 = land.OffsetLabel;
    LandOffset1 = land.Offset;

    const TBuiltTable water = BuildTable(WaterGroup1, QStringLiteral("Water"), QStringLiteral("2"),
                                         QStringLiteral("WaterOffset1"));
    WaterPkmnBox = water.PkmnBox;
    WaterLevelBox = water.LevelBox;
    WaterPkmnGroup = water.PkmnGroup;
    WaterPkmnCombo = water.PkmnCombo;
    WaterLevelGroup = water.LevelGroup;
    WaterPkmnLevel = water.PkmnLevel;
    WaterReplaceBtn = water.ReplaceBtn;
    WaterRateGroup = water.RateGroup;
    WaterRateTrack = water.RateTrack;
    Less2 = water.Less;
    More2 = water.More;
    WaterPercent = water.Percent;
    OffsetLabel2 = water.OffsetLabel;
    WaterOffset1 = water.Offset;

    // A row is selected by a click or by the keyboard; selecting it again
    // after changing the choice brings the slot's values back.
    connect(LandPkmnBox, &QListWidget::itemClicked, this, &TWildPage::LandPkmnBoxClick);
    connect(LandPkmnBox, &QListWidget::itemSelectionChanged, this, &TWildPage::LandPkmnBoxClick);
    connect(WaterPkmnBox, &QListWidget::itemClicked, this, &TWildPage::WaterPkmnBoxClick);
    connect(WaterPkmnBox, &QListWidget::itemSelectionChanged, this, &TWildPage::WaterPkmnBoxClick);
    SpeciesByName = new QCheckBox(QStringLiteral("Species by name"), this);
    SpeciesByName->setObjectName(QStringLiteral("SpeciesByName"));
    SpeciesByName->setToolTip(QStringLiteral("Lists the species in the order of their names "
                                             "rather than the game's numbers."));
    // Right of the tables, beside the land table's species choice.
    SpeciesByName->move(404, 62);
    SpeciesByName->resize(SpeciesByName->sizeHint());
    setMinimumSize(std::max(401, SpeciesByName->geometry().right() + 9), 561);
    connect(SpeciesByName, &QCheckBox::toggled, this, &TWildPage::ShowSpeciesOrder);
    connect(LandReplaceBtn, &QPushButton::clicked, this, &TWildPage::LandReplaceBtnClick);
    connect(WaterReplaceBtn, &QPushButton::clicked, this, &TWildPage::WaterReplaceBtnClick);
    LandRateTrack->installEventFilter(this);
    WaterRateTrack->installEventFilter(this);

    ShowStartSettings();
}

TWildPage::TBuiltTable TWildPage::BuildTable(QGroupBox* box, const QString& kind,
                                             const QString& number, const QString& offsetName) {
    TBuiltTable t{};
    t.PkmnBox = NewList(box, kind + QStringLiteral("PkmnBox"), QRect(16, 24, 105, 137));
    t.PkmnBox->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Black names, as designed, on a light list; a dark desktop's list keeps
    // its own light text, which black would all but hide.
    if (t.PkmnBox->palette().color(QPalette::Base).lightness() >= 128) {
        QPalette black = t.PkmnBox->palette();
        black.setColor(QPalette::Active, QPalette::Text, Qt::black);
        black.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
        t.PkmnBox->setPalette(black);
    }
    t.LevelBox = NewList(box, kind + QStringLiteral("LevelBox"), QRect(128, 24, 41, 137));
    t.LevelBox->setEnabled(false); // display only

    t.PkmnGroup = NewGroup(box, kind + QStringLiteral("PkmnGroup"), QStringLiteral("Pokemon"),
                           QRect(200, 24, 169, 49));
    t.PkmnCombo = new QComboBox(t.PkmnGroup);
    t.PkmnCombo->setObjectName(kind + QStringLiteral("PkmnCombo"));
    t.PkmnCombo->setGeometry(8, 20, 153, 21);
    FillSpecies(t.PkmnCombo, false);
    // Typing finds a species by any part of its name or number, in any case;
    // nothing typed becomes an entry of its own.
    t.PkmnCombo->setEditable(true);
    t.PkmnCombo->setInsertPolicy(QComboBox::NoInsert);
    t.PkmnCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    t.PkmnCombo->completer()->setFilterMode(Qt::MatchContains);
    t.PkmnCombo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    t.PkmnCombo->lineEdit()->setPlaceholderText(QStringLiteral("Type a name"));
    QComboBox* combo = t.PkmnCombo;
    connect(combo->lineEdit(), &QLineEdit::editingFinished, combo,
            [combo] { TakeTypedSpecies(combo); });

    t.LevelGroup = NewGroup(box, kind + QStringLiteral("LevelGroup"), QStringLiteral("Level"),
                            QRect(200, 80, 169, 49));
    t.PkmnLevel = new QSpinBox(t.LevelGroup);
    t.PkmnLevel->setObjectName(kind + QStringLiteral("PkmnLevel"));
    t.PkmnLevel->setGeometry(8, 19, 153, 22);
    t.PkmnLevel->setRange(1, 255);
    // A field left without a number reads as the lowest level, not as the
    // number it held before.
    t.PkmnLevel->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    t.ReplaceBtn = new QPushButton(QStringLiteral("Replace"), box);
    t.ReplaceBtn->setObjectName(kind + QStringLiteral("ReplaceBtn"));
    t.ReplaceBtn->setGeometry(200, 136, 75, 25);

    t.RateGroup = NewGroup(box, kind + QStringLiteral("RateGroup"),
                           QStringLiteral("Encounter Rate"), QRect(16, 168, 169, 65));
    t.RateTrack = new QSlider(Qt::Horizontal, t.RateGroup);
    t.RateTrack->setObjectName(kind + QStringLiteral("RateTrack"));
    t.RateTrack->setGeometry(8, 16, 153, 33);
    // The whole byte but 0, which stands for no table; a tick every eighth.
    t.RateTrack->setRange(1, 255);
    t.RateTrack->setTickInterval(32);
    t.RateTrack->setTickPosition(QSlider::TicksBelow);
    t.RateTrack->setFocusPolicy(Qt::StrongFocus);
    // Wider than designed when the font in use needs it: "More" then keeps
    // its right edge, under the end of the track bar.
    t.Less = NewLabel(t.RateGroup, QStringLiteral("Less") + number, QStringLiteral("Less"),
                      QRect(8, 48, 21, 13));
    FitWidth(t.Less, 21);
    t.More = NewLabel(t.RateGroup, QStringLiteral("More") + number, QStringLiteral("More"),
                      QRect(136, 48, 24, 13));
    if (const int wide = t.More->sizeHint().width(); wide > 24)
        t.More->setGeometry(160 - wide, 48, wide, 13);
    t.Percent =
        NewLabel(t.RateGroup, kind + QStringLiteral("Percent"), QStringLiteral("%"), PercentPlace);
    t.Percent->setAlignment(Qt::AlignCenter);

    t.OffsetLabel = NewLabel(box, QStringLiteral("OffsetLabel") + number, QStringLiteral("Offset:"),
                             QRect(200, 176, 35, 13));
    FitWidth(t.OffsetLabel, 35);
    t.Offset = NewLabel(box, offsetName, QStringLiteral("$00"), QRect(240, 176, 18, 13));
    return t;
}

TWildPage::TTableControls TWildPage::Land() {
    return {Tables.LandTable, LandPkmnBox,    LandLevelBox,  LandPkmnCombo,
            LandPkmnLevel,    LandReplaceBtn, LandRateTrack, LandPercent};
}

TWildPage::TTableControls TWildPage::Water() {
    return {Tables.WaterTable, WaterPkmnBox,    WaterLevelBox,  WaterPkmnCombo,
            WaterPkmnLevel,    WaterReplaceBtn, WaterRateTrack, WaterPercent};
}

void TWildPage::ShowSpeciesOrder() {
    for (QComboBox* combo : {LandPkmnCombo, WaterPkmnCombo})
        FillSpecies(combo, SpeciesByName->isChecked());
}

// How the page looks before the first map: notice shown, nothing to edit.
void TWildPage::ShowStartSettings() {
    for (const TTableControls& c : {Land(), Water()}) {
        c.PkmnBox->clear();
        c.LevelBox->clear();
        for (QWidget* w : {static_cast<QWidget*>(c.PkmnBox), static_cast<QWidget*>(c.PkmnCombo),
                           static_cast<QWidget*>(c.PkmnLevel), static_cast<QWidget*>(c.RateTrack),
                           static_cast<QWidget*>(c.ReplaceBtn)})
            w->setEnabled(false);
        for (int row = 0; row < SlotCount; ++row)
            c.PkmnBox->addItem(QString());
        c.PkmnCombo->setCurrentIndex(-1);
        c.PkmnLevel->setValue(1);
        c.RateTrack->setValue(1);
        c.Percent->setText(QStringLiteral("%"));
        c.Percent->setGeometry(PercentPlace);
    }
    NoWildPkmnLabel->show();
    for (QLabel* offset : {LandOffset1, WaterOffset1}) {
        offset->setGeometry(240, 176, 18, 13);
        offset->setText(QStringLiteral("$00"));
        FitWidth(offset, 18);
    }
}

void TWildPage::Forget() {
    Tables.WildTableOffset = 0;
    ShowStartSettings();
}

void TWildPage::SetOffsetCaption(QLabel* label, const QString& caption) {
    // The label grows and shrinks with its caption, as a self-sizing label does.
    label->setText(caption);
    label->resize(label->sizeHint().width(), label->height());
}

void TWildPage::LoadPokemon(uint8_t mapIndex) {
    LandPkmnBox->clear();
    WaterPkmnBox->clear();
    ReadWildTables(*Host.Document().Rom, mapIndex, Tables);
    SetOffsetCaption(LandOffset1, OffsetCaption(Tables.BlockOffset));
    SetOffsetCaption(WaterOffset1, OffsetCaption(Tables.WaterOffset));
    NoWildPkmnLabel->setVisible(Tables.LandTable.Rate == 0 && Tables.WaterTable.Rate == 0);
    ShowTable(Land());
    ShowTable(Water());
    UpdatePokemon();
}

void TWildPage::ShowTable(const TTableControls& c) {
    const bool present = c.Table.Rate != 0;
    // Disabling a focused track bar moves the focus away; the filter below
    // lets that pass without taking the old position over as the new rate.
    for (QWidget* w : {static_cast<QWidget*>(c.PkmnBox), static_cast<QWidget*>(c.PkmnCombo),
                       static_cast<QWidget*>(c.PkmnLevel), static_cast<QWidget*>(c.RateTrack),
                       static_cast<QWidget*>(c.ReplaceBtn)})
        w->setEnabled(present);
    c.RateTrack->setValue(c.Table.Rate); // a rate of 0 (no table) at 1
    ShowRate(c, c.Table.Rate);
}

void TWildPage::ShowRate(const TTableControls& c, int rate) {
    c.Percent->setText(RateCaption(rate));
    FitCentred(c.Percent, PercentPlace);
}

int64_t TWildPage::SavePokemon() { return WriteWildTables(*Host.Document().Rom, Tables); }

void TWildPage::WriteTablesInto(RomImage& image) const { WriteWildTables(image, Tables); }

void TWildPage::CellsChanged(const std::vector<int>& cells) {
    const TEditorDocument& doc = Host.Document();
    if (Tables.WildTableOffset == 0 || !doc.HasMap() || doc.ReadOnlyMap)
        return;
    bool changed = false;
    for (int i : cells) {
        uint8_t* byte = WildTableByteAt(Tables, int64_t(doc.MapDataOffset) + i);
        // A rate of 0 would take its table away and move the other one.
        const bool rate = byte == &Tables.LandTable.Rate || byte == &Tables.WaterTable.Rate;
        const uint8_t block = doc.MapBlocks[size_t(i)];
        if (byte && *byte != block && !(rate && block == 0)) {
            *byte = block;
            changed = true;
        }
    }
    if (changed)
        ShowTables();
}

void TWildPage::UpdatePokemon() {
    for (QListWidget* list : {LandPkmnBox, WaterPkmnBox, LandLevelBox, WaterLevelBox})
        list->clear();
    FillLists(Land());
    FillLists(Water());
}

void TWildPage::FillLists(const TTableControls& c) {
    if (c.Table.Rate == 0)
        return;
    for (const auto& slot : c.Table.Slots) {
        // Empty for a species beyond the list's last entry.
        c.PkmnBox->addItem(SpeciesName(slot.Species));
        c.LevelBox->addItem(QString::number(slot.Level));
    }
}

void TWildPage::LandPkmnBoxClick() { RowSelected(Land()); }
void TWildPage::WaterPkmnBoxClick() { RowSelected(Water()); }

void TWildPage::RowSelected(const TTableControls& c) {
    const int row = SelectedRow(c.PkmnBox);
    if (row < 0 || row >= SlotCount)
        return;
    const auto& slot = c.Table.Slots[row];
    ShowSpecies(c.PkmnCombo, slot.Species);
    c.PkmnLevel->setValue(slot.Level); // a level of 0 shows as 1
}

void TWildPage::LandReplaceBtnClick() { Replace(Land()); }
void TWildPage::WaterReplaceBtnClick() { Replace(Water()); }

void TWildPage::Replace(const TTableControls& c) {
    // With no row selected there is no slot to store into.
    const int row = SelectedRow(c.PkmnBox);
    if (row < 0 || row >= SlotCount)
        return;
    TakeTypedSpecies(c.PkmnCombo);
    const uint8_t species = uint8_t(ChosenSpecies(c.PkmnCombo)); // none selected: 0xFF
    bool isNumber = false;
    const int typed = c.PkmnLevel->cleanText().toInt(&isNumber);
    const uint8_t level = uint8_t(isNumber && typed >= 1 && typed <= 255 ? typed : 1);
    Record(c, row, {level, species});
    UpdatePokemon();
}

// An edit that changes the table becomes one edit of the history; one that
// leaves it as it is is none.
void TWildPage::Record(const TTableControls& c, int slot, std::array<uint8_t, 2> values) {
    EditWildTable(WildDocumentOf(Host), Host.EditView(), &c.Table == &Tables.WaterTable, slot,
                  values);
}

void TWildPage::LandRateTrackExit() { TakeOverRate(Land()); }
void TWildPage::WaterRateTrackExit() { TakeOverRate(Water()); }

// The track bar covers every rate a table can have, so one standing at the
// table's rate has not been moved: the rate is left as the file holds it.
void TWildPage::TakeOverRate(const TTableControls& c) {
    if (c.RateTrack->value() == c.Table.Rate)
        return;
    const uint8_t rate = uint8_t(c.RateTrack->value());
    ShowRate(c, rate);
    Record(c, TWildEditCommand::RateSlot, {rate, 0});
}

// Undo or redo changed the tables beneath the page.
void TWildPage::ShowTables() {
    ShowTable(Land());
    ShowTable(Water());
    UpdatePokemon();
}

// A track bar the user moved and has not left yet: its position is taken over
// as leaving it would, so Save and the questions never miss it. One that
// stands at its table's rate hands over nothing.
void TWildPage::TakeOverPendingRates() {
    for (const TTableControls& c : {Land(), Water()})
        if (c.RateTrack->isEnabled())
            TakeOverRate(c);
}

bool TWildPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == LandRateTrack || watched == WaterRateTrack)) {
        auto* slider = static_cast<QSlider*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu taking the keyboard for a while is not the
        // user leaving the track bar: the focus comes back to it afterwards. A
        // track bar being disabled belongs to a table that is absent now.
        const bool leaves = reason != Qt::ActiveWindowFocusReason &&
                            reason != Qt::PopupFocusReason && slider->isEnabled();
        if (leaves) {
            if (slider == LandRateTrack)
                LandRateTrackExit();
            else
                WaterRateTrackExit();
        }
    }
    return QWidget::eventFilter(watched, event);
}
