/*
 * Shows a map's header as fifteen rows of caption and value, and lays them out to fit the font.
 * The constructor makes the labels once; ShowHeader and Clear then change their texts and end in
 * Arrange, which measures them and sizes the group. While the page is hidden Arrange merely notes
 * that it is due, and showEvent does the work later. The row numbers tie the label arrays, the
 * caption table and the direction rows together, so their orders must stay equal.
 */
#include "HeadersPage.h"

#include "MapNames.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Indexes Rows, Captions and Values. The four map rows must stay together in the order of the
// directions, because ShowHeader writes direction d to row NorthMap + d: west, 2, lands on
// WestMap.
enum TRow {
    Tileset,
    Height,
    Width,
    DataPointer,
    TextPointer,
    ScriptPointer, // Label7
    Connections,
    NorthMap,
    SouthMap,
    WestMap,
    EastMap,
    ObjectPointer,
    BorderBlock,
    Music,
    Events,
};

// One entry per TRow, in the same order. Name becomes the value label's object name with "Value"
// added, so changing one changes what the label is found by.
const struct {
    const char* Name;
    const char* Caption;
} Rows[THeadersPage::RowCount] = {
    {"Tileset", "Tileset:"},
    {"Height", "Height:"},
    {"Width", "Width:"},
    {"DataPointer", "Data Pointer:"},
    {"TextPointer", "Text Pointer:"},
    {"ScriptPointer", "Label7"},
    {"Connections", "Connections:"},
    {"North", "North:"},
    {"South", "South:"},
    {"West", "West:"},
    {"East", "East:"},
    {"ObjectPointer", "Object Pointer:"},
    {"BorderBlock", "Border Block:"},
    {"Music", "Music:"},
    {"Events", "Events:"},
};

// Indexed by direction, in the order of the map rows above.
const char* const DirectionWords[DirectionCount] = {"north", "south", "west", "east"};

// digits is a minimum, filled with zeros: Hex(0x4a, 4) gives "$004A", and a longer number is not
// cut.
QString Hex(int value, int digits) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Zero takes the plural: "0 warps", "1 warp", "2 warps".
QString Counted(size_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

// Where the design puts the group and its rows.
const QRect GroupPlace(4, 3, 345, 289);
// Smallest values, not fixed ones: Arrange moves the value column, first row and pitch outward
// when the texts need more.
constexpr int CaptionX = 19, FirstRowY = 19, RowPitch = 19, ValueColumn = 110;

// The problem text and the button are children of sheet, not of the group, since they stand below
// its frame.
THeadersPage::THeadersPage(QWidget* sheet)
    : QGroupBox(QStringLiteral("Primary Map Header"), sheet) {
    setObjectName(QStringLiteral("PrimaryMapHeader"));
    setGeometry(GroupPlace);
    for (int i = 0; i < RowCount; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(Rows[i].Caption), this);
        if (i == ScriptPointer)
            caption->setObjectName(QStringLiteral("Label7"));
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(Rows[i].Name) + QStringLiteral("Value"));
        // Names are shown as they are, never read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Captions[size_t(i)] = caption;
        Values[size_t(i)] = value;
    }
    Problem = new QLabel(sheet);
    Problem->setObjectName(QStringLiteral("ObjectDataProblem"));
    Problem->setTextFormat(Qt::PlainText);
    Problem->setWordWrap(true);
    Problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PropertiesButton = new QPushButton(QStringLiteral("Map Properties..."), sheet);
    PropertiesButton->setObjectName(QStringLiteral("MapPropertiesButton"));
    PropertiesButton->setEnabled(false);
    // Has to come last: it touches every label, and Arrange may place the button as well.
    Clear();
}

// A new font or style changes the size hints the layout was computed from.
void THeadersPage::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Arrange();
}

// The widget already counts as visible inside its show event, so Arrange goes through this time
// and resets the flag.
void THeadersPage::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    if (ArrangeWhenShown)
        Arrange();
}

