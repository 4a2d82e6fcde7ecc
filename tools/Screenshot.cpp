// Renders the editor on a ROM without a screen, as the README shows it:
//   tessary_screenshot build/demo.gb docs/screenshot.png [MAP]
// It opens the ROM through File > Open with the file dialog answered, then
// chooses map MAP from the list when one is given, points at map
// block (4, 6), and saves a picture of the window.
//   tessary_screenshot build/demo.gb --pages FOLDER [--dark] [--beta]
// saves every tab of the window and the dialogs (About, Block Editor, Map
// Properties, also with a change it rewrites for and with one it refuses, Try
// Map, also refusing, and Resize Map as it opens, for a size that grows the
// map, one the game's buffer cannot hold and one that leaves events outside)
// into FOLDER instead, on a dark palette with --dark, of the beta's window
// with --beta; QT_SCALE_FACTOR=2 renders them at a device pixel ratio of 2.
#include "ui/Edition.h"
#include "ui/EventsPage.h"
#include "ui/FullEdition.h"
#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"
#include "ui/MapPropertiesDialog.h"
#include "ui/ProgramIcon.h"
#include "ui/ResizeMapDialog.h"
#include "ui/TryMapDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A dark desktop as people set one up (Fusion, as qt6ct's "darker" scheme).
QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x23, 0x23, 0x23), text(0xE6, 0xE6, 0xE6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(125));
    p.setColor(QPalette::Mid, window.darker(125));
    p.setColor(QPalette::Dark, window.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::PlaceholderText, text.darker(160));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7F, 0x7F, 0x7F));
    return p;
}

