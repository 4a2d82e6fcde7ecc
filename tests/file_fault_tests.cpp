// Faults of the file system around Open and Save, as the user meets them:
// every failed Save shows one error naming the file and leaves the file and
// its folder exactly as they were, with the edits still in the editor; a file
// that cannot be read or is too long to be a ROM is refused with a message,
// and one of up to 64 MiB is no fault.
//
// Permission faults are simulated also when the tests run as root (as CI
// does): the test thread gives up the capabilities that let root ignore file
// permissions while the fault is in force.

#include "fixtures/Bytes.h"
#include "fixtures/Privileges.h"
#include "testkit/FormFixture.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <unistd.h>

namespace {

using TTree = std::map<QString, QByteArray>; // relative path -> content ("/" for folders)

// Everything below a folder, hidden files included.
TTree Snapshot(const QString& root) {
    TTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        QFile file(path);
        if (it.fileInfo().isDir())
            tree[name] = "/";
        else if (file.open(QIODevice::ReadOnly))
            tree[name] = file.readAll();
        else
            tree[name] = "unreadable";
    }
    return tree;
}

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

struct FileFaults : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    QString Roms, RomFile; // the folder the ROM is opened from, and the ROM

    void SetUp() override {
        Roms = f.Folder.filePath(QStringLiteral("roms"));
        RomFile = Roms + QStringLiteral("/red.gb");
        ASSERT_TRUE(QDir().mkpath(Roms));
    }
    void TearDown() override {
        // Whatever a case left locked is opened again so the folder can go.
        chmod(QFile::encodeName(Roms).constData(), 0755);
        chmod(QFile::encodeName(RomFile).constData(), 0644);
    }
    void OpenFile(const QString& path) {
        script.NextOpenPath = path;
        form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
    }
    // The ROM opened, with one painted block not yet saved.
    void OpenAndEdit() {
        ASSERT_TRUE(StandardRom().Save(RomFile));
        OpenFile(RomFile);
        ASSERT_TRUE(script.Messages().isEmpty());
        SetCells(form, {{7, 0x42}});
    }
    // The image after the edit, as Save writes it.
    std::vector<uint8_t> Edited() const {
        std::vector<uint8_t> bytes = StandardRom().Bytes;
        bytes[StandardMap0Data + 7] = 0x42;
        return WithGlobalChecksum(bytes);
    }
    void Save() { form.MenuItem(QStringLiteral("SaveRom1"))->trigger(); }
    static std::vector<uint8_t> Bytes(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        return std::vector<uint8_t>(all.begin(), all.end());
    }
};

// Each fault in force during one Save; afterwards, with the fault gone, the
// next Save writes the edit.
TEST_F(FileFaults, FailedSaveNamesTheFileAndLeavesEverythingAsItWas) {
    const struct {
        const char* Name;
        std::function<void(FileFaults&)> Break; // brings the fault about
        std::function<bool(FileFaults&)> Holds; // whether the fault can be simulated here
        std::function<void(FileFaults&)> Mend;  // takes it away again
        bool Scoped;                            // the fault lasts only during the Save
    } faults[] = {
        // A file that may be written is written in place where its folder may
        // not be (rom_save_tests.cpp); with both locked, Save fails.
        {"file and folder the user may not write into",
         [](FileFaults& t) {
             SetMode(t.RomFile, 0444);
             SetMode(t.Roms, 0555);
         },
         [](FileFaults& t) {
             const TPermissionsApply apply;
             QFile probe(t.Roms + QStringLiteral("/probe"));
             const bool created = probe.open(QIODevice::WriteOnly);
             if (created)
                 probe.remove();
             return !created && !QFile(t.RomFile).open(QIODevice::ReadWrite);
         },
         [](FileFaults& t) {
             SetMode(t.Roms, 0755);
             SetMode(t.RomFile, 0644);
         },
         true},
        {"file replaced by a folder",
         [](FileFaults& t) {
             QFile::rename(t.RomFile, t.Roms + QStringLiteral("/kept.gb"));
             QDir().mkpath(t.RomFile + QStringLiteral("/inside"));
         },
         nullptr,
         [](FileFaults& t) {
             QDir(t.RomFile).removeRecursively();
             QFile::rename(t.Roms + QStringLiteral("/kept.gb"), t.RomFile);
         },
         false},
        {"folder removed (moved away) since Open",
         [](FileFaults& t) { QDir().rename(t.Roms, t.Roms + QStringLiteral("-moved")); }, nullptr,
         [](FileFaults& t) { QDir().rename(t.Roms + QStringLiteral("-moved"), t.Roms); }, false},
        {"disk full part-way through the file", nullptr, nullptr, nullptr, true},
    };

    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.Name);
        script.Errors.clear();
        OpenAndEdit();
        if (fault.Break)
            fault.Break(*this);
        if (fault.Holds && !fault.Holds(*this)) {
            fault.Mend(*this);
            std::cout << "[ SKIPPED  ] cannot simulate here: " << fault.Name << "\n";
            continue;
        }
        const TTree before = Snapshot(f.Folder.path());
        {
            std::unique_ptr<TPermissionsApply> apply;
            std::unique_ptr<TDiskFull> full;
            if (fault.Holds)
                apply = std::make_unique<TPermissionsApply>();
            if (!fault.Break)
                full = std::make_unique<TDiskFull>(64 * 1024);
            Save();
        }
        ASSERT_EQ(script.Errors.size(), 1);
        EXPECT_TRUE(script.Errors[0].contains(RomFile)) << script.Errors[0].toStdString();
        EXPECT_EQ(Snapshot(f.Folder.path()), before);     // no temporary file left either
        EXPECT_EQ(form.Document().Rom->Data(), Edited()); // the edit is kept in the image

        if (fault.Mend)
            fault.Mend(*this);
        EXPECT_EQ(Bytes(RomFile), StandardRom().Bytes);
        Save();
        EXPECT_EQ(script.Errors.size(), 1);
        EXPECT_EQ(Bytes(RomFile), Edited());
    }
}

