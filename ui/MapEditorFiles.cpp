// The window's file commands: Open and Save, the question before unsaved
// work is closed or replaced, a file changed by another program, and the
// recovery copy that keeps unsaved edits through a crash.

#include "Abort.h"
#include "CodePage.h"
#include "HeadersPage.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "MapNames.h"
#include "data/MapFile.h"
#include "data/MapLoad.h"
#include "data/MapPicture.h"
#include "data/RegionPicture.h"
#include "rom/FileName.h"
#include "rom/GlobalChecksum.h"
#include "rom/RecoveryCopy.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QUrl>

static const QString OpenRomTitle = QStringLiteral("Select Pok\u00e9mon Gold or Silver rom");
static const QString OpenRomFilter =
    QStringLiteral("GameBoy roms (*.gb),(*.gbc)|*.gb;*.gbc|Any file (*.*)|*.*");

static QString NameOf(const QString& path) { return ShownPath(QFileInfo(path).fileName()); }

// Map files and pictures are never written over the ROM being edited.
TWriteOptions TMapEditorForm::OtherFileOptions() const {
    TWriteOptions options;
    if (Doc->Rom)
        options.Protected = {Doc->RomPath};
    return options;
}

bool TMapEditorForm::MaybeSave() {
    if (!Edition.WritesRom || !Doc->Rom)
        return true; // the beta writes nothing and asks nothing
    TakeOverPendingRates();
    if (!Doc->IsUnsaved())
        return true;
    const QString question = QStringLiteral("Save changes to %1?").arg(NameOf(Doc->RomPath));
    switch (Dialogs.AskToSave(this, question)) {
    case TSaveChoice::Save:
        try {
            SaveRom(Doc->RomPath);
        } catch (const TAbort&) {
            return false; // the error was shown; everything stays in memory
        }
        return true;
    case TSaveChoice::Discard:
        DiscardedPath = Doc->RomPath;
        return true;
    case TSaveChoice::Cancel:
        break;
    }
    return false;
}

