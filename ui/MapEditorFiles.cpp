// The window's side of its file: the commands that the document manager
// carries out, what the manager asks of the window, and the files the window
// writes besides the ROM (map files, pictures), which never go over it.

#include "Abort.h"
#include "DocumentManager.h"
#include "HeadersPage.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "MapNames.h"
#include "data/DocumentEdits.h"
#include "data/MapFile.h"
#include "data/MapLoad.h"
#include "data/MapPicture.h"
#include "data/RegionPicture.h"
#include "rom/FileName.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QUrl>

static QString NameOf(const QString& path) { return ShownPath(QFileInfo(path).fileName()); }

// ---- The commands, carried out by the document manager ----

void TMapEditorForm::LoadRom1Click() { Files->Open(); }
void TMapEditorForm::OpenPath(const QString& path) {
    Guarded([&] { Files->OpenPath(path); });
}
void TMapEditorForm::SaveRom1Click() { Files->Save(); }
void TMapEditorForm::SaveRom(const QString& fileName) { Files->SaveTo(fileName); }
void TMapEditorForm::SaveRomAs1Click() { Files->SaveAs(); }
void TMapEditorForm::Reload1Click() { Files->Reload(); }
bool TMapEditorForm::MaybeSave() { return Files->MaybeSave(); }
void TMapEditorForm::FlushRecoveryCopy() { Files->FlushRecoveryCopy(); }
QStringList TMapEditorForm::RecentFiles() const { return Files->RecentFiles(); }

void TMapEditorForm::SetSettingsFile(const QString& file) {
    Files->SetSettingsFile(file);
    ReadHistoryLimit();
}

// How much memory Undo may keep, in MiB (fractions too).
void TMapEditorForm::ReadHistoryLimit() {
    const double mib =
        Files->Settings()
            ->value(QStringLiteral("HistoryLimitMiB"), double(TEditHistory::DefaultLimit >> 20))
            .toDouble();
    Doc->History.SetLimit(size_t(std::max(mib, 0.0) * 1024 * 1024));
}

