// What the window remembers between runs, in the settings file beside the
// recent files: its place, size and state, the tab shown, the zoom, and the
// folder each file dialog was last left in. Read as the window first shows,
// written as it closes; a place no screen holds any more is brought back
// inside the screen as the designed place is.

#include "DocumentManager.h"
#include "MapEditor.h"
#include "WindowPlacement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTabWidget>

#include <algorithm>

namespace {

// The window's place with its frame, as move() takes it, and its size
// without, as resize() takes it: the same whatever the frame turns out to be.
const QString PlaceKey = QStringLiteral("Window/Place");
const QString SizeKey = QStringLiteral("Window/Size");
const QString MaximizedKey = QStringLiteral("Window/Maximized");
const QString StateKey = QStringLiteral("Window/State");
const QString TabKey = QStringLiteral("Window/Tab");
const QString ZoomKey = QStringLiteral("Window/Zoom");

// Each dialog's folder under its title: "Folders/Save Picture of Map".
QString FolderKey(const QString& title) {
    QString key = title;
    key.replace(QLatin1Char('/'), QLatin1Char(' ')).replace(QLatin1Char('\\'), QLatin1Char(' '));
    return QStringLiteral("Folders/") + key;
}

} // namespace

// The client area at client, on the screen that holds its middle (the
// window's own, or the first, when none does), shrunk and moved inside the
// screen's available area where it does not fit.
void TMapEditorForm::PlaceWindow(const QRect& client) {
    const QScreen* shown = QGuiApplication::screenAt(client.center());
    if (!shown)
        shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) {
        move(client.topLeft());
        resize(client.size());
        return;
    }
    const QMargins frame = ExpectedFrameMargins(*this);
    const QRect fitted = FitWindow(client, frame, shown->availableGeometry());
    setMinimumSize(MinimumWindowSize.boundedTo(fitted.size()));
    move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
    resize(fitted.size());
}

void TMapEditorForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous() && !SettingsRead) {
        SettingsRead = true;
        ReadWindowSettings();
    }
    QMainWindow::showEvent(event);
}

void TMapEditorForm::ReadWindowSettings() {
    if (!Edition.KeepsWindowSettings)
        return;
    const std::unique_ptr<QSettings> settings = Files->Settings();
    const QPoint place = settings->value(PlaceKey).toPoint();
    const QSize size = settings->value(SizeKey).toSize();
    if (settings->contains(PlaceKey) && size.isValid()) {
        const QMargins frame = ExpectedFrameMargins(*this);
        PlaceWindow(QRect(place + QPoint(frame.left(), frame.top()), size));
    }
    restoreState(settings->value(StateKey).toByteArray());
    const int tab = settings->value(TabKey, 0).toInt();
    if (tab > 0 && tab < Ui.PageControl1->count())
        Ui.PageControl1->setCurrentIndex(tab);
    SetZoom(settings->value(ZoomKey, 1).toInt());
    if (settings->value(MaximizedKey, false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMapEditorForm::WriteWindowSettings() {
    if (!Edition.KeepsWindowSettings || !SettingsRead)
        return;
    const std::unique_ptr<QSettings> settings = Files->Settings();
    const bool maximized = isMaximized() || isFullScreen();
    // A maximized window keeps the place it comes back to when it is not.
    const QRect normal = maximized ? normalGeometry() : geometry();
    const QMargins frame = ExpectedFrameMargins(*this);
    settings->setValue(PlaceKey,
                       maximized ? normal.topLeft() - QPoint(frame.left(), frame.top()) : pos());
    settings->setValue(SizeKey, normal.size());
    settings->setValue(MaximizedKey, maximized);
    settings->setValue(StateKey, saveState());
    settings->setValue(TabKey, Ui.PageControl1->currentIndex());
    settings->setValue(ZoomKey, Zoom());
}

// Every file dialog starts in the folder it was last left in (its own,
// by its title), unless the command names one.
void TMapEditorForm::RememberFolders() {
    if (!Edition.KeepsWindowSettings)
        return;
    const auto folderOf = [this](const QString& title, const QString& asked) {
        return asked.isEmpty() ? Files->Settings()->value(FolderKey(title)).toString() : asked;
    };
    const auto keep = [this](const QString& title, const QString& chosen) {
        if (!chosen.isEmpty())
            Files->Settings()->setValue(FolderKey(title), QFileInfo(chosen).absolutePath());
    };
    if (auto open = Dialogs.OpenFile)
        Dialogs.OpenFile = [open, folderOf, keep](QWidget* parent, const QString& title,
                                                  const QString& filter, const QString& folder) {
            const QString chosen = open(parent, title, filter, folderOf(title, folder));
            keep(title, chosen);
            return chosen;
        };
    if (auto save = Dialogs.SaveFile)
        Dialogs.SaveFile = [save, folderOf, keep](QWidget* parent, const TSaveRequest& request) {
            TSaveRequest asked = request;
            asked.Folder = folderOf(request.Title, request.Folder);
            const QString chosen = save(parent, asked);
            keep(request.Title, chosen);
            return chosen;
        };
}
