/*
 * Fills a form with the values of one selected warp, sign or object and turns the user's changes
 * into changed events. ShowEvent copies the map's events into Objects, sets the controls while
 * signals are held back, then shows the rows that suit the selected kind. A change by the user
 * goes to Edited, which copies the stored event, alters the value of that one control and passes
 * the copy to a handler. Objects itself is not altered there: the panel waits for the next
 * ShowEvent to take over the new state. The choice boxes carry their numbers as item data, so an
 * entry's text is for reading alone.
 */
#include "EventPanel.h"

#include "Abort.h"
#include "MapFinder.h"
#include "MapNames.h"
#include "data/EventLists.h"
#include "data/Sprites.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The two movement bytes with a named list of ranges; another movement is shown in hex, and so is
// its range.
constexpr uint8_t Stays = 0xFF, Walks = 0xFE;

// At least two digits, filled with zeros: 12 gives "$0C".
QString Hex2(int value) {
    return QStringLiteral("$%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// One wording for the list entry and for the comparison in ChooseTypedMap, so the text typed for
// it is recognised.
QString ComingFrom() { return QStringLiteral("the map the player came from"); }

// Every map number a warp can lead to: the map list's names, and 255 for the
// map the player came from. Shown as the find box shows them ("$0C  Route 1"),
// matched by the name alone.
class TDestinationModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // One row for each value of a byte, so a row's number is the map's number and
        // setCurrentIndex can be given a map directly. A list's entries have no children, hence 0
        // below a valid parent.
        return parent.isValid() ? 0 : 256;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() > 255)
            return {};
        const int map = index.row();
        const QString name = map == PreviousMapWarp ? ComingFrom() : MapName(map);
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1  %2").arg(MapNumberText(map), name);
        // The name without its number: the completer searches this role, and an editable box puts
        // it in its line edit.
        case Qt::EditRole:
            return name;
        case Qt::UserRole:
            // currentData() reads this role by default, so Edited gets the map number here as it
            // gets the numbers of the other boxes.
            return map;
        default:
            return {};
        }
    }
};

// The range byte's meaning for the movement byte: a person who stays faces
// one way, one who walks keeps to a range of directions.
struct TRangeName {
    uint8_t Value;
    const char* Name;
};
// Edited takes the first entry of each table as the default when an object changes between staying
// and walking: down here, any direction in Ranges.
const TRangeName Directions[] = {{0xD0, "down"}, {0xD1, "up"}, {0xD2, "left"}, {0xD3, "right"}};
const TRangeName Ranges[] = {
    {0x00, "any direction"}, {0x01, "up and down"}, {0x02, "left and right"}};

QSpinBox* MakeNumberBox(const char* name, int low, int high, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setKeyboardTracking(false); // a value typed counts once it is entered
    box->setAccelerated(true);
    return box;
}

