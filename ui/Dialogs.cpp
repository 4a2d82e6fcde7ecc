/*
 * Fills a TDialogs with functions that show Qt's modal dialogs and turn their results into plain
 * answers. File filters pass through QtFilter and chosen paths through FoundPath. Messages with
 * standard buttons share ShowMessage, while boxes with buttons of their own wording are built in
 * place. An unset std::function throws when called, so a new member of TDialogs needs its entry in
 * QtDialogs too.
 */
#include "Dialogs.h"

#include "Misc.h"
#include "rom/FileName.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

// "A|*.a|B|*.b" (pairs of description and patterns) to Qt's ";;" filter list.
static QString QtFilter(const QString& pairs, QString* first) {
    // "Roms|*.gb;*.gbc|Any file|*.*" becomes "Roms (*.gb *.gbc);;Any file (*.*)": Qt separates the
    // patterns of one filter by spaces.
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Testing i + 1 drops a last description that has no patterns after it.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    // Without a complete pair, first stays as the caller had it.
    if (first && !filters.isEmpty())
        *first = filters.first();
    return filters.join(QStringLiteral(";;"));
}

// A message box whose text is shown as it is: a file name such as "<h1>a.gb"
// must never be taken for rich text.
static int ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons,
                       QMessageBox::StandardButton byDefault) {
    QMessageBox box(icon, QApplication::applicationName(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault);
    // The result can be compared with QMessageBox's constants because the box holds standard
    // buttons alone.
    return box.exec();
}

TDialogs QtDialogs() {
    TDialogs d;
    d.OpenFile = [](QWidget* parent, const QString& title, const QString& filter,
                    const QString& folder) {
        // QtFilter puts the first filter here, so the dialog starts with it. The filter the user
        // ends on is written back but not read.
        QString selected;
        const QString filters = QtFilter(filter, &selected);
        // Qt shows a name's bytes that are not UTF-8 as U+FFFD: found again here.
        return FoundPath(QFileDialog::getOpenFileName(parent, title, folder, filters, &selected));
    };
    d.SaveFile = [](QWidget* parent, const TSaveRequest& request) {
        QString first;
        const QString filters = QtFilter(request.Filter, &first);
        // A bare name is suggested in the folder asked for.
        TSaveRequest r = request;
        // With the folder "/roms", "red.gb" becomes "/roms/red.gb". A suggestion with a slash
        // already says where it lies, so the folder is ignored.
        if (!r.Folder.isEmpty() && !r.Suggested.isEmpty() && !r.Suggested.contains(u'/'))
            r.Suggested = QDir(r.Folder).filePath(r.Suggested);
        QFileDialog dialog(parent, r.Title, r.Suggested.isEmpty() ? r.Folder : r.Suggested,
                           filters);
        // In this mode Qt asks before it accepts an existing file. TDocumentManager::SaveAs counts
        // on that: it saves with overwriteConfirmed set and does not ask again.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.DefaultSuffix);
        dialog.selectNameFilter(first);
        if (!r.Suggested.isEmpty())
            dialog.selectFile(r.Suggested);
        // Cancelling gives an empty string, which SaveAs takes as no file chosen; value(0) gives
        // the same for an empty list.
        return dialog.exec() == QDialog::Accepted ? FoundPath(dialog.selectedFiles().value(0))
                                                  : QString();
    };
    d.Warning = [](QWidget* parent, const QString& text) {
        ShowMessage(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    d.Error = [](QWidget* parent, const QString& text) {
        ShowMessage(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    d.Question = [](QWidget* parent, const QString& text) {
        const int button =
            ShowMessage(parent, QMessageBox::Question, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // An answer other than Yes or No, Escape and the close box included, counts as Cancel.
        return button == QMessageBox::Yes  ? TAnswer::Yes
               : button == QMessageBox::No ? TAnswer::No
                                           : TAnswer::Cancel;
    };
    d.AskToSave = [](QWidget* parent, const QString& text) {
        // Escape and the close box answer Cancel: nothing is lost by them.
        const int button = ShowMessage(
            parent, QMessageBox::Warning, text,
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        return button == QMessageBox::Save      ? TSaveChoice::Save
               : button == QMessageBox::Discard ? TSaveChoice::Discard
                                                : TSaveChoice::Cancel;
    };
    d.AskOverwrite = [](QWidget* parent, const QString& text) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                        QMessageBox::Cancel, parent);
        // Set again in each box built by hand, since these do not go through ShowMessage and their
        // texts can hold file names too.
        box.setTextFormat(Qt::PlainText);
        QPushButton* overwrite =
            box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
        // Enter pressed in haste must not overwrite the other program's changes.
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        // For a button added by its text, exec() returns no constant to compare with, so the
        // clicked button's pointer decides.
        return box.clickedButton() == overwrite;
    };
    d.AskRecovery = [](QWidget* parent, const QString& text) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
        QPushButton* keep =
            box.addButton(QStringLiteral("Keep for Later"), QMessageBox::RejectRole);
        // Enter may restore, since that changes only the image in memory: the file stays as it is
        // until the user saves.
        box.setDefaultButton(restore);
        box.setEscapeButton(keep); // Escape decides nothing: the copy stays
        box.exec();
        // Discard has to be clicked to be returned, as the copy is deleted on that answer.
        return box.clickedButton() == restore   ? TRecoveryChoice::Restore
               : box.clickedButton() == discard ? TRecoveryChoice::Discard
                                                : TRecoveryChoice::Keep;
    };
    d.AskReload = [](QWidget* parent, const QString& text) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::DestructiveRole);
        QPushButton* keep = box.addButton(QStringLiteral("Keep my edits"), QMessageBox::RejectRole);
        // Enter and Escape both keep the edits, because a reload drops them and removes their
        // recovery copy as well.
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        return box.clickedButton() == reload;
    };
    d.AskToLeaveReferences = [](QWidget* parent, const QString& text) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        QPushButton* leave =
            box.addButton(QStringLiteral("Remove and leave them"), QMessageBox::DestructiveRole);
        // Added by a call rather than in the constructor, for the pointer that setEscapeButton
        // needs.
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == leave;
    };
    // The dialog stays the caller's, and exec()'s result is not passed on: a caller that needs it
    // asks the dialog.
    d.RunModal = [](QDialog& dialog) { dialog.exec(); };
    d.Beep = [] { QApplication::beep(); };
    d.DebugOutput = OutputDebugLine;
    return d;
}
