#include "HeadersPage.h"

#include "MapNames.h"

#include <QLabel>

#include <algorithm>

namespace {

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
    Events,
};

const struct {
    const char* Name;
    const char* Caption;
} Rows[THeadersPage::RowCount] = {
    {"Tileset", "Tileset:"},
    {"Height", "Height:"},
    {"Width", "Width:"},
    {"DataPointer", "Data Pointer:"},
    {"TextPointer", "Text Pointer:"},
    {"Label7", "Label7"},
    {"Connections", "Connections:"},
    {"North", "North:"},
    {"South", "South:"},
    {"West", "West:"},
    {"East", "East:"},
    {"ObjectPointer", "Object Pointer:"},
    {"BorderBlock", "Border Block:"},
    {"Events", "Events:"},
};

const char* const DirectionWords[DirectionCount] = {"north", "south", "west", "east"};

QString Hex(int value, int digits) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString Counted(size_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

THeadersPage::THeadersPage(QWidget* sheet)
    : QGroupBox(QStringLiteral("Primary Map Header"), sheet) {
    setObjectName(QStringLiteral("PrimaryMapHeader"));
    setGeometry(4, 3, 345, 289);
    std::array<QLabel*, RowCount> captions{};
    int widest = 0;
    for (int i = 0; i < RowCount; ++i) {
        if (i == ScriptPointer)
            continue; // Label7 is its own value
        captions[size_t(i)] = new QLabel(QString::fromLatin1(Rows[i].Caption), this);
        captions[size_t(i)]->move(19, 19 + 19 * i);
        widest = std::max(widest, captions[size_t(i)]->sizeHint().width());
    }
    // The values line up right of the widest caption, in whatever font is in use.
    const int column = std::max(110, 19 + widest + 8);
    for (int i = 0; i < RowCount; ++i) {
        auto* value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (i == ScriptPointer) {
            value->setObjectName(QStringLiteral("Label7"));
            value->setGeometry(19, 19 + 19 * i, width() - 19 - 8, 15);
        } else {
            value->setObjectName(QString::fromLatin1(Rows[i].Name) + QStringLiteral("Value"));
            value->setGeometry(column, 19 + 19 * i, width() - column - 8, 15);
        }
        Values[size_t(i)] = value;
    }
    Problem = new QLabel(sheet);
    Problem->setObjectName(QStringLiteral("ObjectDataProblem"));
    Problem->setTextFormat(Qt::PlainText);
    Problem->setWordWrap(true);
    Problem->setGeometry(8, 3 + 289 + 6, 345, 45);
    Problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Clear();
}

void THeadersPage::Clear() {
    for (QLabel* value : Values)
        value->clear();
    Values[ScriptPointer]->setText(QStringLiteral("Label7"));
    Problem->clear();
    Problem->hide();
}

void THeadersPage::ShowHeader(const TMapHeader& header, const TMapObjects& objects) {
    const auto set = [this](int row, const QString& text) { Values[size_t(row)]->setText(text); };
    set(Tileset, QString::number(header.TilesetNumber));
    set(Height, QString::number(header.Height));
    set(Width, QString::number(header.Width));
    set(DataPointer, Hex(header.DataPtr, 4));
    set(TextPointer, Hex(header.TextPtr, 4));
    set(ScriptPointer, QStringLiteral("Script Pointer: ") + Hex(header.OtherPtr, 4));

    QStringList directions;
    for (int d = North; d <= East; ++d) {
        QString shown = QStringLiteral("none");
        if (header.HasConnection(d)) {
            directions << QLatin1String(DirectionWords[d]);
            const int map = header.Connections[size_t(d)].MapIndex;
            const QString name = MapName(map);
            shown = name.isEmpty() ? QString::number(map)
                                   : QStringLiteral("%1 (%2)").arg(map).arg(name);
        }
        set(NorthMap + d, shown);
    }
    set(Connections, Hex(header.ConnectionFlags, 2) + QStringLiteral(": ") +
                         (directions.isEmpty() ? QStringLiteral("none")
                                               : directions.join(QStringLiteral(", "))));
    set(ObjectPointer, Hex(header.ObjectPtr, 4));
    set(BorderBlock, Hex(header.BorderBlock, 2));
    set(Events, Counted(objects.Warps.size(), "warp", "warps") + QStringLiteral(", ") +
                    Counted(objects.Signs.size(), "sign", "signs") + QStringLiteral(", ") +
                    Counted(objects.Objects.size(), "object", "objects"));
    Problem->setText(objects.Problem.value_or(QString()));
    Problem->setVisible(objects.Problem.has_value());
}

QString THeadersPage::Value(int row) const {
    return row >= 0 && row < RowCount ? Values[size_t(row)]->text() : QString();
}

QString THeadersPage::ProblemText() const { return Problem->text(); }