QComboBox* ChoiceBox(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // The width comes from the minimum length below and not from the entries, so a long map or
    // warp name does not widen the panel.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

// Selects the entry holding value, adding one named by other when none does.
void SelectValue(QComboBox* box, int value, const QString& other) {
    // findData gives -1 when no entry holds the value. The entry added then keeps an unusual value
    // visible and selected, instead of showing a different one that an edit might be mistaken for.
    int at = box->findData(value);
    if (at < 0) {
        box->addItem(other, value);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

// A box's range widened to hold the value it shows.
void SetValue(QSpinBox* box, int low, int high, int value) {
    // The range goes first because a spin box forces its value into the range it has. With 0 to 39
    // and a value of 50 the range becomes 0 to 50; the next call starts from low and high again,
    // so the widening does not last.
    box->setRange(std::min(low, value), std::max(high, value));
    box->setValue(value);
}

} // namespace

// Builds the rows for all kinds of event once; later they are merely shown or hidden. The order
// matters: the boxes exist before the rows, the widths are measured while all rows are visible,
// and the first ShowEvent comes last.
TEventPanel::TEventPanel(THandlers handlers, QWidget* parent)
    : QWidget(parent), Handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("EventPanel"));
    auto* column = new QVBoxLayout(this);
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("EventTitle"));
    QFont bold = Title->font();
    bold.setBold(true);
    Title->setFont(bold);
    column->addWidget(Title);
    Hint = new QLabel(QStringLiteral("Click an event on the map to see and change its "
                                     "properties here."),
                      this);
    Hint->setWordWrap(true);
    column->addWidget(Hint);

    Form = new QFormLayout;
    Form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(Form);
    column->addStretch(1);

    XBox = MakeNumberBox("EventX", 0, 255, this);
    YBox = MakeNumberBox("EventY", 0, 255, this);
    MapBox = ChoiceBox("WarpMap", this);
    // The box has a line edit and a completer only once it is editable, and both are used further
    // down.
    MapBox->setEditable(true);
    // Without this, Enter on a typed text would try to add it to the list as a new entry.
    MapBox->setInsertPolicy(QComboBox::NoInsert);
    MapBox->setModel(new TDestinationModel(MapBox));
    MapBox->setMaxVisibleItems(16);
    // Typing finds maps by any part of their names, as the find box does.
    QCompleter* names = MapBox->completer();
    names->setCaseSensitivity(Qt::CaseInsensitive);
    names->setFilterMode(Qt::MatchContains);
    // A match in the middle of a name cannot be completed inline, so the matches are listed in a
    // popup.
    names->setCompletionMode(QCompleter::PopupCompletion);
    names->setCompletionRole(Qt::EditRole);
    DestinationBox = ChoiceBox("WarpDestination", this);
    SignTextBox = MakeNumberBox("SignText", 0, 255, this);
    SpriteBox = ChoiceBox("ObjectSprite", this);
    SpriteBox->setIconSize(QSize(32, 32));
    MovementBox = ChoiceBox("ObjectMovement", this);
    RangeBox = ChoiceBox("ObjectRange", this);
    // An object's text id goes up to TextIdMask, where a sign's may use the whole byte.
    TextBox = MakeNumberBox("ObjectText", 0, TextIdMask, this);
    KindBox = ChoiceBox("ObjectKind", this);
    KindBox->addItem(QStringLiteral("Person"), int(TObjectKind::Person));
    KindBox->addItem(QStringLiteral("Trainer"), int(TObjectKind::Trainer));
    KindBox->addItem(QStringLiteral("Item"), int(TObjectKind::Item));
    ClassBox = MakeNumberBox("TrainerClass", 0, 255, this);
    TrainerNumberBox = MakeNumberBox("TrainerNumber", 0, 255, this);
    ItemBox = MakeNumberBox("ObjectItem", 0, 255, this);
    ItemBox->setDisplayIntegerBase(16);
    ItemBox->setPrefix(QStringLiteral("$"));

    // Mnemonics unique among the rows shown together, and apart from the
    // menu bar's (File, Edit, Settings, Tools, Help, Map).
    const std::pair<const char*, QWidget*> rows[RowCount] = {
        {"&X:", XBox},
        {"&Y:", YBox},
        {"Destination m&ap:", MapBox},
        {"Destination &warp:", DestinationBox},
        {"Text i&d:", SignTextBox},
        {"S&prite:", SpriteBox},
        {"M&ovement:", MovementBox},
        {"&Range:", RangeBox},
        {"Text i&d:", TextBox},
        {"&Kind:", KindBox},
        {"Trainer &class:", ClassBox},
        {"Trainer &number:", TrainerNumberBox},
        {"&Item:", ItemBox},
    };
    // The rows must be added in TRow's order: ShowRows uses a TRow value as the row's number in
    // the form.
    for (int r = 0; r < RowCount; ++r) {
        Fields[r] = rows[r].second;
        Form->addRow(QString::fromUtf8(rows[r].first), rows[r].second);
    }
    // Both columns as wide as their widest caption and field, whichever rows
    // are shown: the panel keeps its width from one kind of event to another.
    int captions = 0, fields = 0;
    for (QWidget* field : Fields) {
        captions = std::max(captions, Form->labelForField(field)->sizeHint().width());
        fields = std::max(fields, field->sizeHint().width());
    }
    for (QWidget* field : Fields) {
        Form->labelForField(field)->setMinimumWidth(captions);
        field->setMinimumWidth(fields);
    }
    // No narrower when no event is shown: every row counts, shown or not.
    const QMargins margins = column->contentsMargins();
    // Measured before the ShowEvent call at the end hides the rows, since the layout leaves hidden
    // rows out of its size hint.
    setMinimumWidth(Form->sizeHint().width() + margins.left() + margins.right());

    // valueChanged is sent for values set by code too, which is why ShowEvent blocks the signals
    // of these boxes.
    for (QSpinBox* box : {XBox, YBox, SignTextBox, TextBox, ClassBox, TrainerNumberBox, ItemBox})
        connect(box, &QSpinBox::valueChanged, this, [this, box] { Guarded([&] { Edited(box); }); });
    // activated is sent for the user's choice and not for setCurrentIndex, so filling these boxes
    // reports nothing.
    for (QComboBox* box : {MapBox, DestinationBox, SpriteBox, MovementBox, RangeBox, KindBox})
        connect(box, &QComboBox::activated, this, [this, box] { Guarded([&] { Edited(box); }); });
    connect(MapBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Guarded([&] { ChooseTypedMap(); }); });
    // Starts in the state without an event. It returns before any filling, so no handler is called
    // from the constructor.
    ShowEvent({}, 0, 0, std::nullopt);
}