// A file deleted since Open is written anew: Save puts the whole image where
// the file was.
TEST_F(FileFaults, SaveRecreatesAFileDeletedSinceOpen) {
    OpenAndEdit();
    ASSERT_TRUE(QFile::remove(RomFile));
    Save();
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(Bytes(RomFile), Edited());
}

// A file that may not be read is refused like a missing one: an error that
// names it, and the ROM open before stays open, edit included.
TEST_F(FileFaults, OpenOfAFileThatMayNotBeRead) {
    OpenAndEdit();
    const QString locked = Roms + QStringLiteral("/locked.gb");
    ASSERT_TRUE(StandardRom().Save(locked));
    SetMode(locked, 0000);
    {
        const TPermissionsApply apply;
        QFile probe(locked);
        if (probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "this user reads files whatever their permissions";
        script.SaveChoices = {TSaveChoice::Discard};
        OpenFile(locked);
    }
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(locked)) << script.Errors[0].toStdString();
    EXPECT_EQ(form.Document().RomPath, RomFile);
    EXPECT_EQ(form.Document().MapBlocks[7], 0x42);
    EXPECT_TRUE(form.Document().MapDirty());
    Save();
    EXPECT_EQ(Bytes(RomFile), Edited());
}

// A file of more than 64 MiB is refused before anything is read, with its
// size in the message; the ROM open before stays open, edit included.
TEST_F(FileFaults, OpenOfAFileOverTheLimit) {
    OpenAndEdit();
    const QString huge = Roms + QStringLiteral("/huge.gb");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(ftruncate(file.handle(), off_t(64) << 30), 0); // sparse: no disk space taken
    }
    script.SaveChoices = {TSaveChoice::Discard};
    OpenFile(huge);
    ASSERT_EQ(script.Errors.size(), 1);
    EXPECT_TRUE(script.Errors[0].contains(huge)) << script.Errors[0].toStdString();
    EXPECT_TRUE(script.Errors[0].contains(QStringLiteral("68719476736 bytes")))
        << script.Errors[0].toStdString();
    EXPECT_EQ(form.Document().RomPath, RomFile);
    EXPECT_EQ(form.Document().Rom->Data(), StandardRom().Bytes);
    EXPECT_EQ(form.Document().MapBlocks[7], 0x42);
    EXPECT_TRUE(form.Document().MapDirty());
}

// The largest file opened: 64 MiB opens, shows its maps and is saved back
// unchanged.
TEST_F(FileFaults, OpenOfA64MiBFile) {
    TRomBuilder rom = StandardRom();
    rom.Bytes.resize(64u << 20);
    for (size_t i = 0x80000; i < rom.Bytes.size(); ++i)
        rom.Bytes[i] = uint8_t(i * 7 >> 3);
    ASSERT_TRUE(rom.Save(RomFile));
    OpenFile(RomFile);
    EXPECT_TRUE(script.Messages().isEmpty());
    ASSERT_EQ(form.Document().Rom->Size(), int64_t(64) << 20);
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    form.ChooseMap(1);
    EXPECT_EQ(form.Document().ShownMap, 1);
    Save();
    EXPECT_TRUE(Bytes(RomFile) == rom.Bytes);
}

} // namespace
