#include "Dialogs.h"

#include "Misc.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

// "A|*.a|B|*.b" (pairs of description and patterns) to Qt's ";;" filter list.
static QString QtFilter(const QString& pairs, QString* first) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    if (first && !filters.isEmpty())
        *first = filters.first();
    return filters.join(QStringLiteral(";;"));
}

TDialogs QtDialogs() {
    TDialogs d;
    d.OpenFile = [](QWidget* parent, const QString& title, const QString& filter) {
        QString selected;
        const QString filters = QtFilter(filter, &selected);
        return QFileDialog::getOpenFileName(parent, title, QString(), filters, &selected);
    };
    d.SaveFile = [](QWidget* parent, const QString& title, const QString& filter) {
        QString selected;
        const QString filters = QtFilter(filter, &selected);
        return QFileDialog::getSaveFileName(parent, title, QString(), filters, &selected);
    };
    d.Warning = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    };
    d.Error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(), text,
                              QMessageBox::Ok);
    };
    d.Question = [](QWidget* parent, const QString& text) {
        const auto button = QMessageBox::question(
            parent, QApplication::applicationDisplayName(), text,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        return button == QMessageBox::Yes  ? TAnswer::Yes
               : button == QMessageBox::No ? TAnswer::No
                                           : TAnswer::Cancel;
    };
    d.RunModal = [](QDialog& dialog) { dialog.exec(); };
    d.Beep = [] { QApplication::beep(); };
    d.DebugOutput = OutputDebugLine;
    return d;
}