// Just marks the pictures as out of date; FillSprites asks for them again when an object is next
// shown.
void TEventPanel::ForgetSprites() {
    SpriteIcons.clear();
    SpritesDrawn = false;
}

// Rows that are not named are hidden together with their captions, so an empty list hides the
// whole form.
void TEventPanel::ShowRows(std::initializer_list<TRow> rows) {
    for (int r = 0; r < RowCount; ++r)
        Form->setRowVisible(r, std::find(rows.begin(), rows.end(), TRow(r)) != rows.end());
}

// A block is two steps wide and high. A map 20 blocks wide gives 0 to 39; one 128 blocks wide
// gives 0 to 251 with a bias of 4, because step plus bias has to fit in a byte. The outer max
// keeps the upper end at 0 for a map without size, where the sum would give -1.
void TEventPanel::SetSteps(int x, int y, int bias) {
    // Steps of the map, and wherever the event stands if that lies beyond.
    SetValue(XBox, 0, std::max(0, std::min(2 * Width, 256 - bias) - 1), x);
    SetValue(YBox, 0, std::max(0, std::min(2 * Height, 256 - bias) - 1), y);
}

void TEventPanel::ShowEvent(const TMapObjects& objects, int width, int height,
                            std::optional<std::pair<TEventKind, int>> selected) {
    // Edited starts from this copy, so it has to match what the controls show.
    Objects = objects;
    Width = width, Height = height;
    // An index outside the list of its kind counts as no selection, so the code below can use it
    // without checking again.
    if (selected &&
        (selected->second < 0 ||
         selected->second >= (selected->first == TEventKind::Warp   ? int(objects.Warps.size())
                              : selected->first == TEventKind::Sign ? int(objects.Signs.size())
                                                                    : int(objects.Objects.size()))))
        selected.reset();
    Selected = selected;
    // The blockers silence the spin boxes; this flag also stops Edited and ChooseTypedMap, which
    // the map box's line edit can reach. Each way out of the function has to clear it, or later
    // changes by the user would be ignored.
    Filling = true;
    const QSignalBlocker blocks[] = {QSignalBlocker(XBox),        QSignalBlocker(YBox),
                                     QSignalBlocker(SignTextBox), QSignalBlocker(TextBox),
                                     QSignalBlocker(ClassBox),    QSignalBlocker(TrainerNumberBox),
                                     QSignalBlocker(ItemBox)};
    Hint->setVisible(!Selected);
    if (!Selected) {
        Title->setText(QStringLiteral("No event selected"));
        ShowRows({});
        Filling = false;
        return;
    }
    const int i = Selected->second;
    switch (Selected->first) {
    case TEventKind::Warp:
        // Warps are numbered from 0, as DestWarp counts them, while signs and objects are titled
        // from 1.
        Title->setText(QStringLiteral("Warp %1").arg(i));
        FillWarp(objects.Warps[size_t(i)]);
        ShowRows({X, Y, WarpMap, WarpDestination});
        break;
    case TEventKind::Sign: {
        const TSign& s = objects.Signs[size_t(i)];
        Title->setText(QStringLiteral("Sign %1").arg(i + 1));
        SetSteps(s.X, s.Y, 0);
        SignTextBox->setValue(s.Text);
        ShowRows({X, Y, SignText});
        break;
    }
    case TEventKind::Object: {
        const TMapObject& o = objects.Objects[size_t(i)];
        Title->setText(QStringLiteral("Object %1").arg(i + 1));
        FillObject(o);
        const TObjectKind kind = KindOf(o);
        // The kind decides the last rows: class and number for a trainer, the item for an item,
        // neither for a person.
        if (kind == TObjectKind::Trainer)
            ShowRows({X, Y, Sprite, Movement, Range, Text, Kind, TrainerClass, TrainerNumber});
        else if (kind == TObjectKind::Item)
            ShowRows({X, Y, Sprite, Movement, Range, Text, Kind, Item});
        else
            ShowRows({X, Y, Sprite, Movement, Range, Text, Kind});
        break;
    }
    }
    Filling = false;
}