// The captions in their column at x = 19, the values in one column right of
// the widest caption; rows 19 pixels apart from y = 19, or lower and further
// apart when the group's title or the font's height needs it.
void THeadersPage::Arrange() {
    // Set on each call, so any number of changes on a hidden page cost one layout when it is
    // shown.
    ArrangeWhenShown = !isVisible();
    if (ArrangeWhenShown)
        return;
    int widestCaption = 0, widestValue = 0, tallest = 0;
    for (int i = 0; i < RowCount; ++i) {
        widestCaption = std::max(widestCaption, Captions[size_t(i)]->sizeHint().width());
        widestValue = std::max(widestValue, Values[size_t(i)]->sizeHint().width());
        tallest = std::max({tallest, Captions[size_t(i)]->sizeHint().height(),
                            Values[size_t(i)]->sizeHint().height()});
    }
    // Captions 80 wide need 19 + 80 + 8 = 107, so the column stays at 110; captions 100 wide push
    // it to 127.
    const int column = std::max(ValueColumn, CaptionX + widestCaption + 8);
    const int pitch = std::max(RowPitch, tallest + 2);
    const int top = std::max(FirstRowY, contentsRect().top() + 1);
    const int margin = std::max(8, width() - contentsRect().right());
    // At the smallest pitch the rows need 19 + 15 * 19 + 4 = 308, more than the designed height of
    // 289, so the height comes from the rows.
    const QSize needed(column + widestValue + margin, top + RowCount * pitch + 4);
    // Measured against the designed size, not the present one, so the group shrinks again after a
    // map with long values. It must precede the loop below, which uses the new width().
    resize(std::max(GroupPlace.width(), needed.width()),
           std::max(GroupPlace.height(), needed.height()));
    for (int i = 0; i < RowCount; ++i) {
        const int y = top + i * pitch;
        Captions[size_t(i)]->setGeometry(CaptionX, y, column - CaptionX, tallest);
        Values[size_t(i)]->setGeometry(column, y, width() - column - margin, tallest);
    }
    // Placed from the group's final geometry, in the sheet's coordinates, and the button in turn
    // from this label; the order matters.
    Problem->setGeometry(GroupPlace.left() + 4, geometry().bottom() + 7, width(), 45);
    PropertiesButton->setGeometry(QRect(QPoint(GroupPlace.left(), Problem->geometry().bottom() + 7),
                                        PropertiesButton->sizeHint()));
}

void THeadersPage::Clear() {
    for (QLabel* value : Values)
        value->clear();
    Captions[ScriptPointer]->setText(QStringLiteral("Label7"));
    Problem->clear();
    Problem->hide();
    Arrange();
}

void THeadersPage::ShowHeader(const TMapHeader& header, const TMapObjects& objects,
                              const TConnectionSet& links, const std::optional<TMapMusic>& music) {
    // Sets text without laying out; the single Arrange at the end measures all rows together.
    const auto set = [this](int row, const QString& text) { Values[size_t(row)]->setText(text); };
    set(Tileset, QString::number(header.TilesetNumber));
    set(Height, QString::number(header.Height));
    set(Width, QString::number(header.Width));
    set(DataPointer, Hex(header.DataPtr, 4));
    set(TextPointer, Hex(header.TextPtr, 4));
    Captions[ScriptPointer]->setText(QStringLiteral("Script Pointer:"));
    set(ScriptPointer, Hex(header.OtherPtr, 4));

    QStringList directions;
    // Each direction's row is written even without a connection, so "none" replaces what the last
    // map left there.
    for (int d = North; d <= East; ++d) {
        QString shown = QStringLiteral("none");
        if (header.HasConnection(d)) {
            directions << QLatin1String(DirectionWords[d]);
            const int map = header.Connections[size_t(d)].MapIndex;
            const QString name = MapName(map);
            shown = name.isEmpty() ? QString::number(map)
                                   : QStringLiteral("%1 (%2)").arg(map).arg(name);
            // The header can name a connection whose link is absent; the map is then shown without
            // an offset.
            if (links[size_t(d)])
                shown += QStringLiteral(", offset %1").arg(links[size_t(d)]->Offset);
        }
        set(NorthMap + d, shown);
    }
    // The flags byte by the directions it sets, so that it reads as no map number.
    set(Connections, QStringLiteral("%1 (flags %2)")
                         .arg(directions.isEmpty() ? QStringLiteral("none")
                                                   : directions.join(QStringLiteral(", ")),
                              Hex(header.ConnectionFlags, 2)));
    set(ObjectPointer, Hex(header.ObjectPtr, 4));
    set(BorderBlock, Hex(header.BorderBlock, 2));
    set(Music, music ? MusicText(*music) : QStringLiteral("none (no entry)"));
    set(Events, Counted(objects.Warps.size(), "warp", "warps") + QStringLiteral(", ") +
                    Counted(objects.Signs.size(), "sign", "signs") + QStringLiteral(", ") +
                    Counted(objects.Objects.size(), "object", "objects"));
    // An absent problem clears the text too, so ProblemText does not return the previous map's.
    Problem->setText(objects.Problem.value_or(QString()));
    Problem->setVisible(objects.Problem.has_value());
    Arrange();
}

// A row outside 0 to 14 gives an empty string instead of reading past the array.
QString THeadersPage::Value(int row) const {
    return row >= 0 && row < RowCount ? Values[size_t(row)]->text() : QString();
}

QString THeadersPage::ProblemText() const { return Problem->text(); }
