#pragma once

#include <QAbstractListModel>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class QComboBox;

// "$0C": a map number as two hex digits, the way the list's tooltips and the
// find box's rows show it beside the decimal "Connected Map #: 12" of the canvas.
QString MapNumberText(int mapIndex);

// The map names as the find box offers them: row i is map number i, shown
// after its number ("$0C  Route 1"), matched and put into the box as the
// bare name, and carrying the number in Qt::UserRole, so that a name the list
// holds more than once leads to its own map.
class TMapNameModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
};

// The map Enter in the find box goes to: the name equal to text but for case,
// else the lowest-numbered name containing it (case ignored); -1 when text is
// blank or no name contains it.
int FindMap(const QString& text);

// A line edit that finds maps by a part of their names: typing lists the
// names containing the text; choosing a row, or Enter on text some name
// contains, clears the box, gives the focus back to where it came from and
// calls choose with the map number. Escape on a closed list does the first
// two alone. The list is as wide as its widest row and stays on the screen.
class TMapFindBox : public QLineEdit {
public:
    explicit TMapFindBox(std::function<void(int mapIndex)> choose, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int mapIndex);
    void Leave();
    void FitRows();

    std::function<void(int mapIndex)> ChooseMap;
    QPointer<QWidget> ReturnFocus; // the window's widget that had the focus before the box
    int RowsWidth = 0;             // of the widest row in the list's font, once it is shown
};

// The full editor's map list: the find box right of it on its panel (object
// name "MapFindBox", reached with Ctrl+F), a wheel that changes the map only
// while the list has the keyboard focus, and each entry's map number as its
// tooltip. choose loads a map as choosing it in the list does. Called once
// the list is built.
void AddMapFinder(QComboBox& list, QWidget& panel, std::function<void(int mapIndex)> choose);