void TEventPanel::FillWarp(const TWarp& w) {
    SetSteps(w.X, w.Y, 0);
    // The row is the map number, see TDestinationModel, so no search is needed.
    MapBox->setCurrentIndex(w.DestMap);
    FillDestinationWarps(w.DestMap, w.DestWarp);
}

// The destination's warps by number and step; for the map the player came
// from, whose warps are not known here, the numbers alone.
void TEventPanel::FillDestinationWarps(int map, int warp) {
    DestinationBox->clear();
    if (map == PreviousMapWarp) {
        for (int n = 0; n < MaxWarps; ++n)
            DestinationBox->addItem(QStringLiteral("Warp %1").arg(n), n);
    } else {
        // Without a handler, or for a map without warps, the list stays empty and SelectValue adds
        // the current number as its one entry.
        const std::vector<TWarp> warps =
            Handlers.WarpsOf ? Handlers.WarpsOf(map) : std::vector<TWarp>{};
        for (size_t n = 0; n < warps.size(); ++n)
            DestinationBox->addItem(
                QStringLiteral("Warp %1 (X: %2, Y: %3)").arg(n).arg(warps[n].X).arg(warps[n].Y),
                int(n));
    }
    // A number the map lacks is kept and marked. Warp 5 on a map with three warps comes as a
    // fourth entry after 0, 1 and 2, and stays in the event until the user picks another.
    SelectValue(DestinationBox, warp, QStringLiteral("Warp %1 (not on that map)").arg(warp));
}

