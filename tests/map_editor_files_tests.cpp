// The window's file commands keep the user's file whole: a file another
// program changed is never overwritten without a word, unsaved edits survive
// a crash in a recovery copy, names from outside are shown as plain text, and
// running out of memory changes nothing.

#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/PipeWatch.h"
#include "rom/FileName.h"
#include "rom/RecoveryCopy.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCommands : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QAction* Item(const char* name) const { return form.MenuItem(QString::fromLatin1(name)); }
    void Paint(int x, int y) {
        const QPoint at(32 * (x + 3) + 10, 32 * (y + 3) + 10);
        QTest::mousePress(form.Controls().MapBox, Qt::LeftButton, {}, at);
        QTest::mouseRelease(form.Controls().MapBox, Qt::LeftButton, {}, at);
    }
    std::vector<uint8_t> Edited() const {
        std::vector<uint8_t> bytes = StandardRom().Bytes;
        bytes[StandardMap0Data] = 1;
        return bytes;
    }
    static void Patch(const QString& path, qint64 at, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(at);
        file.write(bytes);
    }
    // Another program's patch that leaves the file's time as it was.
    static void PatchKeepingTime(const QString& path, qint64 at, const QByteArray& bytes) {
        struct stat before {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);
        Patch(path, at, bytes);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    static void Append(const QString& path, qint64 count) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(count, '\x5A'));
    }
    // The window comes back to the front, as after working in another program.
    void Reactivate() {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        QCoreApplication::processEvents();
    }
};

// A file patched or grown by another program since Open: Save asks first;
// Cancel leaves the other program's file and keeps the edit in memory,
// Overwrite writes the image.
TEST_F(FileCommands, SaveAsksBeforeOverwritingAFileChangedOnDisk) {
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
    } changes[] = {
        {"3 bytes patched",
         [](const QString& p) { Patch(p, 0x100, QByteArray("\x01\x02\x03", 3)); }},
        {"4 KiB appended", [](const QString& p) { Append(p, 4096); }},
        // As tools that keep times do, and file systems of coarse times.
        {"a byte patched, size and time kept",
         [](const QString& p) { PatchKeepingTime(p, 0x100, QByteArray("\x01", 1)); }},
    };
    for (const auto& c : changes) {
        for (bool overwrite : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (overwrite ? ", overwrite" : ", cancel"));
            script.SaveChoices = {TSaveChoice::Discard};
            f.Open(StandardRom());
            script.OverwriteQuestions.clear();
            script.Errors.clear();
            Paint(0, 0);
            c.change(f.RomFile);
            const std::vector<uint8_t> theirs = f.FileBytes();
            script.OverwriteAnswers = {overwrite};
            Item("SaveRom1")->trigger();
            ASSERT_EQ(script.OverwriteQuestions.size(), 1);
            EXPECT_TRUE(script.OverwriteQuestions[0].contains("game.gb"));
            EXPECT_TRUE(script.Errors.isEmpty());
            EXPECT_EQ(f.FileBytes(), overwrite ? WithGlobalChecksum(Edited()) : theirs);
            EXPECT_EQ(form.isWindowModified(), !overwrite);
            EXPECT_EQ(form.Document().MapBlocks[0], 1);
        }
    }
}

// Touched without a change, or deleted: nothing to ask; a deleted file is
// written again.
TEST_F(FileCommands, TouchedOrDeletedFilesAreNoQuestion) {
    f.Open(StandardRom());
    Paint(0, 0);
    QFile touched(f.RomFile);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    touched.close();
    Item("SaveRom1")->trigger();
    EXPECT_TRUE(script.OverwriteQuestions.isEmpty());
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(Edited()));

    Paint(1, 0);
    ASSERT_TRUE(QFile::remove(f.RomFile));
    Item("SaveRom1")->trigger();
    EXPECT_TRUE(script.OverwriteQuestions.isEmpty());
    EXPECT_EQ(f.FileBytes().size(), StandardRom().Bytes.size());
}

