#include "DocumentManager.h"

#include "Abort.h"
#include "CodePage.h"
#include "Edition.h"
#include "MapNames.h"
#include "data/EditorDocument.h"
#include "rom/FileName.h"
#include "rom/GlobalChecksum.h"
#include "rom/RecoveryCopy.h"
#include "rom/RecoveryWriter.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

const QString OpenRomTitle = QStringLiteral("Select Pok\u00e9mon Gold or Silver rom");
const QString OpenRomFilter =
    QStringLiteral("GameBoy roms (*.gb),(*.gbc)|*.gb;*.gbc|Any file (*.*)|*.*");
const QString SaveRomTitle = QStringLiteral("Save rom");
const QString SaveRomFilter =
    QStringLiteral("GameBoy roms (*.GB),(*.GBC)|*.GB;*.GBC|All files (*.*)|*.*");

QString NameOf(const QString& path) { return ShownPath(QFileInfo(path).fileName()); }

const QString RecentKey = QStringLiteral("RecentFiles");
constexpr int RecentCount = 8;

// Recent files are kept as the bytes of their names, percent-encoded, where
// a name is not UTF-8: the settings file holds text.
QString StoredName(const QString& path) {
    const QByteArray native = NativePath(path);
    return QString::fromUtf8(native).toUtf8() == native
               ? path
               : QStringLiteral("bytes:") + QString::fromLatin1(native.toPercentEncoding("/"));
}

QString NameFromStore(const QString& stored) {
    return stored.startsWith(QLatin1String("bytes:"))
               ? PathFromNative(QByteArray::fromPercentEncoding(stored.mid(6).toLatin1()))
               : stored;
}

} // namespace

TDocumentManager::TDocumentManager(TEditorDocument& document, TDialogs& dialogs,
                                   const TEdition& edition, TDocumentWindow& window,
                                   const QString& recoveryFolder, QObject* parent)
    : QObject(parent), Doc(document), Dialogs(dialogs), Edition(edition), Window(window),
      RecoveryFolder(recoveryFolder), Recovery(std::make_unique<TRecoveryWriter>()) {
    RecoveryTimer = new QTimer(this);
    RecoveryTimer->setSingleShot(true);
    RecoveryTimer->setInterval(3000);
    connect(RecoveryTimer, &QTimer::timeout, this, [this] { HandOverRecoveryCopy(); });
}

TDocumentManager::~TDocumentManager() = default;

QWidget* TDocumentManager::Parent() const { return Window.DialogParent(); }

// ---- Open ----

void TDocumentManager::Open() {
    DiscardedPath.clear();
    if (!MaybeSave())
        return;
    const QString path = Dialogs.OpenFile(Parent(), OpenRomTitle, OpenRomFilter, QString());
    if (path.isEmpty())
        return;
    OpenChosen(path);
}

void TDocumentManager::OpenPath(const QString& path) {
    DiscardedPath.clear();
    if (MaybeSave())
        OpenChosen(path);
}

// Open, once the file is chosen and nothing unsaved stands in the way.
void TDocumentManager::OpenChosen(const QString& path) {
    if (Edition.PathsInCodePage && !FitsSystemCodePage(path)) {
        Dialogs.Error(Parent(), QStringLiteral("Cannot open file \"%1\". The name cannot be "
                                               "written in the system's code page.")
                                    .arg(ShownPath(path)));
        return;
    }
    // The same image serves every Open; a failed load leaves it as it was.
    auto fresh = Doc.Rom ? nullptr : std::make_unique<RomImage>();
    RomImage& image = Doc.Rom ? *Doc.Rom : *fresh;
    QString error;
    TFileStamp stamp;
    if (!image.LoadFromFile(path, &error, &stamp)) {
        Dialogs.Error(Parent(), error);
        return;
    }
    if (fresh)
        Doc.Rom = std::move(fresh);
    // The edits of the file given up are gone for good now.
    if (!DiscardedPath.isEmpty() && Edition.WritesRom)
        ForgetRecoveryCopy(DiscardedPath);
    // Palettes and map directory; unsaved edits of the map shown are dropped.
    TakeNewImage(Doc, path, stamp);
    DismissedChange = TFileStamp();
    AddRecentFile(path);
    // A recovery copy is offered also where map 0 is refused: the edits may
    // be on another map, and the file may never show map 0.
    bool refused = false;
    try {
        Window.ImageReplaced(0);
    } catch (const TAbort&) {
        refused = true;
    }
    OfferRecovery();
    if (refused)
        Abandon();
}

