// What the window remembers in its settings file: its place and size, the
// tab and the zoom, and each file dialog's folder, for the next window that
// reads the same file; a place no screen holds comes back inside one. The
// beta remembers nothing.

#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct WindowSettings : ::testing::Test {
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("settings.ini"));

    // A window of the edition reading and writing this test's settings file.
    std::unique_ptr<TFormFixture> Window(const TEdition& edition = Full()) {
        auto f = std::make_unique<TFormFixture>(edition);
        f->Form->SetSettingsFile(file);
        return f;
    }
    static void Show(TMapEditorForm& form) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

TEST_F(WindowSettings, ASecondWindowComesBackAsTheFirstWasLeft) {
    QPoint place;
    QSize size;
    {
        auto first = Window();
        TMapEditorForm& form = *first->Form;
        Show(form);
        first->Open(StandardRom());
        const QRect available = form.screen()->availableGeometry();
        form.move(available.topLeft() + QPoint(37, 41));
        form.resize(640, 500);
        QApplication::processEvents();
        form.SetZoom(3);
        form.Controls().PageControl1->setCurrentIndex(3);
        place = form.pos();
        size = form.size();
        ASSERT_EQ(size, QSize(640, 500));
        form.close();
        ASSERT_FALSE(form.isVisible());
    }
    for (int round = 0; round < 2; ++round) { // a window that changed nothing keeps it so
        auto second = Window();
        TMapEditorForm& form = *second->Form;
        Show(form);
        EXPECT_EQ(form.pos(), place);
        EXPECT_EQ(form.size(), size);
        EXPECT_EQ(form.Zoom(), 3);
        EXPECT_EQ(form.Controls().PageControl1->currentIndex(), 3);
        second->Open(StandardRom()); // the map comes at the zoom remembered
        EXPECT_EQ(form.Controls().MapBox->size(), CanvasSize(form.Document().MapHeader, 3));
        form.close();
    }
}

// A place on a screen that is gone, or larger than the screen there is,
// comes back inside the screen's available area, as the designed place does.
TEST_F(WindowSettings, APlaceNoScreenHoldsComesBackInside) {
    const QRect places[] = {{20000, -9000, 700, 500}, {-500, 40, 5000, 4000}};
    for (const QRect& place : places) {
        QSettings(file, QSettings::IniFormat).setValue("Window/Place", place.topLeft());
        QSettings(file, QSettings::IniFormat).setValue("Window/Size", place.size());
        auto f = Window();
        TMapEditorForm& form = *f->Form;
        Show(form);
        const QRect available = form.screen()->availableGeometry();
        const QMargins frame = ExpectedFrameMargins(form);
        EXPECT_TRUE(available.contains(form.geometry().marginsAdded(frame)))
            << form.geometry().x() << "," << form.geometry().y() << " " << form.geometry().width()
            << "x" << form.geometry().height();
        // Kept whole where it fits, shrunk to the screen where it does not.
        EXPECT_EQ(form.size(), place.size().boundedTo(form.size()));
        EXPECT_EQ(form.width() == place.width(), place.width() < available.width());
    }
}

// Each dialog, by its title, starts in the folder it was last left in, in
// this window and the next; a dialog cancelled keeps its folder.
TEST_F(WindowSettings, EachFileDialogStartsInItsLastFolder) {
    QDir(folder.path()).mkpath("roms");
    QDir(folder.path()).mkpath("pictures");
    const QString roms = folder.filePath("roms"), pictures = folder.filePath("pictures");
    {
        auto f = Window();
        TMapEditorForm& form = *f->Form;
        TScriptedDialogs& script = *f->Script;
        Show(form);
        ASSERT_TRUE(StandardRom().Save(roms + "/red.gb"));
        script.NextOpenPath = roms + "/red.gb";
        form.MenuItem("LoadRom1")->trigger();
        ASSERT_EQ(form.Document().RomPath, roms + "/red.gb");
        script.NextSavePath = pictures + "/map.png";
        form.MenuItem("SaveMapPic1")->trigger();
        script.NextSavePath.clear(); // cancelled
        form.MenuItem("SaveMapPic1")->trigger();
        form.MenuItem("SaveTilesetPic1")->trigger();
        script.NextOpenPath.clear();
        form.MenuItem("LoadRom1")->trigger();
        EXPECT_EQ(script.OpenFolders, QStringList({"", roms}));
        EXPECT_EQ(script.SaveTitles, QStringList({"Save Picture of Map", "Save Picture of Map",
                                                  "Save Picture of Blocks"}));
        EXPECT_EQ(script.SaveFolders, QStringList({"", pictures, ""}));
        form.close();
    }
    auto next = Window();
    Show(*next->Form);
    next->Form->MenuItem("LoadRom1")->trigger();
    EXPECT_EQ(next->Script->OpenFolders, QStringList{roms});
}

TEST_F(WindowSettings, TheBetaRemembersNothing) {
    TFormFixture designed(BetaEdition()); // a settings file of its own, empty
    Show(*designed.Form);
    QSettings(file, QSettings::IniFormat).setValue("Window/Place", QPoint(300, 200));
    QSettings(file, QSettings::IniFormat).setValue("Window/Size", QSize(500, 400));
    auto f = Window(BetaEdition());
    TMapEditorForm& form = *f->Form;
    Show(form);
    EXPECT_EQ(form.geometry(), designed.Form->geometry());
    f->Script->NextOpenPath.clear();
    form.MenuItem("LoadRom1")->trigger();
    EXPECT_EQ(f->Script->OpenFolders, QStringList{""});
    form.close();
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).allKeys(),
              QStringList({"Window/Place", "Window/Size"}));
}

} // namespace
