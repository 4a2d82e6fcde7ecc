/*
 * Runs the editor's window in tests with scripted dialogs and with its files in temporary folders.
 * The window calls the closures from Make, which log what they were asked and hand back the next
 * prepared answer; log and answers both live in the script the test shares. Answers must therefore
 * be set before the action that asks for them. Mouse input goes through TMouse, which remembers
 * the buttons still held.
 */
#include "FormFixture.h"

#include "ui/FullEdition.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QTest>

// The closures capture this and not a copy, so answers queued after the window is built still
// count, and the script must outlive the TDialogs it made.
TDialogs TScriptedDialogs::Make() {
    TDialogs d;
    d.OpenFile = [this](QWidget*, const QString& title, const QString& filter,
                        const QString& folder) {
        OpenTitles << title;
        OpenFilters << filter;
        OpenFolders << folder;
        return NextOpenPath;
    };
    d.SaveFile = [this](QWidget*, const TSaveRequest& request) {
        SaveTitles << request.Title;
        SaveFilters << request.Filter;
        SaveSuggestions << request.Suggested;
        SaveFolders << request.Folder;
        return NextSavePath;
    };
    d.Warning = [this](QWidget*, const QString& text) { Warnings << text; };
    d.Error = [this](QWidget*, const QString& text) { Errors << text; };
    d.Question = [this](QWidget*, const QString& text) {
        Questions << text;
        // Calling front() on an empty deque is undefined, so an unscripted question gets the
        // answer that changes nothing.
        if (Answers.empty())
            return TAnswer::Cancel;
        const TAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    };
    d.AskToSave = [this](QWidget*, const QString& text) {
        SaveQuestions << text;
        if (SaveChoices.empty())
            return TSaveChoice::Cancel;
        const TSaveChoice c = SaveChoices.front();
        SaveChoices.pop_front();
        return c;
    };
    d.AskOverwrite = [this](QWidget*, const QString& text) {
        OverwriteQuestions << text;
        if (OverwriteAnswers.empty())
            return false;
        const bool a = OverwriteAnswers.front();
        OverwriteAnswers.pop_front();
        return a;
    };
    d.AskRecovery = [this](QWidget*, const QString& text) {
        RecoveryQuestions << text;
        if (RecoveryChoices.empty())
            return TRecoveryChoice::Keep;
        const TRecoveryChoice c = RecoveryChoices.front();
        RecoveryChoices.pop_front();
        return c;
    };
    d.AskReload = [this](QWidget*, const QString& text) {
        ReloadQuestions << text;
        if (ReloadAnswers.empty())
            return false;
        const bool a = ReloadAnswers.front();
        ReloadAnswers.pop_front();
        return a;
    };
    d.AskToLeaveReferences = [this](QWidget*, const QString& text) {
        LeaveQuestions << text;
        if (LeaveAnswers.empty())
            return false;
        const bool a = LeaveAnswers.front();
        LeaveAnswers.pop_front();
        return a;
    };
    d.RunModal = [this](QDialog& dialog) {
        // With OnModal unset the dialog is not run and the call returns at once.
        ++Modals;
        if (OnModal)
            OnModal(dialog);
    };
    d.Beep = [this] { ++Beeps; };
    d.DebugOutput = [this](const QString& line) { DebugLines << line; };
    return d;
}

const TEdition& Full() { return FullEdition(); }

TFormFixture::TFormFixture(const TEdition& edition) {
    RomFile = Folder.filePath(QStringLiteral("game.gb"));
    Form = std::make_unique<TMapEditorForm>(edition, Script->Make());
    // Recovery copies stay beside the test's files, never in the user's folder.
    Form->RecoveryFolder = Private.filePath(QStringLiteral("recovery"));
    Form->SetSettingsFile(Private.filePath(QStringLiteral("settings.ini")));
}

// Members go in reverse order of declaration: Mouse lets go of its buttons while the window still
// exists, then Form goes, and Script, which its closures point into, goes after it.
TFormFixture::~TFormFixture() = default;

void TFormFixture::Open(const TRomBuilder& rom) {
    rom.Save(RomFile);
    Script->NextOpenPath = RomFile;
    Form->MenuItem(QStringLiteral("LoadRom1"))->trigger(); // as File > Open does
}

// Reads from disk, so it shows what was saved and not the document's state; a file that cannot be
// opened gives an empty vector.
std::vector<uint8_t> TFormFixture::FileBytes() const {
    QFile file(RomFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

size_t SetCells(TMapEditorForm& form, std::initializer_list<std::pair<int, uint8_t>> cells) {
    return SetCells(form.Document(), cells, form.Pages().EditView());
}

TMouse::~TMouse() {
    while (!Held.empty()) {
        // Release erases the entries with its button, so each pass shortens Held and the loop
        // ends. A widget already destroyed reads as null, and its entry is just dropped.
        const THeld held = Held.back();
        if (held.Widget)
            Release(held.Widget, held.Button, {}, held.At);
        else
            Held.pop_back();
    }
}

void TMouse::Press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                   QPoint at) {
    QTest::mousePress(widget, button, modifiers, at);
    Held.push_back({widget, button, at});
}

void TMouse::Release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     QPoint at) {
    QTest::mouseRelease(widget, button, modifiers, at);
    // Matched by button alone, so a drag released over another widget still clears its entry.
    std::erase_if(Held, [button](const THeld& held) { return held.Button == button; });
}