// ---- Save ----

void TDocumentManager::Save() { SaveTo(Doc.RomPath); }

void TDocumentManager::SaveTo(const QString& fileName, bool overwriteConfirmed,
                              bool becomesTheFile) {
    if (!Doc.Rom)
        return;
    // A rate set with the track bar still in hand belongs to this save.
    Window.TakeOverPendingEdits();
    // Another program's changes are never overwritten without a word.
    if (!overwriteConfirmed && !MayOverwrite(fileName))
        Abandon();
    Window.WriteEditsIntoImage();
    // An edited image gets its header's checksum right; an unedited one is
    // written back byte for byte.
    RefreshGlobalChecksum(Doc.Rom->Data(), Doc.FileStamp.Hash);
    // A failed write leaves the edits in the image and the file unsaved.
    QString error;
    TFileStamp saved;
    if (!Doc.Rom->SaveToFile(fileName, &error, &saved)) {
        Dialogs.Error(Parent(), error);
        Abandon();
    }
    if (becomesTheFile || fileName == Doc.RomPath) {
        Doc.RomPath = fileName;
        Doc.FileStamp = saved;
        DismissedChange = TFileStamp();
    }
    Doc.ImageDirty = false;
    Doc.History.MarkSaved();
    ForgetRecoveryCopy(fileName);
    Window.FileChanged();
    Window.ShowFileStatus(QStringLiteral("Saved %1").arg(NameOf(fileName)));
}

// The whole image under another name, written as Save writes it; from then on
// that file is the window's. A failed Save As changes nothing.
void TDocumentManager::SaveAs() {
    if (!Doc.Rom)
        return;
    QString path = Dialogs.SaveFile(
        Parent(), {SaveRomTitle, SaveRomFilter, QStringLiteral("gb"), Doc.RomPath});
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gb");
    const QString before = Doc.RomPath;
    if (path == before) {
        Save();
        return;
    }
    SaveTo(path, true, true);   // the dialog has asked about an existing file
    ForgetRecoveryCopy(before); // its edits are saved, under the new name
    AddRecentFile(path);
    Window.FileChanged();
}

bool TDocumentManager::MayOverwrite(const QString& path) {
    if (path != Doc.RomPath)
        return true;
    TFileStamp now;
    if (CompareWithDisk(path, Doc.FileStamp, &now) != TDiskChange::Changed) {
        if (now.Exists)
            Doc.FileStamp = now; // touched but the same: no need to read it again
        return true;             // unchanged, or gone and simply written again
    }
    return Dialogs.AskOverwrite(
        Parent(), QStringLiteral("%1 has been changed by another program since it was opened "
                                 "here. Overwrite it with the version in Tessary?\n\nCancel "
                                 "keeps both as they are.")
                      .arg(NameOf(path)));
}

bool TDocumentManager::MaybeSave() {
    if (!Edition.WritesRom || !Doc.Rom)
        return true; // the beta writes nothing and asks nothing
    Window.TakeOverPendingEdits();
    if (!Doc.IsUnsaved())
        return true;
    const QString question = QStringLiteral("Save changes to %1?").arg(NameOf(Doc.RomPath));
    switch (Dialogs.AskToSave(Parent(), question)) {
    case TSaveChoice::Save:
        try {
            Save();
        } catch (const TAbort&) {
            return false; // the error was shown; everything stays in memory
        }
        return true;
    case TSaveChoice::Discard:
        DiscardedPath = Doc.RomPath;
        return true;
    case TSaveChoice::Cancel:
        break;
    }
    return false;
}

void TDocumentManager::Closed() {
    // Saved, discarded or nothing unsaved: no edit is left to recover.
    if (Edition.WritesRom && Doc.Rom)
        ForgetRecoveryCopy(Doc.RomPath);
}

TWriteOptions TDocumentManager::OtherFileOptions() const {
    TWriteOptions options;
    if (Doc.Rom)
        options.Protected = {Doc.RomPath};
    return options;
}

// ---- Reload, and changes made by other programs ----

