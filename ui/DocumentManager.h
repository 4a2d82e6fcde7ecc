#pragma once

#include "Dialogs.h"
#include "rom/FileStamp.h"
#include "rom/SafeFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QSettings;
class QTimer;
class QWidget;
class RomImage;
class TEditorDocument;
class TRecoveryWriter;
struct TEdition;

// What the document manager asks of the window it serves.
class TDocumentWindow {
public:
    virtual ~TDocumentWindow() = default;
    virtual QWidget* DialogParent() = 0;
    // What a page holds that is not yet an edit becomes one (a rate in hand).
    virtual void TakeOverPendingEdits() = 0;
    // The edits not yet in the image are written into it, as Save needs them.
    virtual void WriteEditsIntoImage() = 0;
    // The image as Save would write it, on a copy (for the recovery copy).
    virtual RomImage ImageAsSaved() = 0;
    // The document's image is a new one (Open, Reload, restored changes):
    // whatever the window showed of the old one goes, and map is shown (where
    // it no longer loads, map 0). A refused map ends the command (TAbort).
    virtual void ImageReplaced(int map) = 0;
    // The file, its name or whether it is unsaved changed: the title follows.
    virtual void FileChanged() = 0;
    virtual void ShowFileStatus(const QString& text) = 0;
};

// The open file of one window: Open, Save, Save As, Reload, the check for
// changes made by other programs, the recovery copy of unsaved edits and the
// recent files. It talks to the user through the dialog seam only.
class TDocumentManager : public QObject {
public:
    // recoveryFolder: where unsaved edits are copied, read at each use.
    TDocumentManager(TEditorDocument& document, TDialogs& dialogs, const TEdition& edition,
                     TDocumentWindow& window, const QString& recoveryFolder,
                     QObject* parent = nullptr);
    ~TDocumentManager() override; // copies on their way are written first

    // File > Open...: the file chosen after the unsaved-changes question.
    void Open();
    // A recent file, one dropped on the window or named on the command line.
    void OpenPath(const QString& path);
    // File > Save; throws TAbort when nothing was saved (the reason shown).
    void Save();
    // The image written to fileName as Save writes it; throws TAbort when it
    // is not. becomesTheFile: Save As, fileName is the window's file after.
    void SaveTo(const QString& fileName, bool overwriteConfirmed = false,
                bool becomesTheFile = false);
    void SaveAs();
    // File > Reload: the file read again; unsaved edits are asked about.
    void Reload();
    // The window is back in front: a file another program changed is
    // reloaded when nothing is unsaved, else the user is asked.
    void CheckFileOnDisk();
    // "Save changes to <file>?" when unsaved; false when the user cancels or
    // the save fails, and the command that asked must stop.
    bool MaybeSave();
    // The window closes for good: no edit is left to recover.
    void Closed();

    // Map files and pictures: never over the ROM being edited.
    TWriteOptions OtherFileOptions() const;

    // Unsaved edits are copied into the recovery folder a few seconds after
    // a change, written on a thread of their own; FlushRecoveryCopy writes
    // the copy now and returns when it is written.
    void ScheduleRecoveryCopy();
    void FlushRecoveryCopy();

    // The settings file that keeps the recent files; empty: the user's own.
    void SetSettingsFile(const QString& file);
    std::unique_ptr<QSettings> Settings() const;
    QStringList RecentFiles() const;
    void SetRecentMenu(QMenu* menu); // File > Open Recent, kept up to date

private:
    void OpenChosen(const QString& path);
    bool ReadAgain(bool changedOnDisk);
    bool MayOverwrite(const QString& path);
    void OfferRecovery();
    void HandOverRecoveryCopy();
    void ForgetRecoveryCopy(const QString& path);
    void AddRecentFile(const QString& path);
    void UpdateRecentMenu();
    QWidget* Parent() const;

    TEditorDocument& Doc;
    TDialogs& Dialogs;
    const TEdition& Edition;
    TDocumentWindow& Window;
    const QString& RecoveryFolder;
    QString SettingsFile;
    QMenu* RecentMenu = nullptr;
    QTimer* RecoveryTimer = nullptr;
    std::unique_ptr<TRecoveryWriter> Recovery;
    bool CheckingDisk = false;
    TFileStamp DismissedChange; // a change on disk the user chose to keep their edits over
    QString DiscardedPath;      // the file whose edits the user just discarded
};
