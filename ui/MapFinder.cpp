#include "MapFinder.h"

#include "MapNames.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include <algorithm>

QString MapNumberText(int mapIndex) {
    return QStringLiteral("$%1").arg(mapIndex, 2, 16, QLatin1Char('0')).toUpper();
}

int TMapNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : MapNameCount;
}

QVariant TMapNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= MapNameCount)
        return {};
    const int map = index.row();
    switch (role) {
    case Qt::DisplayRole: // the number first, so that a narrow list cuts off the name, not it
        return QStringLiteral("%1  %2").arg(MapNumberText(map), MapName(map));
    case Qt::EditRole: // what the completer matches and puts into the box
        return MapName(map);
    case Qt::UserRole:
        return map;
    default:
        return {};
    }
}

int FindMap(const QString& text) {
    if (text.trimmed().isEmpty())
        return -1;
    int first = -1;
    for (int map = 0; map < MapNameCount; ++map) {
        const QString name = MapName(map);
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return map;
        if (first < 0 && name.contains(text, Qt::CaseInsensitive))
            first = map;
    }
    return first;
}

TMapFindBox::TMapFindBox(std::function<void(int mapIndex)> choose, QWidget* parent)
    : QLineEdit(parent), ChooseMap(std::move(choose)) {
    setPlaceholderText(QStringLiteral("Find map\u2026"));
    setClearButtonEnabled(true);
    auto* names = new QCompleter(this);
    names->setModel(new TMapNameModel(names));
    names->setCaseSensitivity(Qt::CaseInsensitive);
    names->setFilterMode(Qt::MatchContains);
    names->setCompletionMode(QCompleter::PopupCompletion);
    names->setMaxVisibleItems(16);
    setCompleter(names);
    names->popup()->installEventFilter(this);
    // The row belongs to the completer's filtered model; the map number travels
    // with it. Held by the completer: a line edit losing the focus cuts every
    // connection from its completer to itself.
    connect(names, QOverload<const QModelIndex&>::of(&QCompleter::activated), names,
            [this](const QModelIndex& row) { Choose(row.data(Qt::UserRole).toInt()); });
    // Where the focus goes back to: a widget of this window, not the list of
    // rows or a dialog that was open meanwhile, nor the nothing a window
    // coming back to the front starts from.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this && old && old != this && old->window() == window())
            ReturnFocus = old;
    });
}

void TMapFindBox::keyPressEvent(QKeyEvent* event) {
    const QAbstractItemView* rows = completer()->popup();
    const bool listed = rows->isVisible();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A row picked in the open list is the completer's to choose.
        if (listed && rows->currentIndex().isValid())
            break;
        if (const int map = FindMap(text()); map >= 0) {
            completer()->popup()->hide();
            Choose(map);
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        if (listed) // closes the list first
            break;
        Leave();
        event->accept();
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

bool TMapFindBox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == completer()->popup() &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
        FitRows();
    return QLineEdit::eventFilter(watched, event);
}

// The completer opens the list as wide as the box, which at a small window
// cuts the names short; wider, the list may pass the screen's right edge.
void TMapFindBox::FitRows() {
    QAbstractItemView* rows = completer()->popup();
    if (RowsWidth == 0) {
        const QFontMetrics metrics(rows->font());
        const QAbstractItemModel* names = completer()->model();
        int widest = 0;
        for (int map = 0; map < names->rowCount(); ++map)
            widest =
                std::max(widest, metrics.horizontalAdvance(names->index(map, 0).data().toString()));
        const int textMargins =
            2 * (rows->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, rows) + 1);
        RowsWidth = widest + textMargins + rows->verticalScrollBar()->sizeHint().width() +
                    2 * rows->frameWidth();
        rows->setMinimumWidth(RowsWidth);
    }
    const QRect screen = this->screen()->availableGeometry();
    const QRect place = rows->geometry();
    if (place.right() > screen.right())
        rows->move(std::max(screen.left(), screen.right() + 1 - place.width()), place.y());
}

void TMapFindBox::Choose(int mapIndex) {
    // Once the completer has put its text into the box and left its key or
    // mouse handling: the map change may ask whether to save first.
    QTimer::singleShot(0, this, [this, mapIndex] {
        Leave();
        ChooseMap(mapIndex);
    });
}

void TMapFindBox::Leave() {
    clear();
    if (!hasFocus())
        return;
    if (ReturnFocus && ReturnFocus->isVisible() && ReturnFocus->isEnabled())
        ReturnFocus->setFocus(Qt::OtherFocusReason);
    else
        clearFocus(); // the window's shortcuts (Undo among them) are the editor's again
}

namespace {

// A wheel turned over the map list, to scroll past it, leaves the map alone
// unless the list has the keyboard focus.
class TWheelNeedsFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        event->ignore(); // on to the panel beneath
        return true;
    }
};

// The find box right of the list, as wide as the panel leaves room for.
class TFindBoxPlace : public QObject {
public:
    TFindBoxPlace(QWidget& box, const QWidget& list) : QObject(&box), Box(box), List(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            Place(static_cast<QWidget&>(*watched).width());
        return false;
    }
    void Place(int panelWidth) {
        constexpr int Gap = 8, Narrowest = 100, Widest = 240;
        const int left = List.geometry().right() + 1 + Gap;
        Box.setGeometry(left, List.y(), std::clamp(panelWidth - left - Gap, Narrowest, Widest),
                        List.height());
    }

private:
    QWidget& Box;
    const QWidget& List;
};

} // namespace

void AddMapFinder(QComboBox& listBox, QWidget& panelBox, std::function<void(int mapIndex)> choose) {
    QComboBox* list = &listBox;
    QWidget* panel = &panelBox;
    for (int map = 0; map < list->count(); ++map)
        list->setItemData(map, MapNumberText(map), Qt::ToolTipRole);
    // A wheel notch gives the list no focus, and without it changes nothing.
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new TWheelNeedsFocus(list));

    auto* box = new TMapFindBox(std::move(choose), panel);
    box->setObjectName(QStringLiteral("MapFindBox"));
    box->setToolTip(QStringLiteral("Find a map by a part of its name (Ctrl+F)"));
    auto* place = new TFindBoxPlace(*box, *list);
    place->Place(panel->width());
    panel->installEventFilter(place);

    // Active while the box is shown, that is once a ROM is open.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), box);
    find->setContext(Qt::WindowShortcut);
    QObject::connect(find, &QShortcut::activated, box, [box] {
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
}
