#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

enum class TAnswer { Yes, No, Cancel };
// The answer to "Save changes to <file>?" before the file is closed or replaced.
enum class TSaveChoice { Save, Discard, Cancel };
// The answer to a recovery copy found for a file being opened.
enum class TRecoveryChoice { Restore, Discard, Keep };

// What a save dialog asks for: its title, its filter ("Name|*.a;*.b|..."), the
// suffix a name without one gets, the name it suggests, and the folder it
// starts in for a suggested name without one.
struct TSaveRequest {
    QString Title;
    QString Filter;
    QString DefaultSuffix; // "gb", "png"; empty: none
    QString Suggested;     // a file name, or a path
    QString Folder = {};   // empty: the dialog's own choice
};

// Everything modal the main window shows goes through here. The program fills
// it with Qt's dialogs; tests answer with scripts and read what was shown.
struct TDialogs {
    // folder: where the dialog starts; empty: its own choice.
    std::function<QString(QWidget* parent, const QString& title, const QString& filter,
                          const QString& folder)>
        OpenFile;
    std::function<QString(QWidget* parent, const TSaveRequest& request)> SaveFile;
    std::function<void(QWidget* parent, const QString& text)> Warning;
    std::function<void(QWidget* parent, const QString& text)> Error;
    std::function<TAnswer(QWidget* parent, const QString& text)> Question;
    std::function<TSaveChoice(QWidget* parent, const QString& text)> AskToSave;
    // A file changed by another program: true to overwrite it, false to cancel.
    std::function<bool(QWidget* parent, const QString& text)> AskOverwrite;
    std::function<TRecoveryChoice(QWidget* parent, const QString& text)> AskRecovery;
    // The file is to be read again over unsaved edits: true to reload, false
    // (the default) to keep the edits.
    std::function<bool(QWidget* parent, const QString& text)> AskReload;
    // A change of a map's events would leave references by number naming
    // other warps or objects: true to make it ("Remove and leave them").
    std::function<bool(QWidget* parent, const QString& text)> AskToLeaveReferences;
    std::function<void(QDialog& dialog)> RunModal;
    std::function<void()> Beep;
    std::function<void(const QString& line)> DebugOutput;
};

TDialogs QtDialogs();