// Coming back to the window after another program changed the file: with
// nothing unsaved the file is read again at once, keeping the map and the
// tab shown; with an edit unsaved the user is asked once for that change,
// and after Keep my edits the edit stays and Save asks before overwriting.
TEST_F(FileCommands, ComingBackToTheWindowReloadsOrAsksOnce) {
    f.Open(StandardRom());
    form.ChooseMap(1);
    form.Controls().PageControl1->setCurrentIndex(3);
    Reactivate();
    EXPECT_TRUE(script.ReloadQuestions.isEmpty()); // nothing changed yet
    EXPECT_NE(form.StatusText(1).left(8), "Reloaded");

    PatchKeepingTime(f.RomFile, 0x300, QByteArray("\x09", 1));
    Reactivate();
    EXPECT_TRUE(script.ReloadQuestions.isEmpty());
    EXPECT_EQ(form.Document().Rom->Data(), f.FileBytes());
    EXPECT_EQ(form.StatusText(1), "Reloaded game.gb: changed by another program");
    EXPECT_EQ(form.Document().ShownMap, 1);
    EXPECT_EQ(form.Controls().PageControl1->currentIndex(), 3);
    EXPECT_FALSE(form.isWindowModified());

    form.ChooseMap(0);
    Paint(0, 0);
    Append(f.RomFile, 4096);
    const std::vector<uint8_t> theirs = f.FileBytes();
    Reactivate(); // Keep my edits, the default
    ASSERT_EQ(script.ReloadQuestions.size(), 1);
    EXPECT_TRUE(script.ReloadQuestions[0].contains("game.gb has been changed by another program"))
        << script.ReloadQuestions[0].toStdString();
    Reactivate();
    EXPECT_EQ(script.ReloadQuestions.size(), 1);
    EXPECT_EQ(f.FileBytes(), theirs);
    EXPECT_EQ(form.Document().MapBlocks[0], 1);
    EXPECT_TRUE(form.isWindowModified());
    script.OverwriteAnswers = {true};
    Item("SaveRom1")->trigger();
    EXPECT_EQ(script.OverwriteQuestions.size(), 1);
    EXPECT_EQ(f.FileBytes()[StandardMap0Data], 1);
    EXPECT_EQ(f.FileBytes().size(), StandardRom().Bytes.size());

    // Kept, then undone: with nothing unsaved the change is read at once.
    Paint(2, 0);
    Append(f.RomFile, 16);
    Reactivate();
    EXPECT_EQ(script.ReloadQuestions.size(), 2);
    Item("Undo1")->trigger();
    ASSERT_FALSE(form.isWindowModified());
    Reactivate();
    EXPECT_EQ(script.ReloadQuestions.size(), 2);
    EXPECT_EQ(form.Document().Rom->Data(), f.FileBytes());

    // Reload drops the edit for what the file holds.
    form.SelectBlock(2);
    Paint(1, 0);
    ASSERT_TRUE(form.isWindowModified());
    form.FlushRecoveryCopy();
    Patch(f.RomFile, 0x200, QByteArray(1, char(f.FileBytes()[0x200] ^ 0xFF)));
    script.ReloadAnswers = {true};
    Reactivate();
    EXPECT_EQ(script.ReloadQuestions.size(), 3);
    EXPECT_EQ(form.Document().Rom->Data(), f.FileBytes());
    EXPECT_EQ(form.Document().MapBlocks[1], f.FileBytes()[StandardMap0Data + 1]);
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_FALSE(FindRecoveryCopy(form.RecoveryFolder, f.RomFile));
    EXPECT_EQ(script.OverwriteQuestions.size(), 1);
}