void TMapEditorForm::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    Guarded([&] { mayClose = Files->MaybeSave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    Files->Closed();
    WriteWindowSettings();
    event->accept();
}

// ---- What the document manager asks of the window ----

QWidget* TMapEditorForm::DialogParent() { return this; }

void TMapEditorForm::TakeOverPendingEdits() { TakeOverPendingRates(); }

RomImage TMapEditorForm::ImageAsSaved() {
    RomImage image = ImageWithMap(*Doc);
    if (EncounterPage && EncounterPage->WildTableOffset() > 0)
        EncounterPage->WriteTablesInto(image);
    return image;
}

void TMapEditorForm::FileChanged() { UpdateTitle(); }

void TMapEditorForm::ShowFileStatus(const QString& text) { SetStatus(1, text); }

// A new image: the menu as a file is open, and the map asked for shown (map 0
// where it no longer loads).
void TMapEditorForm::ImageReplaced(int map) {
    UpdateTitle();
    for (const char* item : {"BlockEditor1", "ReBuildEvents1", "ReconstructMap1", "MapProperties1"})
        EnableItem(item, false);
    for (const char* item : {"SaveRom1", "SaveRomAs1", "Reload1", "TryMap1"})
        EnableItem(item, true);
    Ui.MapSelectPanel->show();
    if (Edition.WritesRom)
        ForgetPreviousFile();
    if (!Edition.OpenLoadsFirstMap)
        return;
    SetStatus(1, QStringLiteral("ROM Loaded..."));
    if (map > 0 && map < Ui.MapSelectCombo->count()) {
        Ui.MapSelectCombo->setCurrentIndex(map);
        try {
            MapSelectComboChange();
            FocusMap();
            return;
        } catch (const TAbort&) {
            // Said why; the first map instead.
        }
    }
    Ui.MapSelectCombo->setCurrentIndex(0);
    MapSelectComboChange();
    FocusMap();
}

// A file just opened is worked on with the map: the keys go there (the tool
// keys among them) when the Map tab shows.
void TMapEditorForm::FocusMap() {
    if (Ui.PageControl1->currentWidget() == Ui.TabSheet1 && Ui.MapScrollBox->isVisible())
        Ui.MapScrollBox->setFocus(Qt::OtherFocusReason);
}

// The map on screen belongs to the file opened before: none of its blocks or
// encounter tables may reach the new image, and it is no longer shown as
// editable. The first map of the new file that loads brings everything back.
void TMapEditorForm::ForgetPreviousFile() {
    ForgetMap(*Doc);
    LeaveMapView();
    ClearMapPages();
    Ui.MapScrollBox->hide();
    Ui.BlockPaletteScrollBox->hide();
}

// The pages of a map show none.
void TMapEditorForm::ClearMapPages() {
    if (EncounterPage)
        EncounterPage->Forget();
    if (EventsPage)
        EventsPage->Forget();
    if (HeadersPage)
        HeadersPage->Clear();
}

// Tables that run past the end of the file are written as far as the file
// goes; when the user edited them, the rest is said to be lost.
void TMapEditorForm::WarnOfLeftOutTables(int64_t leftOut, bool edited) {
    if (leftOut > 0 && edited)
        Dialogs.Warning(this, QStringLiteral("This map's encounter tables run past the end of the "
                                             "file: %1 of their bytes could not be written.")
                                  .arg(leftOut));
}

// Map files and pictures are never written over the ROM being edited.
TWriteOptions TMapEditorForm::OtherFileOptions() const { return Files->OtherFileOptions(); }

// ---- Map files, pictures ----

static const QString MapFileFilter =
    QStringLiteral("Maps (*.blk, *.map)|*.blk;*.map|All Files (*.*)|*.*");
static const QString PictureFilter = QStringLiteral("PNG images (*.png)|*.png|All files (*.*)|*.*");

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
    const QString path =
        Dialogs.OpenFile(this, QStringLiteral("Load Map"), MapFileFilter, QString());
    if (path.isEmpty())
        return;
    const TMapFileRead read = ReadMapFile(path, QSize(Doc->MapHeader.Width, Doc->MapHeader.Height));
    if (read.Refusal) {
        ShowMessage(*read.Refusal);
        Abandon();
    }
    EndStroke();
    // Cells that hold their block already are no part of the edit.
    TBlockChanges changes(read.Blocks.size());
    for (size_t i = 0; i < read.Blocks.size(); ++i)
        changes[i] = {uint16_t(i), 0, read.Blocks[i]};
    ApplyCells(*Doc, EditView(), QStringLiteral("Load Map"), std::move(changes));
}

// The current tileset's tiles as a picture, and such a picture read back:
// the window asks for the file, the full program's editors do the rest.
void TMapEditorForm::ExportTiles1Click() {
    if (!Doc->Rom || !Doc->HasTileset() || !Edition.ExportTiles)
        return;
    const QString path = SavePicturePath(QStringLiteral("Export Tiles"),
                                         QStringLiteral("Tileset %1.png").arg(Doc->CurrentTileset));
    if (!path.isEmpty())
        Edition.ExportTiles(Pages(), path, OtherFileOptions());
}

void TMapEditorForm::ImportTiles1Click() {
    if (!Doc->Rom || !Doc->HasTileset() || !Edition.ImportTiles)
        return;
    const QString path =
        Dialogs.OpenFile(this, QStringLiteral("Import Tiles"), PictureFilter, QString());
    if (path.isEmpty())
        return;
    EndStroke();
    Edition.ImportTiles(Pages(), path);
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

// ---- Files dropped on the window ----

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
    // A name's bytes that are not UTF-8 come percent-encoded: taken as they are.
    const QString path = PathFromNative(
        QByteArray::fromPercentEncoding(urls[0].path(QUrl::FullyEncoded).toLatin1()));
    // Opened once the drop is over: the question may show a modal box.
    QTimer::singleShot(0, this, [this, path] { OpenPath(path); });
}