void TMapEditorForm::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    Guarded([&] { mayClose = MaybeSave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Saved, discarded or nothing unsaved: no edit is left to recover.
    if (Edition.WritesRom && Doc->Rom)
        ForgetRecoveryCopy(Doc->RomPath);
    event->accept();
}

void TMapEditorForm::LoadRom1Click() {
    DiscardedPath.clear();
    if (!MaybeSave())
        return;
    const QString path = Dialogs.OpenFile(this, OpenRomTitle, OpenRomFilter);
    if (path.isEmpty())
        return;
    OpenChosen(path);
}

void TMapEditorForm::OpenPath(const QString& path) {
    Guarded([&] {
        DiscardedPath.clear();
        if (MaybeSave())
            OpenChosen(path);
    });
}

// Open, once the file is chosen and nothing unsaved stands in the way.
void TMapEditorForm::OpenChosen(const QString& path) {
    if (Edition.PathsInCodePage && !FitsSystemCodePage(path)) {
        Dialogs.Error(this, QStringLiteral("Cannot open file \"%1\". The name cannot be written "
                                           "in the system's code page.")
                                .arg(path));
        return;
    }
    // The same image serves every Open; a failed load leaves it as it was.
    auto fresh = Doc->Rom ? nullptr : std::make_unique<RomImage>();
    RomImage& image = Doc->Rom ? *Doc->Rom : *fresh;
    QString error;
    TFileStamp stamp;
    if (!image.LoadFromFile(path, &error, &stamp)) {
        Dialogs.Error(this, error);
        return;
    }
    if (fresh)
        Doc->Rom = std::move(fresh);
    // The edits of the file given up are gone for good now.
    if (!DiscardedPath.isEmpty() && Edition.WritesRom)
        ForgetRecoveryCopy(DiscardedPath);
    // Palettes and map directory; unsaved edits of the map shown are dropped.
    TakeNewImage(*Doc, path, stamp);
    DismissedChange = TFileStamp();
    AddRecentFile(path);
    UpdateTitle();
    for (const char* item : {"BlockEditor1", "ReBuildEvents1", "ReconstructMap1", "MapProperties1"})
        EnableItem(item, false);
    EnableItem("SaveRom1", true);
    EnableItem("SaveRomAs1", true);
    Ui.MapSelectPanel->show();
    if (Edition.WritesRom)
        ForgetPreviousFile();
    if (!Edition.OpenLoadsFirstMap)
        return;
    SetStatus(1, QStringLiteral("ROM Loaded..."));
    Ui.MapSelectCombo->setCurrentIndex(0);
    // A refused map 0 ends the command here; a recovery copy then waits for
    // the next Open of this file.
    MapSelectComboChange();
    OfferRecovery();
}

// The map on screen belongs to the file opened before: none of its blocks or
// encounter tables may reach the new image, and it is no longer shown as
// editable. The first map of the new file that loads brings everything back.
void TMapEditorForm::ForgetPreviousFile() {
    ForgetMap(*Doc);
    LeaveMapView();
    if (EncounterPage)
        EncounterPage->Forget();
    if (EventsPage)
        EventsPage->Forget();
    if (HeadersPage)
        HeadersPage->Clear();
    Ui.MapScrollBox->hide();
    Ui.BlockPaletteScrollBox->hide();
}

void TMapEditorForm::SaveRom1Click() { SaveRom(Doc->RomPath); }

void TMapEditorForm::SaveRom(const QString& fileName) { SaveRomTo(fileName, false, false); }

// becomesTheFile: Save As; from a successful save on, fileName is the
// window's file (the title, the next Save, the changes on disk).
void TMapEditorForm::SaveRomTo(const QString& fileName, bool overwriteConfirmed,
                               bool becomesTheFile) {
    if (!Doc->Rom)
        return;
    // A rate set with the track bar still in hand belongs to this save.
    TakeOverPendingRates();
    // Another program's changes are never overwritten without a word.
    if (!overwriteConfirmed && !MayOverwrite(fileName))
        Abandon();
    WriteEditsIntoImage();
    // An edited image gets its header's checksum right; an unedited one is
    // written back byte for byte.
    RefreshGlobalChecksum(Doc->Rom->Data(), Doc->FileStamp.Hash);
    // A failed write leaves the edits in the image and the file unsaved.
    QString error;
    TFileStamp saved;
    if (!Doc->Rom->SaveToFile(fileName, &error, &saved)) {
        Dialogs.Error(this, error);
        Abandon();
    }
    if (becomesTheFile || fileName == Doc->RomPath) {
        Doc->RomPath = fileName;
        Doc->FileStamp = saved;
        DismissedChange = TFileStamp();
    }
    Doc->MapDirty = false;
    Doc->ImageDirty = false;
    Doc->History.MarkSaved();
    ForgetRecoveryCopy(fileName);
    UpdateTitle();
    SetStatus(1, QStringLiteral("Saved %1").arg(NameOf(fileName)));
}

// Tables that run past the end of the file are written as far as the file
// goes; when the user edited them, the rest is said to be lost.
void TMapEditorForm::WarnOfLeftOutTables(int64_t leftOut, bool edited) {
    if (leftOut > 0 && edited)
        Dialogs.Warning(this, QStringLiteral("This map's encounter tables run past the end of the "
                                             "file: %1 of their bytes could not be written.")
                                  .arg(leftOut));
}

bool TMapEditorForm::MayOverwrite(const QString& path) {
    if (path != Doc->RomPath)
        return true;
    TFileStamp now;
    if (CompareWithDisk(path, Doc->FileStamp, &now) != TDiskChange::Changed) {
        if (now.Exists)
            Doc->FileStamp = now; // touched but the same: no need to read it again
        return true;              // unchanged, or gone and simply written again
    }
    return Dialogs.AskOverwrite(
        this, QStringLiteral("%1 has been changed by another program since it was opened here. "
                             "Overwrite it with the version in Tessary?\n\nCancel keeps both as "
                             "they are.")
                  .arg(NameOf(path)));
}

// When the window comes back to the front: a file changed meanwhile by another
// program is named at once, not only at the next Save.
void TMapEditorForm::CheckFileOnDisk() {
    if (!Edition.WritesRom || !Doc->Rom || CheckingDisk)
        return;
    CheckingDisk = true;
    TFileStamp now;
    const TDiskChange change = CompareWithDisk(Doc->RomPath, Doc->FileStamp, &now);
    if (change == TDiskChange::None && now.Exists)
        Doc->FileStamp = now;
    const bool asked = DismissedChange.Exists && now.SameMetadata(DismissedChange) &&
                       now.Hash == DismissedChange.Hash;
    if (change == TDiskChange::Changed && !asked) {
        if (MayOverwrite(Doc->RomPath))
            Guarded([&] { SaveRomTo(Doc->RomPath, true, false); });
        else
            DismissedChange = now; // not asked again until it changes once more
    }
    CheckingDisk = false;
}

// ---- The recovery copy ----

void TMapEditorForm::ScheduleRecoveryCopy() {
    if (Edition.WritesRom && Doc->Rom && !RecoveryTimer->isActive())
        RecoveryTimer->start();
}

void TMapEditorForm::FlushRecoveryCopy() {
    RecoveryTimer->stop();
    if (!Edition.WritesRom || !Doc->Rom || !Doc->IsUnsaved())
        return;
    try {
        RomImage image = ImageWithMap(*Doc);
        if (EncounterPage && EncounterPage->WildTableOffset() > 0)
            EncounterPage->WriteTablesInto(image);
        TRecoveryCopy copy;
        copy.RomPath = Doc->RomPath;
        copy.OriginalSize = Doc->FileStamp.Size;
        copy.OriginalHash = Doc->FileStamp.Hash;
        copy.MapNumber = Doc->ShownMap;
        copy.Image = std::move(image.Data());
        QString error;
        // A copy that cannot be written is no reason to interrupt the user:
        // the next change tries again.
        WriteRecoveryCopy(RecoveryFolder, copy, &error);
    } catch (const std::bad_alloc&) {
    }
}

void TMapEditorForm::ForgetRecoveryCopy(const QString& path) {
    RecoveryTimer->stop();
    RemoveRecoveryCopy(RecoveryFolder, path);
}

// A copy of this very file (same path, size and content as when the copy was
// made) written after the file: its edits can be put back as unsaved changes.
void TMapEditorForm::OfferRecovery() {
    if (!Edition.WritesRom || !Doc->Rom)
        return;
    const std::optional<TRecoveryCopy> copy = FindRecoveryCopy(RecoveryFolder, Doc->RomPath);
    if (!copy || !RecoveryCopyMatches(*copy, Doc->RomPath, Doc->FileStamp))
        return;
    if (copy->Written.toMSecsSinceEpoch() * 1000000 <= Doc->FileStamp.ModifiedNs)
        return;
    const QString when = copy->Written.toLocalTime().toString(QStringLiteral("d MMM yyyy, HH:mm"));
    const QString question =
        QStringLiteral("Tessary kept unsaved changes to %1 from %2, when it last had the file "
                       "open. Restore them?\n\nRestored changes are unsaved until you save.")
            .arg(NameOf(Doc->RomPath), when);
    switch (Dialogs.AskRecovery(this, question)) {
    case TRecoveryChoice::Restore:
        break;
    case TRecoveryChoice::Discard:
        ForgetRecoveryCopy(Doc->RomPath);
        return;
    case TRecoveryChoice::Keep:
        return;
    }
    // The image with the edits in it becomes the document's; the file stays
    // as it is until the user saves.
    Doc->Rom->Data() = copy->Image;
    TakeNewImage(*Doc, Doc->RomPath, Doc->FileStamp);
    ForgetPreviousFile();
    Doc->ImageDirty = true;
    UpdateTitle();
    const int map =
        copy->MapNumber >= 0 && copy->MapNumber < Ui.MapSelectCombo->count() ? copy->MapNumber : 0;
    Ui.MapSelectCombo->setCurrentIndex(map);
    MapSelectComboChange();
    SetStatus(1, QStringLiteral("Unsaved changes restored"));
}

// ---- Save As, map files, pictures ----

static const QString SaveRomTitle = QStringLiteral("Save rom");
static const QString SaveRomFilter =
    QStringLiteral("GameBoy roms (*.GB),(*.GBC)|*.GB;*.GBC|All files (*.*)|*.*");
static const QString MapFileFilter =
    QStringLiteral("Maps (*.blk, *.map)|*.blk;*.map|All Files (*.*)|*.*");
static const QString PictureFilter = QStringLiteral("PNG images (*.png)|*.png|All files (*.*)|*.*");

// The whole image under another name, written as Save writes it; from then on
// that file is the window's. A failed Save As changes nothing.
void TMapEditorForm::SaveRomAs1Click() {
    if (!Doc->Rom)
        return;
    QString path =
        Dialogs.SaveFile(this, {SaveRomTitle, SaveRomFilter, QStringLiteral("gb"), Doc->RomPath});
    if (path.isEmpty())
        return;
    path = WithDefaultSuffix(path, QStringLiteral("gb"));
    const QString before = Doc->RomPath;
    if (path == before) {
        SaveRom(path);
        return;
    }
    SaveRomTo(path, true, true); // the dialog has asked about an existing file
    ForgetRecoveryCopy(before);  // its edits are saved, under the new name
    AddRecentFile(path);
    UpdateTitle();
}

// The map's block array into a file of its own, as the game stores it.
void TMapEditorForm::SaveMap1Click() {
    if (!Doc->HasMap())
        return;
    QString path =
        Dialogs.SaveFile(this, {QStringLiteral("Save Map"), MapFileFilter, QStringLiteral("map"),
                                PictureFileName(MapName(Doc->ShownMap))
                                    .replace(QStringLiteral(".png"), QStringLiteral(".blk"))});
    if (path.isEmpty())
        return;
    path = WithDefaultSuffix(path, QStringLiteral("map"));
    if (auto refused = WriteMapFile(path, Doc->MapBlocks, OtherFileOptions())) {
        ShowMessage(*refused);
        Abandon();
    }
}

// A map file of exactly this map's size replaces its blocks, as one edit.
void TMapEditorForm::LoadMap1Click() {
    if (!Doc->HasMap())
        return;
    const QString path = Dialogs.OpenFile(this, QStringLiteral("Load Map"), MapFileFilter);
    if (path.isEmpty())
        return;
    const TMapFileRead read = ReadMapFile(path, QSize(Doc->MapHeader.Width, Doc->MapHeader.Height));
    if (read.Refusal) {
        ShowMessage(*read.Refusal);
        Abandon();
    }
    EndStroke();
    TBlockChanges changes;
    std::vector<int> cells;
    for (size_t i = 0; i < read.Blocks.size(); ++i)
        if (read.Blocks[i] != Doc->MapBlocks[i]) {
            changes.push_back({uint16_t(i), Doc->MapBlocks[i], read.Blocks[i]});
            cells.push_back(int(i));
        }
    if (changes.empty())
        return; // the map holds these blocks already
    Doc->MapBlocks = read.Blocks;
    MapCellsChanged(cells);
    PushEdit(new TCellsCommand(*Doc, EditView(), QStringLiteral("Load Map"), std::move(changes)));
}

QString TMapEditorForm::SavePicturePath(const QString& title, const QString& suggested) {
    const QString path =
        Dialogs.SaveFile(this, {title, PictureFilter, QStringLiteral("png"), suggested});
    return path.isEmpty() ? path : WithPngExtension(path);
}

// The whole canvas as the map tab draws it (no highlight), as a PNG file.
void TMapEditorForm::SaveMapPic1Click() {
    if (!Doc->HasMap())
        return;
    const QString path = SavePicturePath(QStringLiteral("Save Picture of Map"),
                                         PictureFileName(MapName(Doc->ShownMap)));
    if (path.isEmpty())
        return;
    const QImage picture = MapPictureForFile(*Doc, PictureOptions());
    QString error;
    if (picture.isNull() || !WritePng(picture, path, PicturePngLevel, &error, OtherFileOptions())) {
        Dialogs.Error(this, picture.isNull() ? QStringLiteral("There is not enough memory for "
                                                              "a picture of this map.")
                                             : error);
        Abandon();
    }
    SetStatus(1, QStringLiteral("Saved %1").arg(NameOf(path)));
}

// The map shown and every map its connections reach, each at its place, as
// one PNG file; maps that cannot be placed are named afterwards.
void TMapEditorForm::SaveRegionPic1Click() {
    if (!Doc->HasMap())
        return;
    const QString path =
        SavePicturePath(QStringLiteral("Save Picture of Region"),
                        PictureFileName(MapName(Doc->ShownMap) + QStringLiteral(" and around")));
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Drawing the region..."), QStringLiteral("Cancel"), 0,
                             1, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500); // only when it takes more than a moment
    const TRegionPicture region = RegionPicture(
        *Doc, uint8_t(Doc->ShownMap), PictureOptions(), PictureOptions().Face,
        [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        },
        true);
    progress.reset();
    if (region.Cancelled)
        return;
    if (region.Refusal) {
        ShowMessage(*region.Refusal);
        Abandon();
    }
    QString error;
    if (!WritePng(region.Picture, path, PicturePngLevel, &error, OtherFileOptions())) {
        Dialogs.Error(this, error);
        Abandon();
    }
    SetStatus(1, QStringLiteral("Saved %1").arg(NameOf(path)));
    const QString leftOut = LeftOutText(region.LeftOut, [](int map) { return MapName(map); });
    if (!leftOut.isEmpty())
        Dialogs.Warning(this, leftOut);
}