// Asks for the pictures once and reuses them for each object shown after that, until
// ForgetSprites. Entry s - 1 holds sprite s, as ids start at 1.
void TEventPanel::FillSprites(uint8_t sprite) {
    if (!SpritesDrawn) {
        SpritesDrawn = true;
        for (int s = 1; s <= SpriteCount; ++s) {
            const QImage picture =
                Handlers.SpritePicture ? Handlers.SpritePicture(uint8_t(s)) : QImage();
            // A picture that cannot be had leaves an empty icon; the sprite can still be chosen by
            // its number.
            SpriteIcons[s] = picture.isNull()
                                 ? QIcon()
                                 : QIcon(QPixmap::fromImage(picture.scaled(
                                       32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        }
        // Emptied so that the entries are made again below with the new icons.
        SpriteBox->clear();
    }
    if (SpriteBox->count() == 0)
        for (int s = 1; s <= SpriteCount; ++s)
            SpriteBox->addItem(SpriteIcons[s], QStringLiteral("Sprite %1").arg(s), s);
    // A sprite the table does not hold stays at the end while it is shown.
    while (SpriteBox->count() > SpriteCount)
        SpriteBox->removeItem(SpriteBox->count() - 1);
    // Sprite 0 and ids above SpriteCount are not in the list and get an extra entry at the end,
    // which the loop above takes away at the next call.
    SelectValue(SpriteBox, sprite, QStringLiteral("Sprite %1").arg(sprite));
}

// Offers the choices that go with the movement. For 0xFF and 0xD0 the caption reads "Direction:"
// and "down ($D0)" is selected; for 0xFE and 0x01 it reads "Range:" with "up and down ($01)".
void TEventPanel::FillRange(uint8_t movement, uint8_t range) {
    RangeBox->clear();
    const bool stays = movement == Stays;
    // labelForField gives a plain QWidget, so the text is set as a property. Both captions keep R
    // as their mnemonic.
    Form->labelForField(RangeBox)->setProperty("text", stays ? QStringLiteral("Di&rection:")
                                                             : QStringLiteral("&Range:"));
    if (movement == Stays)
        for (const TRangeName& d : Directions)
            RangeBox->addItem(QStringLiteral("%1 (%2)").arg(QLatin1String(d.Name), Hex2(d.Value)),
                              d.Value);
    else if (movement == Walks)
        for (const TRangeName& r : Ranges)
            RangeBox->addItem(QStringLiteral("%1 (%2)").arg(QLatin1String(r.Name), Hex2(r.Value)),
                              r.Value);
    // With another movement the list is still empty here, so the range byte becomes its one entry,
    // in hex.
    SelectValue(RangeBox, range, Hex2(range));
}

void TEventPanel::FillObject(const TMapObject& o) {
    SetSteps(o.X, o.Y, ObjectPositionBias);
    FillSprites(o.Sprite);
    // Made anew each time, as SelectValue may have added a hex entry for the object shown before.
    MovementBox->clear();
    MovementBox->addItem(QStringLiteral("stays (%1)").arg(Hex2(Stays)), Stays);
    MovementBox->addItem(QStringLiteral("walks (%1)").arg(Hex2(Walks)), Walks);
    SelectValue(MovementBox, o.Movement, Hex2(o.Movement));
    FillRange(o.Movement, o.Range);
    TextBox->setValue(o.Text);
    KindBox->setCurrentIndex(KindBox->findData(int(KindOf(o))));
    // Values an object does not have are shown as 0 in rows that ShowEvent hides. They do not get
    // into the event, because Edited writes the changed box alone.
    ClassBox->setValue(o.TrainerClass.value_or(0));
    TrainerNumberBox->setValue(o.TrainerNumber.value_or(0));
    ItemBox->setValue(o.Item.value_or(0));
}

// Enter or leaving the box with a name typed: the map the find box would
// choose for it, else the destination as it was.
void TEventPanel::ChooseTypedMap() {
    if (Filling || !Selected || Selected->first != TEventKind::Warp)
        return;
    const QString typed = MapBox->lineEdit()->text().trimmed();
    const int now = MapBox->currentIndex();
    // editingFinished also comes when the box merely loses the focus. Text that already names the
    // current map ends here, so no edit is made for it.
    if (typed == MapBox->itemText(now) || typed == MapBox->itemData(now, Qt::EditRole).toString())
        return;
    // The map the player came from is matched by its full wording, in capitals or not; other text
    // goes to FindMap, where a negative result means no map.
    int map = typed.compare(ComingFrom(), Qt::CaseInsensitive) == 0 ? int(PreviousMapWarp)
                                                                    : FindMap(typed);
    if (map < 0) {
        const QSignalBlocker block(MapBox);
        MapBox->setCurrentIndex(now); // back to the name of the map it leads to
        MapBox->setEditText(MapBox->itemText(now));
        return;
    }
    MapBox->setCurrentIndex(map);
    // setCurrentIndex does not send activated, so the edit has to be reported by hand.
    Edited(MapBox);
}

// The event as shown with the one value from changed.
void TEventPanel::Edited(const QWidget* from) {
    if (Filling || !Selected)
        return;
    const int i = Selected->second;
    switch (Selected->first) {
    case TEventKind::Warp: {
        // A copy: the handler can make the panel show other events, and thereby replace Objects,
        // while w stays as it is.
        TWarp w = Objects.Warps[size_t(i)];
        if (from == XBox)
            w.X = uint8_t(XBox->value());
        else if (from == YBox)
            w.Y = uint8_t(YBox->value());
        else if (from == DestinationBox)
            w.DestWarp = uint8_t(DestinationBox->currentData().toInt());
        else if (from == MapBox) {
            // Warp 3 becomes 0 when the new map has two warps. For the map the player came from
            // the number is kept, since there is no list to check it against.
            const int map = MapBox->currentData().toInt();
            // A warp the new map has: the number kept where it can be.
            if (map != PreviousMapWarp && Handlers.WarpsOf &&
                w.DestWarp >= int(Handlers.WarpsOf(map).size()))
                w.DestWarp = 0;
            w.DestMap = uint8_t(map);
        }
        if (Handlers.WarpChanged)
            Handlers.WarpChanged(i, w);
        break;
    }
    case TEventKind::Sign: {
        TSign s = Objects.Signs[size_t(i)];
        if (from == XBox)
            s.X = uint8_t(XBox->value());
        else if (from == YBox)
            s.Y = uint8_t(YBox->value());
        else if (from == SignTextBox)
            s.Text = uint8_t(SignTextBox->value());
        if (Handlers.SignChanged)
            Handlers.SignChanged(i, s);
        break;
    }
    case TEventKind::Object: {
        TMapObject o = Objects.Objects[size_t(i)];
        // X and Y hold the step as it is shown, so no bias is added here; SetSteps has already
        // left room for it in the range.
        if (from == XBox)
            o.X = XBox->value();
        else if (from == YBox)
            o.Y = YBox->value();
        else if (from == SpriteBox)
            o.Sprite = uint8_t(SpriteBox->currentData().toInt());
        else if (from == RangeBox)
            o.Range = uint8_t(RangeBox->currentData().toInt());
        else if (from == TextBox)
            o = WithText(o, uint8_t(TextBox->value()));
        else if (from == KindBox)
            o = WithKind(o, TObjectKind(KindBox->currentData().toInt()));
        else if (from == ClassBox)
            o.TrainerClass = uint8_t(ClassBox->value());
        else if (from == TrainerNumberBox)
            o.TrainerNumber = uint8_t(TrainerNumberBox->value());
        else if (from == ItemBox)
            o.Item = uint8_t(ItemBox->value());
        else if (from == MovementBox) {
            // Staying with 0xD2 turned to walking gets 0x00, any direction; walking with 0x01
            // turned to staying gets 0xD0, down. A range byte from neither table is left alone.
            const uint8_t movement = uint8_t(MovementBox->currentData().toInt());
            // Turned from staying to walking or back: a range of the new kind.
            const bool direction = o.Range >= 0xD0 && o.Range <= 0xD3, range = o.Range <= 2;
            if (movement != o.Movement && movement == Walks && direction)
                o.Range = Ranges[0].Value;
            else if (movement != o.Movement && movement == Stays && range)
                o.Range = Directions[0].Value;
            // Set last, because the tests above compare the new movement with the old one.
            o.Movement = movement;
        }
        if (Handlers.ObjectChanged)
            Handlers.ObjectChanged(i, o);
        break;
    }
    }
}