// File > Reload: at once with nothing unsaved, else after the question; Keep
// my edits changes nothing. A file that cannot be read is an error and
// everything stays.
TEST_F(FileCommands, ReloadReadsTheFileAgain) {
    EXPECT_FALSE(Item("Reload1")->isEnabled());
    f.Open(StandardRom());
    ASSERT_TRUE(Item("Reload1")->isEnabled());
    Item("Reload1")->trigger();
    EXPECT_TRUE(script.ReloadQuestions.isEmpty());
    EXPECT_EQ(form.StatusText(1), "Reloaded game.gb");

    Paint(0, 0);
    Item("Reload1")->trigger(); // Keep my edits
    ASSERT_EQ(script.ReloadQuestions.size(), 1);
    EXPECT_EQ(form.Document().MapBlocks[0], 1);
    EXPECT_TRUE(form.isWindowModified());

    ASSERT_TRUE(QFile::rename(f.RomFile, f.RomFile + ".away"));
    script.ReloadAnswers = {true};
    Item("Reload1")->trigger();
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(f.RomFile)) << script.Errors[0].toStdString();
    EXPECT_EQ(form.Document().MapBlocks[0], 1);
    EXPECT_TRUE(form.isWindowModified());
    ASSERT_TRUE(QFile::rename(f.RomFile + ".away", f.RomFile));

    script.ReloadAnswers = {true};
    Item("Reload1")->trigger();
    EXPECT_EQ(script.ReloadQuestions.size(), 3);
    EXPECT_EQ(form.Document().MapBlocks[0], 0);
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_FALSE(Item("Undo1")->isEnabled());
}

// A file name that looks like markup is shown as it is, in the message box
// and in the status bar.
TEST_F(FileCommands, NamesFromOutsideAreShownAsPlainText) {
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        box->done(QMessageBox::Ok);
    });
    const QString text = QStringLiteral("Cannot open file \"/tmp/<h1>BIG.gb\". No such file.");
    QtDialogs().Error(&form, text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);

    const QString odd = f.Folder.filePath(QStringLiteral("<h1>BIG.gb"));
    ASSERT_TRUE(StandardRom().Save(odd));
    script.NextOpenPath = odd;
    Item("LoadRom1")->trigger();
    Item("SaveRom1")->trigger();
    EXPECT_EQ(form.StatusText(1), "Saved <h1>BIG.gb");
    EXPECT_EQ(form.Controls().StatusPanels[1]->textFormat(), Qt::PlainText);
}

// A file whose name is not UTF-8 opens (named on the command line or
// dropped on the window), shows as the desktop shows it, and saves under its
// own name; the recent files keep it.
TEST_F(FileCommands, NamesThatAreNotUtf8OpenShowAndSave) {
    const QByteArray native = QFile::encodeName(f.Folder.path()) + "/r\xE9"
                                                                   "d.gb";
    const QString path = PathFromNative(native);
    {
        const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<uint8_t>& bytes = StandardRom().Bytes;
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }
    const auto fileBytes = [&] {
        std::vector<uint8_t> bytes(StandardRom().Bytes.size() + 1);
        const int fd = open(native.constData(), O_RDONLY);
        bytes.resize(size_t(std::max<ssize_t>(read(fd, bytes.data(), bytes.size()), 0)));
        close(fd);
        return bytes;
    };
    form.OpenPath(path);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join(' ').toStdString();
    EXPECT_EQ(form.Document().RomPath, path);
    EXPECT_EQ(form.windowHandle()->title(), "r\uFFFDd.gb \u2014 Tessary");
    Paint(0, 0);
    Item("SaveRom1")->trigger();
    EXPECT_EQ(fileBytes(), WithGlobalChecksum(Edited()));
    EXPECT_EQ(form.StatusText(1), "Saved r\uFFFDd.gb");
    EXPECT_FALSE(QFile::exists(ShownPath(path))); // nothing under the name as shown

    f.Open(StandardRom());
    EXPECT_EQ(form.RecentFiles(), QStringList({f.RomFile, path}));
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + native.toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Document().RomPath, path) << script.Messages().join(' ').toStdString();
    unlink(native.constData()); // a name Qt's folder cannot remove
}

