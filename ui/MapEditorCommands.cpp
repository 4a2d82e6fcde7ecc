// The window's commands as they run: each handler entered through one guard
// that ends it quietly after its message; the small commands of the menu;
// the history's shortcuts wherever the focus is; the status bar and the
// title with its unsaved marker.

#include "Abort.h"
#include "About.h"
#include "BlockPaletteBox.h"
#include "MapEditor.h"
#include "data/BlockPaletteRenderer.h"
#include "data/MapPicture.h"
#include "rom/FileName.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

// The history's shortcuts are the window's wherever the focus is: a text
// box (the find box, a level) would otherwise take Ctrl+Z for its own typing.
// A key's override request travels from the focus widget up through its
// parents, so each of them is watched.
void TMapEditorForm::KeepHistoryShortcuts(QWidget* focus) {
    for (const QPointer<QWidget>& w : FocusChain)
        if (w)
            w->removeEventFilter(this);
    FocusChain.clear();
    if (!focus || focus->window() != this)
        return;
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        w->installEventFilter(this);
        FocusChain.emplace_back(w);
    }
}

bool TMapEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const char* name : {"Undo1", "Redo1"}) {
        const QAction* item = MenuItem(QString::fromLatin1(name));
        if (item && item->isEnabled() && item->shortcuts().contains(pressed)) {
            event->ignore(); // not the box's: the shortcut goes to the menu
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMapEditorForm::event(QEvent* event) {
    // The hints travel with the menu items as status tips, but no part of the
    // window shows them: the status bar keeps its two panels.
    if (event->type() == QEvent::StatusTip)
        return true;
    // Back in front: a file another program changed meanwhile is named now,
    // once the activation itself is over.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { Files->CheckFileOnDisk(); });
    return QMainWindow::event(event);
}

void TMapEditorForm::RunCommand(THandler handler) {
    RunCommand([&] { (this->*handler)(); });
}

void TMapEditorForm::RunCommand(const std::function<void()>& command) {
    Guarded([&] {
        try {
            command();
        } catch (const std::bad_alloc&) {
            // Every command changes the document only once it has what it
            // needs, so running out of memory leaves things as they were.
            Dialogs.Error(this, QStringLiteral("There is not enough memory to finish this "
                                               "command. Nothing was changed."));
        }
    });
    // Done or abandoned, the commands are enabled as things stand now.
    UpdateCommands();
}

void TMapEditorForm::EnableItem(const char* name, bool enabled) {
    if (QAction* item = MenuItem(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

bool TMapEditorForm::GridlinesOn() const { return GridItem && GridItem->isChecked(); }

QString TMapEditorForm::StatusText(int panel) const { return Ui.StatusPanels[panel]->text(); }

void TMapEditorForm::SetStatus(int panel, const QString& text) {
    Ui.StatusPanels[panel]->setText(text);
}

void TMapEditorForm::UpdateTitle() {
    if (!Edition.TitleNamesFile || Doc->RomPath.isEmpty()) {
        setWindowTitle(Edition.Caption);
        return;
    }
    setWindowFilePath(ShownPath(Doc->RomPath));
    // "[*]" is where Qt shows the modified marker; one in the name is doubled
    // so that it shows as it is.
    QString name = ShownPath(QFileInfo(Doc->RomPath).fileName());
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] \u2014 %2").arg(name, Edition.Caption));
    EditsChanged();
}

// The one place that shows what is unsaved: the title's marker, and the
// recovery copy that keeps it. The close question asks the same document.
void TMapEditorForm::EditsChanged() {
    if (Doc->History.TakeDroppedNotice())
        SetStatus(1, QStringLiteral("Undo keeps %1 of edits: the oldest can no longer be undone.")
                         .arg(ReadableSize(int64_t(Doc->History.LimitBytes()))));
    const bool unsaved = Doc->IsUnsaved();
    if (Edition.TitleNamesFile)
        setWindowModified(unsaved);
    UpdateHistoryItems();
    if (unsaved)
        Files->ScheduleRecoveryCopy();
}

void TMapEditorForm::TakeOverPendingRates() {
    if (EncounterPage)
        EncounterPage->TakeOverPendingRates();
}

void TMapEditorForm::Exit1Click() { close(); }

void TMapEditorForm::Grid1Click() {
    // The check mark has already been inverted by the action itself.
    if (Doc->HasMap()) {
        RedrawMap();
        RedrawBlockPalette();
    }
}

void TMapEditorForm::About1Click() {
    TAboutDialog about(this);
    Dialogs.RunModal(about);
}

void TMapEditorForm::BlockEditor1Click() {
    if (Edition.RunBlockEditor)
        Edition.RunBlockEditor(Pages());
}

void TMapEditorForm::ReBuildEvents1Click() {
    if (EventsPage && Doc->HasMap())
        EventsPage->ReconstructEvents();
}

bool TMapEditorForm::AskToLeaveReferences(const QString& text) {
    return Dialogs.AskToLeaveReferences && Dialogs.AskToLeaveReferences(this, text);
}

void TMapEditorForm::ReconstructMap1Click() {
    if (!Edition.RunResizeMap || !Doc->HasMap())
        return;
    EndStroke();
    // A rate set with the track bar still in hand is an edit made before the resize.
    TakeOverPendingRates();
    Edition.RunResizeMap(Pages());
}

// A name without a suffix gets the default one: "blocks" becomes "blocks.png".
QString WithDefaultSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

static const QString PictureTitle = QStringLiteral("Save Picture of Blocks");
static const QString PictureFilter = QStringLiteral("PNG images (*.png)|*.png|All files (*.*)|*.*");

// Tools > Save Picture of Blocks...: the block palette as shown, one column
// of 32x32 blocks, as a PNG file. The file is written whole or not at all.
void TMapEditorForm::SaveTilesetPic1Click() {
    QString path = Dialogs.SaveFile(
        this, {PictureTitle, PictureFilter, QStringLiteral("png"), QStringLiteral("Blocks.png")});
    if (path.isEmpty())
        return;
    path = WithDefaultSuffix(path, QStringLiteral("png"));
    QString error;
    // PNG whatever the name ends in: the filter offers nothing else.
    if (!WritePng(BlocksPicture(*Doc, GridlinesOn()), path, DefaultPngLevel, &error,
                  OtherFileOptions())) {
        Dialogs.Error(this, error);
        Abandon();
    }
}