bool Save(const QPixmap& picture, const QString& path) {
    if (picture.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "%s: cannot write the picture\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool pages = argc >= 4 && qstrcmp(argv[2], "--pages") == 0;
    bool dark = false, beta = false, known = true;
    for (int i = 4; pages && i < argc; ++i) {
        if (qstrcmp(argv[i], "--dark") == 0 && !dark)
            dark = true;
        else if (qstrcmp(argv[i], "--beta") == 0 && !beta)
            beta = true;
        else
            known = false;
    }
    if (pages ? !known : argc != 3 && argc != 4) {
        std::fprintf(
            stderr, "usage: %s ROM PICTURE [MAP]\n       %s ROM --pages FOLDER [--dark] [--beta]\n",
            argv[0], argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setWindowIcon(ProgramIcon());
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    const QString rom = QString::fromLocal8Bit(argv[1]);
    const QString picture = QString::fromLocal8Bit(argv[pages ? 3 : 2]);
    QString dialogName; // the file the next modal dialog is saved as

    // Nothing modal may wait for a user: every message fails the run.
    bool failed = false;
    const auto report = [&failed](QWidget*, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    };
    TDialogs dialogs = QtDialogs();
    dialogs.OpenFile = [rom](QWidget*, const QString&, const QString&, const QString&) {
        return rom;
    };
    dialogs.Warning = report;
    dialogs.Error = report;
    dialogs.Question = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return TAnswer::Cancel;
    };
    dialogs.DebugOutput = [](const QString&) {};

    dialogs.AskToSave = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return TSaveChoice::Cancel;
    };
    dialogs.AskOverwrite = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return false;
    };
    dialogs.AskRecovery = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return TRecoveryChoice::Keep;
    };
    dialogs.AskReload = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return false;
    };
    const auto saveDialog = [&](QDialog& dialog, const QString& name) {
        QApplication::processEvents();
        if (!Save(dialog.grab(), QDir(picture).filePath(name)))
            failed = true;
    };
    dialogs.RunModal = [&](QDialog& dialog) {
        dialog.show();
        saveDialog(dialog, dialogName);
        // Map Properties also with what a change rewrites, and with a refusal.
        if (auto* properties = dynamic_cast<TMapPropertiesDialog*>(&dialog)) {
            properties->OffsetBoxes[East]->setValue(properties->OffsetBoxes[East]->value() + 1);
            saveDialog(dialog, QStringLiteral("mapproperties-rewrites.png"));
            properties->OffsetBoxes[North]->setValue(-2);
            saveDialog(dialog, QStringLiteral("mapproperties-refused.png"));
        }
        if (auto* tried = dynamic_cast<TTryMapDialog*>(&dialog)) {
            tried->OffsetButton->setChecked(true);
            tried->OffsetBox->setValue(tried->OffsetBox->maximum() - 100);
            saveDialog(dialog, QStringLiteral("trymap-refused.png"));
        }
        if (auto* resize = dynamic_cast<TResizeMapDialog*>(&dialog)) {
            const struct {
                int Width, Height;
                const char* Name;
            } sizes[] = {{14, 11, "grown"}, {40, 40, "too-large"}, {3, 3, "events-outside"}};
            for (const auto& size : sizes) {
                resize->WidthBox->setValue(size.Width);
                resize->HeightBox->setValue(size.Height);
                saveDialog(dialog, QFileInfo(dialogName).completeBaseName() + QLatin1Char('-') +
                                       QLatin1String(size.Name) + QStringLiteral(".png"));
            }
        }
        dialog.close();
    };

    const TEdition& edition = beta ? BetaEdition() : FullEdition();
    TMapEditorForm form(edition, dialogs);
    // The picture changes nothing of the user's: no recent file, no recovery copy.
    QTemporaryDir scratch;
    form.SetSettingsFile(scratch.filePath(QStringLiteral("settings.ini")));
    form.RecoveryFolder = scratch.filePath(QStringLiteral("recovery"));
    // The window as designed, whatever the size of the offscreen screen.
    form.setMinimumSize(0, 0);
    form.move(0, 0);
    form.resize(edition.ClientSize.width(),
                edition.ClientSize.height() + form.menuBar()->sizeHint().height());
    form.show();
    form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
    if (beta && !failed)
        form.ChooseMap(0); // the beta's Open loads no map of its own
    if (failed || form.Document().MapDataOffset <= 0) {
        std::fprintf(stderr, "%s: no map was loaded\n", qPrintable(rom));
        return 1;
    }
    if (argc == 4 && !pages) {
        form.ChooseMap(QString::fromLocal8Bit(argv[3]).toInt());
        if (failed)
            return 1;
    }
    // Map block (4, 6) is canvas cell (7, 9), behind the three-block margin.
    const QPoint cell(7 * 32 + 16, 9 * 32 + 16);
    QMouseEvent move(QEvent::MouseMove, cell, form.Controls().MapBox->mapToGlobal(cell),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Controls().MapBox, &move);
    QApplication::processEvents();

    if (!pages)
        return Save(form.grab(), picture) ? 0 : 1;

    QDir().mkpath(picture);
    QTabWidget* tabs = form.Controls().PageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString name = tabs->tabText(i).toLower().section(QLatin1Char(' '), 0, 0);
        if (!Save(form.grab(), QDir(picture).filePath(name + QStringLiteral(".png"))))
            return 1;
        // The events page again with an event of each kind selected, its
        // properties beside the map.
        auto* events = dynamic_cast<TEventsPage*>(form.Events());
        if (!events || tabs->widget(i) != form.Controls().TabSheet2)
            continue;
        const std::pair<TEventRef, const char*> selected[] = {
            {{TEventKind::Warp, 1}, "events-warp.png"},
            {{TEventKind::Sign, 0}, "events-sign.png"},
            {{TEventKind::Object, 1}, "events-object.png"}};
        for (const auto& [event, file] : selected) {
            events->Select(event);
            QApplication::processEvents();
            if (!Save(form.grab(), QDir(picture).filePath(QLatin1String(file))))
                return 1;
        }
        events->Select(std::nullopt);
    }
    for (const char* item : {"About1", "BlockEditor1", "MapProperties1", "TryMap1",
                             "ReconstructMap1", "ReBuildEvents1"}) {
        QAction* command = form.MenuItem(QString::fromLatin1(item));
        if (!command || !command->isEnabled())
            continue; // not in this program
        dialogName = QString::fromLatin1(item).chopped(1).toLower() + QStringLiteral(".png");
        command->trigger();
    }
    return failed ? 1 : 0;
}