// Running out of memory while a file is read is a message, and the file open
// before stays open with its edit.
TEST_F(FileCommands, AnAllocationFailureChangesNothing) {
    f.Open(StandardRom());
    Paint(0, 0);
    const QString big = f.Folder.filePath(QStringLiteral("big.gb"));
    TRomBuilder rom = StandardRom();
    rom.Bytes.resize(2 << 20);
    ASSERT_TRUE(rom.Save(big));
    RomImage::TestAllocationLimit = 1 << 20;
    script.SaveChoices = {TSaveChoice::Discard};
    script.NextOpenPath = big;
    Item("LoadRom1")->trigger();
    RomImage::TestAllocationLimit = INT64_MAX;
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(big)) << script.Errors[0].toStdString();
    EXPECT_EQ(form.Document().RomPath, f.RomFile);
    EXPECT_EQ(form.Document().MapBlocks[0], 1);
    EXPECT_TRUE(form.isWindowModified());
}

// ---- The recovery copy ----

struct Recovery : FileCommands {
    // The editor started again after a crash: a new window on the same
    // folders, opening the same file.
    std::unique_ptr<TMapEditorForm> Restart() {
        auto again = std::make_unique<TMapEditorForm>(Full(), script.Make());
        again->RecoveryFolder = form.RecoveryFolder;
        again->SetSettingsFile(f.Private.filePath(QStringLiteral("settings.ini")));
        script.NextOpenPath = f.RomFile;
        again->MenuItem("LoadRom1")->trigger();
        return again;
    }
    bool CopyKept() const { return FindRecoveryCopy(form.RecoveryFolder, f.RomFile).has_value(); }
};

TEST_F(Recovery, UnsavedEditsAreCopiedAfterAWhileAndRemovedBySave) {
    f.Open(StandardRom());
    Paint(0, 0);
    EXPECT_FALSE(CopyKept());
    QTRY_VERIFY_WITH_TIMEOUT(CopyKept(), 6000); // a few seconds after the change
    const std::optional<TRecoveryCopy> copy = FindRecoveryCopy(form.RecoveryFolder, f.RomFile);
    EXPECT_EQ(copy->Image, Edited());
    EXPECT_EQ(copy->MapNumber, 0);
    Item("SaveRom1")->trigger();
    EXPECT_FALSE(CopyKept());
}

TEST_F(Recovery, OfferedAfterACrashAndRestoredAsUnsavedChanges) {
    f.Open(StandardRom());
    Paint(0, 0);
    form.FlushRecoveryCopy();
    ASSERT_TRUE(CopyKept());

    // Keep for later: nothing changes, the copy stays and is offered again.
    script.RecoveryChoices = {TRecoveryChoice::Keep};
    auto kept = Restart();
    ASSERT_EQ(script.RecoveryQuestions.size(), 1);
    EXPECT_TRUE(script.RecoveryQuestions[0].contains("game.gb"));
    EXPECT_EQ(kept->Document().MapBlocks[0], 0);
    EXPECT_TRUE(CopyKept());

    script.RecoveryChoices = {TRecoveryChoice::Restore};
    auto restored = Restart();
    EXPECT_EQ(script.RecoveryQuestions.size(), 2);
    EXPECT_EQ(restored->Document().MapBlocks[0], 1);
    EXPECT_EQ(restored->Document().Rom->Data(), Edited());
    EXPECT_TRUE(restored->isWindowModified());
    EXPECT_EQ(f.FileBytes(), StandardRom().Bytes); // the ROM is not written by itself

    // Discard: the copy goes, the file's own content stays.
    script.RecoveryChoices = {TRecoveryChoice::Discard};
    auto discarded = Restart();
    EXPECT_EQ(script.RecoveryQuestions.size(), 3);
    EXPECT_EQ(discarded->Document().MapBlocks[0], 0);
    EXPECT_FALSE(CopyKept());
}