// The file read again into the image, its edits dropped; the map shown stays
// shown where it still loads.
bool TDocumentManager::ReadAgain(bool changedOnDisk) {
    const int shown = Doc.ShownMap;
    QString error;
    TFileStamp stamp;
    if (!Doc.Rom->LoadFromFile(Doc.RomPath, &error, &stamp)) {
        Dialogs.Error(Parent(), error);
        return false;
    }
    TakeNewImage(Doc, Doc.RomPath, stamp);
    DismissedChange = TFileStamp();
    ForgetRecoveryCopy(Doc.RomPath); // the edits it kept were dropped
    const QString name = NameOf(Doc.RomPath);
    Window.ImageReplaced(std::max(shown, 0));
    Window.ShowFileStatus(changedOnDisk
                              ? QStringLiteral("Reloaded %1: changed by another program").arg(name)
                              : QStringLiteral("Reloaded %1").arg(name));
    return true;
}

static QString ReloadQuestion(const QString& name, bool changedOnDisk) {
    return (changedOnDisk ? QStringLiteral("%1 has been changed by another program. Reload it "
                                           "and drop your unsaved changes?")
                          : QStringLiteral("Reload %1 and drop your unsaved changes?"))
               .arg(name) +
           QStringLiteral("\n\nKeep my edits: nothing changes, and Save asks before it "
                          "overwrites the file.");
}

void TDocumentManager::Reload() {
    if (!Doc.Rom)
        return;
    Window.TakeOverPendingEdits();
    const bool changed = CompareWithDisk(Doc.RomPath, Doc.FileStamp) == TDiskChange::Changed;
    if (Edition.WritesRom && Doc.IsUnsaved() &&
        !Dialogs.AskReload(Parent(), ReloadQuestion(NameOf(Doc.RomPath), changed)))
        return;
    ReadAgain(changed);
}

// When the window comes back to the front: a file changed meanwhile by another
// program is read again at once, or, with edits unsaved, named.
void TDocumentManager::CheckFileOnDisk() {
    if (!Edition.WritesRom || !Doc.Rom || CheckingDisk)
        return;
    CheckingDisk = true;
    TFileStamp now;
    const TDiskChange change = CompareWithDisk(Doc.RomPath, Doc.FileStamp, &now);
    if (change == TDiskChange::None && now.Exists)
        Doc.FileStamp = now;
    // Asked once for each change: Keep holds until the file changes again,
    // or until nothing is unsaved any more (the edits were undone).
    const bool asked = DismissedChange.Exists && now.SameMetadata(DismissedChange) &&
                       now.Hash == DismissedChange.Hash;
    if (change == TDiskChange::Changed) {
        Guarded([&] {
            Window.TakeOverPendingEdits();
            if (!Doc.IsUnsaved())
                ReadAgain(true);
            else if (asked)
                return;
            else if (Dialogs.AskReload(Parent(), ReloadQuestion(NameOf(Doc.RomPath), true)))
                ReadAgain(true);
            else
                DismissedChange = now; // the next Save asks before overwriting
        });
    }
    CheckingDisk = false;
}

// ---- The recovery copy ----

void TDocumentManager::ScheduleRecoveryCopy() {
    if (Edition.WritesRom && Doc.Rom && !RecoveryTimer->isActive())
        RecoveryTimer->start();
}

// The image is copied here, at once; the copy is compressed and written on
// the writer's thread, so that the window never waits for it.
void TDocumentManager::HandOverRecoveryCopy() {
    RecoveryTimer->stop();
    if (!Edition.WritesRom || !Doc.Rom || !Doc.IsUnsaved())
        return;
    try {
        RomImage image = Window.ImageAsSaved();
        TRecoveryCopy copy;
        copy.RomPath = Doc.RomPath;
        copy.OriginalSize = Doc.FileStamp.Size;
        copy.OriginalHash = Doc.FileStamp.Hash;
        copy.MapNumber = Doc.ShownMap;
        copy.Image = std::move(image.Data());
        // A copy that cannot be written is no reason to interrupt the user:
        // the next change tries again.
        Recovery->Write(RecoveryFolder, std::move(copy));
    } catch (const std::bad_alloc&) {
    }
}

void TDocumentManager::FlushRecoveryCopy() {
    HandOverRecoveryCopy();
    Recovery->Finish();
}

void TDocumentManager::ForgetRecoveryCopy(const QString& path) {
    RecoveryTimer->stop();
    Recovery->Remove(RecoveryFolder, path);
}