// ---- Recent files, files dropped on the window ----

static std::unique_ptr<QSettings> SettingsAt(const QString& file) {
    return file.isEmpty() ? std::make_unique<QSettings>()
                          : std::make_unique<QSettings>(file, QSettings::IniFormat);
}

static const QString RecentKey = QStringLiteral("RecentFiles");
constexpr int RecentCount = 8;

void TMapEditorForm::SetSettingsFile(const QString& file) {
    SettingsFile = file;
    UpdateRecentMenu();
    ReadHistoryLimit();
}

// How much memory Undo may keep, in MiB (fractions too).
void TMapEditorForm::ReadHistoryLimit() {
    const double mib =
        SettingsAt(SettingsFile)
            ->value(QStringLiteral("HistoryLimitMiB"), double(TEditHistory::DefaultLimit >> 20))
            .toDouble();
    Doc->History.SetLimit(size_t(std::max(mib, 0.0) * 1024 * 1024));
}

QStringList TMapEditorForm::RecentFiles() const {
    return SettingsAt(SettingsFile)->value(RecentKey).toStringList();
}

void TMapEditorForm::AddRecentFile(const QString& path) {
    if (!Edition.KeepsRecentFiles)
        return;
    QStringList files = RecentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > RecentCount)
        files.removeLast();
    SettingsAt(SettingsFile)->setValue(RecentKey, files);
    UpdateRecentMenu();
}

void TMapEditorForm::UpdateRecentMenu() {
    if (!RecentMenu)
        return;
    RecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // "&1 red.gb": a number to reach it by, and the name; the path in its tip.
        QAction* item = RecentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(NameOf(files[i]).replace('&', "&&")));
        item->setToolTip(files[i]);
        item->setStatusTip(files[i]);
        const QString file = files[i];
        connect(item, &QAction::triggered, this, [this, file] { OpenPath(file); });
    }
    RecentMenu->menuAction()->setEnabled(!files.isEmpty());
}

void TMapEditorForm::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (Edition.KeepsRecentFiles && urls.size() == 1 && urls[0].isLocalFile())
        event->acceptProposedAction();
}

void TMapEditorForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls[0].isLocalFile())
        return;
    event->acceptProposedAction();
    const QString path = urls[0].toLocalFile();
    // Opened once the drop is over: the question may show a modal box.
    QTimer::singleShot(0, this, [this, path] { OpenPath(path); });
}