// A copy made on an earlier state of the file (another program patched it
// since) is offered saying so, and Restore puts the copy's image in place.
TEST_F(Recovery, ACopyOfAnEarlierStateIsOfferedSayingSo) {
    f.Open(StandardRom());
    Paint(0, 0);
    form.FlushRecoveryCopy();
    ASSERT_TRUE(CopyKept());
    Patch(f.RomFile, 0x300, QByteArray("\x09", 1)); // the file is no longer the copy's
    script.RecoveryChoices = {TRecoveryChoice::Keep, TRecoveryChoice::Restore};
    auto kept = Restart();
    ASSERT_EQ(script.RecoveryQuestions.size(), 1);
    EXPECT_TRUE(script.RecoveryQuestions[0].contains("has been changed on disk since then"))
        << script.RecoveryQuestions[0].toStdString();
    EXPECT_EQ(kept->Document().MapBlocks[0], 0);
    auto restored = Restart();
    EXPECT_EQ(restored->Document().Rom->Data(), Edited());
    EXPECT_TRUE(restored->isWindowModified());
}

// Copies that cannot be applied, as a crash, a full disk or another program
// may leave them: an image of another size than the file, a map the list
// does not have, a time no clock gives. None is offered, each is removed,
// and a copy of edits that cannot be put back is named in a warning; the file
// and the image keep their size. A time far ahead but in range is shown.
TEST_F(Recovery, CopiesThatCannotBeAppliedAreNeverOffered) {
    f.Open(StandardRom());
    Paint(0, 0);
    form.FlushRecoveryCopy();
    const TRecoveryCopy genuine = FindRecoveryCopy(form.RecoveryFolder, f.RomFile).value();
    const size_t size = genuine.Image.size();
    // The copy's file with the written time (ms since 1970) put in as it is.
    const auto writeCopy = [&](const TRecoveryCopy& copy, qint64 written) {
        QByteArray bytes = SerializeRecoveryCopy(copy, QDateTime::currentDateTimeUtc());
        ASSERT_FALSE(bytes.isEmpty());
        qToLittleEndian(written, bytes.data() + 12); // after the magic and the version
        const QByteArray body = bytes.left(bytes.size() - 8);
        bytes = body +
                FileHash(reinterpret_cast<const uint8_t*>(body.constData()), body.size()).left(8);
        QFile file(RecoveryFilePath(form.RecoveryFolder, f.RomFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct {
        const char* Name;
        size_t ImageSize;
        int Map;
        qint64 Written;
        bool Offered, Warned;
    } cases[] = {
        {"empty image", 0, 0, now, false, true},
        {"16 bytes", 16, 0, now, false, true},
        {"a byte short", size - 1, 0, now, false, true},
        {"8 MiB", 8u << 20, 0, now, false, true},
        {"map 255", size, 255, now, false, false},
        {"written at the largest time", size, 0, std::numeric_limits<qint64>::max(), false, false},
        {"written at the smallest time", size, 0, std::numeric_limits<qint64>::min(), false, false},
        {"written before 1970", size, 0, -1, false, false},
        {"written in the year 10000", size, 0, 253402300800000, false, false},
        {"written in 2286", size, 0, 10000000000000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecoveryCopy copy = genuine;
        copy.Image.resize(c.ImageSize, 0x5A);
        copy.MapNumber = c.Map;
        writeCopy(copy, c.Written);
        script.RecoveryQuestions.clear();
        script.Warnings.clear();
        script.RecoveryChoices = {TRecoveryChoice::Restore};
        auto again = Restart();
        EXPECT_EQ(script.RecoveryQuestions.size(), c.Offered ? 1 : 0);
        EXPECT_EQ(script.Warnings.size(), c.Warned ? 1 : 0);
        EXPECT_EQ(CopyKept(), c.Offered); // a restored copy stays until the edits are saved
        if (c.Offered) {
            EXPECT_TRUE(script.RecoveryQuestions.value(0).contains("2286"))
                << script.RecoveryQuestions.value(0).toStdString();
        } else {
            EXPECT_EQ(again->Document().Rom->Data(), StandardRom().Bytes);
            EXPECT_FALSE(again->isWindowModified());
        }
        EXPECT_EQ(again->Document().Rom->Size(), int64_t(size));
        EXPECT_EQ(f.FileBytes(), StandardRom().Bytes);
    }
}

// A copy is offered also where map 0 no longer loads: the edits may be on
// another map, which the restored changes show.
TEST_F(Recovery, OfferedWhereMapZeroIsRefused) {
    TRomBuilder rom = StandardRom();
    rom.SetMapEntry(0, 6, 0x4F00); // a header of zeros: map 0 is refused
    f.Open(rom);
    ASSERT_EQ(script.Errors.size() + script.Warnings.size(), 1);
    form.ChooseMap(1);
    ASSERT_EQ(form.Document().ShownMap, 1);
    form.SelectBlock(3);
    Paint(0, 0);
    form.FlushRecoveryCopy();
    ASSERT_TRUE(CopyKept());
    script.RecoveryChoices = {TRecoveryChoice::Restore};
    auto again = Restart();
    EXPECT_EQ(script.RecoveryQuestions.size(), 1);
    EXPECT_EQ(again->Document().ShownMap, 1);
    EXPECT_EQ(again->Document().MapBlocks[0], 3);
    EXPECT_TRUE(again->isWindowModified());
}

// Discard and a clean exit leave no copy behind.
TEST_F(Recovery, DiscardAndACleanExitRemoveTheCopy) {
    f.Open(StandardRom());
    Paint(0, 0);
    form.FlushRecoveryCopy();
    ASSERT_TRUE(CopyKept());
    script.SaveChoices = {TSaveChoice::Discard};
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(CopyKept());

    form.show();
    f.Open(StandardRom());
    Paint(0, 0);
    form.FlushRecoveryCopy();
    script.SaveChoices = {TSaveChoice::Save};
    form.close();
    EXPECT_FALSE(CopyKept());
    EXPECT_EQ(f.FileBytes(), WithGlobalChecksum(Edited()));
}

// ---- Save As, map files, pictures, recent files ----

// Save As writes the whole image to the new file, which is the window's file
// from then on; a failed Save As changes nothing and names the file.
TEST_F(FileCommands, SaveAsMakesTheNewFileTheWindowsFile) {
    f.Open(StandardRom());
    Paint(0, 0);
    const QString bad = f.Folder.filePath(QStringLiteral("a folder.gb"));
    ASSERT_TRUE(QDir().mkdir(bad));
    script.NextSavePath = bad;
    Item("SaveRomAs1")->trigger();
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(bad));
    EXPECT_EQ(form.Document().RomPath, f.RomFile);
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(script.SaveTitles, QStringList{"Save rom"});
    EXPECT_TRUE(script.SaveFilters[0].startsWith("GameBoy roms (*.GB),(*.GBC)|*.GB;*.GBC"));

    const QString copy = f.Folder.filePath(QStringLiteral("copy")); // no suffix: ".gb" added
    script.NextSavePath = copy;
    Item("SaveRomAs1")->trigger();
    EXPECT_EQ(script.Errors.size(), 1);
    EXPECT_EQ(form.Document().RomPath, copy + ".gb");
    EXPECT_EQ(form.windowHandle()->title(), "copy.gb \u2014 Tessary");
    QFile written(copy + ".gb");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), WithGlobalChecksum(Edited()));
    EXPECT_EQ(f.FileBytes(), StandardRom().Bytes); // the file opened first is as it was
    EXPECT_EQ(form.RecentFiles().value(0), copy + ".gb");

    Paint(1, 0); // later Saves go to the new file
    Item("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), StandardRom().Bytes);
    written.seek(0);
    EXPECT_EQ(uint8_t(written.readAll()[StandardMap0Data + 1]), 1);
}

// A map file is the map's block array as the game stores it: saved, loaded
// back byte for byte as one undoable edit; one of another size is refused.
TEST_F(FileCommands, MapFilesRoundTripAndOnlyTheirSizeIsTaken) {
    f.Open(StandardRom());
    const std::vector<uint8_t> original = form.Document().MapBlocks;
    const QString file = f.Folder.filePath(QStringLiteral("town.blk"));
    script.NextSavePath = file;
    Item("SaveMap1")->trigger();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), original);

    // Another map's blocks, loaded from a file of the right size.
    std::vector<uint8_t> other(original.size(), 0x2A);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(other.data()), qint64(other.size()));
    }
    script.NextOpenPath = file;
    Item("LoadMap1")->trigger();
    EXPECT_EQ(form.Document().MapBlocks, other);
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(ShownCaption(Item("Undo1")->text()), "Undo Load Map");
    Item("Undo1")->trigger();
    EXPECT_EQ(form.Document().MapBlocks, original);
    EXPECT_FALSE(form.isWindowModified());

    // One byte too many: refused with its size and the size expected.
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::Append));
        out.write("x", 1);
    }
    Item("LoadMap1")->trigger();
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(file)) << script.Errors[0].toStdString();
    EXPECT_TRUE(script.Errors[0].contains("91 bytes")) << script.Errors[0].toStdString();
    EXPECT_TRUE(script.Errors[0].contains("needs 90")) << script.Errors[0].toStdString();
    EXPECT_EQ(form.Document().MapBlocks, original);
    EXPECT_FALSE(Item("Undo1")->isEnabled());
}