// A copy of this file's edits, found at Open. It is offered only when its
// image can take the file's place (the same size) and names a map the list
// has; one made on an earlier state of the file is offered saying so, and one
// that cannot be applied goes, with a word when it held edits.
void TDocumentManager::OfferRecovery() {
    if (!Edition.WritesRom || !Doc.Rom)
        return;
    const std::optional<TRecoveryCopy> copy = FindRecoveryCopy(RecoveryFolder, Doc.RomPath);
    if (!copy) {
        // Damaged, cut short or out of range: nothing of it can be applied.
        if (RecoveryCopyExists(RecoveryFolder, Doc.RomPath))
            ForgetRecoveryCopy(Doc.RomPath);
        return;
    }
    const QString name = NameOf(Doc.RomPath);
    const QString when = copy->Written.toLocalTime().toString(QStringLiteral("d MMM yyyy, HH:mm"));
    if (copy->MapNumber >= MapNameCount) {
        ForgetRecoveryCopy(Doc.RomPath);
        return;
    }
    if (!RecoveryCopyFits(*copy, Doc.RomPath, Doc.FileStamp)) {
        ForgetRecoveryCopy(Doc.RomPath);
        Dialogs.Warning(Parent(),
                        QStringLiteral("Tessary kept unsaved changes to %1 from %2, but they "
                                       "were made on a file of another size (%3; the file has "
                                       "%4 now). They cannot be restored and were discarded.")
                            .arg(name, when, ReadableSize(int64_t(copy->Image.size())),
                                 ReadableSize(Doc.FileStamp.Size)));
        return;
    }
    const bool earlier = !RecoveryCopyMatches(*copy, Doc.RomPath, Doc.FileStamp);
    // The file holds the copy's image already (saved, then the copy was left).
    if (earlier && FileHash(copy->Image) == Doc.FileStamp.Hash) {
        ForgetRecoveryCopy(Doc.RomPath);
        return;
    }
    const QString question =
        earlier ? QStringLiteral("Tessary kept unsaved changes to %1 from %2, but the file has "
                                 "been changed on disk since then. Restoring them puts the "
                                 "version Tessary kept, with your changes, in place of what the "
                                 "file holds now, once you save. Restore them?\n\nRestored "
                                 "changes are unsaved until you save.")
                      .arg(name, when)
                : QStringLiteral("Tessary kept unsaved changes to %1 from %2, when it last had "
                                 "the file open. Restore them?\n\nRestored changes are unsaved "
                                 "until you save.")
                      .arg(name, when);
    switch (Dialogs.AskRecovery(Parent(), question)) {
    case TRecoveryChoice::Restore:
        break;
    case TRecoveryChoice::Discard:
        ForgetRecoveryCopy(Doc.RomPath);
        return;
    case TRecoveryChoice::Keep:
        return;
    }
    // The image with the edits in it becomes the document's; the file stays
    // as it is until the user saves.
    Doc.Rom->Data() = copy->Image;
    TakeNewImage(Doc, Doc.RomPath, Doc.FileStamp);
    Doc.ImageDirty = true;
    Window.ImageReplaced(std::max(copy->MapNumber, 0));
    Window.ShowFileStatus(QStringLiteral("Unsaved changes restored"));
}

// ---- Recent files ----

std::unique_ptr<QSettings> TDocumentManager::Settings() const {
    return SettingsFile.isEmpty() ? std::make_unique<QSettings>()
                                  : std::make_unique<QSettings>(SettingsFile, QSettings::IniFormat);
}

void TDocumentManager::SetSettingsFile(const QString& file) {
    SettingsFile = file;
    UpdateRecentMenu();
}

QStringList TDocumentManager::RecentFiles() const {
    QStringList files;
    for (const QString& stored : Settings()->value(RecentKey).toStringList())
        files << NameFromStore(stored);
    return files;
}

void TDocumentManager::AddRecentFile(const QString& path) {
    if (!Edition.KeepsRecentFiles)
        return;
    QStringList files = RecentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > RecentCount)
        files.removeLast();
    QStringList stored;
    for (const QString& file : files)
        stored << StoredName(file);
    Settings()->setValue(RecentKey, stored);
    UpdateRecentMenu();
}

void TDocumentManager::SetRecentMenu(QMenu* menu) {
    RecentMenu = menu;
    UpdateRecentMenu();
}

void TDocumentManager::UpdateRecentMenu() {
    if (!RecentMenu)
        return;
    RecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // "&1 red.gb": a number to reach it by, and the name; the path in its tip.
        QAction* item = RecentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(NameOf(files[i]).replace('&', "&&")));
        item->setToolTip(ShownPath(files[i]));
        item->setStatusTip(ShownPath(files[i]));
        const QString file = files[i];
        connect(item, &QAction::triggered, this,
                [this, file] { Guarded([&] { OpenPath(file); }); });
    }
    RecentMenu->menuAction()->setEnabled(!files.isEmpty());
}
