#pragma once

#include "Edits.h"
#include "RomBuilder.h"
#include "ui/BlockPaletteBox.h"
#include "ui/Dialogs.h"
#include "ui/Edition.h"
#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"
#include "ui/ToolManager.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QDialog;

// Answers the main window's modal questions from a script and records what
// was shown, so a test never enters a modal loop.
struct TScriptedDialogs {
    QString NextOpenPath; // returned by the file-open dialog; empty = cancel
    QString NextSavePath;
    std::deque<TAnswer> Answers;         // "Save changes?" answers, Cancel when empty
    std::deque<TSaveChoice> SaveChoices; // "Save changes to <file>?" answers, Cancel when empty
    std::deque<bool> OverwriteAnswers;   // a file changed on disk: overwrite? Cancel when empty
    std::deque<TRecoveryChoice> RecoveryChoices; // a recovery copy found: Keep when empty
    std::deque<bool> ReloadAnswers; // reload over unsaved edits? Keep my edits when empty
    std::deque<bool> LeaveAnswers;  // leave references naming other events? Cancel when empty
    std::function<void(QDialog&)> OnModal; // drives a modal dialog instead of exec()

    QStringList Warnings, Errors, Questions, SaveQuestions, OverwriteQuestions, RecoveryQuestions,
        ReloadQuestions, LeaveQuestions, DebugLines, OpenTitles, OpenFilters, OpenFolders,
        SaveTitles, SaveFilters, SaveSuggestions, SaveFolders;
    int Beeps = 0;
    int Modals = 0;

    TDialogs Make();
    QStringList Messages() const { return Warnings + Errors; }
};

// Presses and releases through Qt Test that remember the buttons held, so
// that a test stopped by a failed assertion in the middle of a drag still
// lets them go: Qt Test carries the buttons it holds into the next test's
// events. The arguments are Qt Test's.
class TMouse {
public:
    TMouse() = default;
    TMouse(const TMouse&) = delete;
    TMouse& operator=(const TMouse&) = delete;
    ~TMouse(); // releases what is still held, where it was pressed

    void Press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
               QPoint at = QPoint());
    void Release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                 QPoint at = QPoint());

private:
    struct THeld {
        QPointer<QWidget> Widget;
        Qt::MouseButton Button;
        QPoint At;
    };
    std::vector<THeld> Held;
};

// A main window of the given edition with scripted dialogs, and a ROM file in
// a temporary folder that Open reads.
struct TFormFixture {
    explicit TFormFixture(const TEdition& edition);
    ~TFormFixture();

    QTemporaryDir Folder;
    QTemporaryDir Private; // the window's settings and recovery copies, apart from the ROMs
    QString RomFile;
    std::shared_ptr<TScriptedDialogs> Script = std::make_shared<TScriptedDialogs>();
    std::unique_ptr<TMapEditorForm> Form;
    TMouse Mouse; // let go before the window goes

    // Writes rom as the ROM file and opens it through File > Open.
    void Open(const TRomBuilder& rom);
    std::vector<uint8_t> FileBytes() const;
};

// The full editor's edition.
const TEdition& Full();

// Cells of the map shown set as one edit of the window's history, as a tool
// would make it (the view repaints them).
size_t SetCells(TMapEditorForm& form, std::initializer_list<std::pair<int, uint8_t>> cells);