// The map's picture is the canvas as the map tab draws it, highlight aside,
// under a name made of the map's.
TEST_F(FileCommands, MapPictureIsTheCanvasAsDrawn) {
    f.Open(ConnectedRom());
    Item("Grid1")->trigger();
    QTest::mouseMove(form.Controls().MapBox, QPoint(32 * 5 + 5, 32 * 5 + 5)); // a highlight
    const QString file = f.Folder.filePath(QStringLiteral("town"));
    script.NextSavePath = file;
    Item("SaveMapPic1")->trigger();
    EXPECT_EQ(script.SaveSuggestions, QStringList{"Pallet Town.png"});
    const QImage picture(file + ".png");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), RenderCanvas(form));
}

// The cartridge header's global checksum ($14E-$14F, big-endian: the sum of
// every other byte): an edited Save and Save As write it right; a Save
// without edits gives the file back byte for byte, wrong checksum and all.
TEST_F(FileCommands, SaveKeepsTheGlobalChecksumRight) {
    const auto checksumRight = [](const std::vector<uint8_t>& bytes) {
        uint16_t sum = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (i != 0x14E && i != 0x14F)
                sum = uint16_t(sum + bytes[i]);
        return bytes[0x14E] == (sum >> 8) && bytes[0x14F] == (sum & 0xFF);
    };
    TRomBuilder rom = StandardRom();
    rom.Bytes[0x14E] = 0x12;
    rom.Bytes[0x14F] = 0x34;
    ASSERT_FALSE(checksumRight(rom.Bytes));
    f.Open(rom);
    form.ChooseMap(1);
    form.ChooseMap(0);
    form.SaveRom(f.RomFile);
    EXPECT_EQ(f.FileBytes(), rom.Bytes);

    Paint(0, 0);
    Item("SaveRom1")->trigger();
    EXPECT_TRUE(checksumRight(f.FileBytes()));
    EXPECT_EQ(f.FileBytes()[StandardMap0Data], 1);
    EXPECT_EQ(form.Document().Rom->Data(), f.FileBytes());

    Paint(1, 0);
    const QString copy = f.Folder.filePath(QStringLiteral("copy.gb"));
    script.NextSavePath = copy;
    Item("SaveRomAs1")->trigger();
    const std::vector<uint8_t> saved = ReadFile(copy);
    EXPECT_TRUE(checksumRight(saved));
    EXPECT_EQ(saved[StandardMap0Data + 1], 1);
}

// Map files and pictures are written as Save writes the ROM: a second hard
// link sees the new file, another owner's file keeps its owner, and neither
// the ROM (by any name) nor a named pipe is ever the output; those are
// refused with a word and left as they were.
TEST_F(FileCommands, MapFilesAndPicturesAreWrittenAsSaveWrites) {
    f.Open(ConnectedRom());
    const std::vector<uint8_t> rom = f.FileBytes();
    const QString out = f.Folder.filePath(QStringLiteral("out.bin"));
    const QString other = f.Folder.filePath(QStringLiteral("other name.bin"));
    const QString romLink = f.Folder.filePath(QStringLiteral("game link.gb"));
    const QString pipe = f.Folder.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(
        link(QFile::encodeName(f.RomFile).constData(), QFile::encodeName(romLink).constData()), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto statOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st;
    };
    for (const char* command : {"SaveMap1", "SaveMapPic1", "SaveRegionPic1", "SaveTilesetPic1"}) {
        SCOPED_TRACE(command);
        QFile::remove(out);
        QFile::remove(other);
        WriteFile(out, {'o', 'l', 'd'});
        ASSERT_EQ(link(QFile::encodeName(out).constData(), QFile::encodeName(other).constData()),
                  0);
        const bool otherOwner = chown(QFile::encodeName(out).constData(), 4242, 4242) == 0;
        script.Errors.clear();
        script.NextSavePath = out;
        Item(command)->trigger();
        EXPECT_TRUE(script.Errors.isEmpty()) << script.Errors.join(' ').toStdString();
        const struct stat written = statOf(out);
        EXPECT_EQ(written.st_ino, statOf(other).st_ino);
        EXPECT_EQ(written.st_nlink, 2u);
        EXPECT_GT(written.st_size, 3);
        if (otherOwner) {
            EXPECT_EQ(written.st_uid, 4242u);
            EXPECT_EQ(written.st_gid, 4242u);
        }
        // Alone, another owner's file is replaced and still that owner's.
        QFile::remove(other);
        if (otherOwner) {
            Item(command)->trigger();
            EXPECT_EQ(statOf(out).st_uid, 4242u);
        }

        for (const QString& refused : {f.RomFile, romLink, pipe}) {
            SCOPED_TRACE(refused.toStdString());
            script.Errors.clear();
            script.NextSavePath = refused;
            {
                TPipeWatch watch(pipe);
                Item(command)->trigger();
                EXPECT_FALSE(watch.Expired());
            }
            ASSERT_EQ(script.Errors.size(), 1);
            EXPECT_TRUE(script.Errors[0].contains(refused)) << script.Errors[0].toStdString();
            EXPECT_EQ(f.FileBytes(), rom);
        }
        EXPECT_TRUE(S_ISFIFO(statOf(pipe).st_mode));
    }
}

// Open Recent lists what was opened, newest first, and opens it as Open does;
// a ROM dropped on the window opens the same way.
TEST_F(FileCommands, RecentFilesAndDroppedFilesOpen) {
    EXPECT_FALSE(Item("OpenRecent1")->isEnabled());
    const QString other = f.Folder.filePath(QStringLiteral("other.gb"));
    ASSERT_TRUE(ConnectedRom().Save(other));
    f.Open(StandardRom());
    script.NextOpenPath = other;
    Item("LoadRom1")->trigger();
    EXPECT_EQ(form.RecentFiles(), QStringList({other, f.RomFile}));
    const QList<QAction*> recent = Item("OpenRecent1")->menu()->actions();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0]->text(), "&1 other.gb");
    Paint(0, 0);
    script.SaveChoices = {TSaveChoice::Discard};
    recent[1]->trigger();
    EXPECT_EQ(script.SaveQuestions.size(), 1);
    EXPECT_EQ(form.Document().RomPath, f.RomFile);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Document().RomPath, other);
}

} // namespace
