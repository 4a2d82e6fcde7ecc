// Save keeps the user's file what it was: owner, group, mode, hard links and
// symbolic links stay. The file is replaced atomically where that keeps them
// all, and written in place where it would not; an in-place write that fails
// part-way puts the old content back.

#include "fixtures/Bytes.h"
#include "fixtures/Privileges.h"
#include "rom/RomImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct RomSave : ::testing::Test {
    QTemporaryDir Folder;

    void TearDown() override { chmod(Native(Folder.path()).constData(), 0700); }

    QString Path(const char* name) const { return Folder.filePath(QString::fromLatin1(name)); }
    static QByteArray Native(const QString& path) { return QFile::encodeName(path); }
    static struct stat StatOf(const QString& path) {
        struct stat st {};
        EXPECT_EQ(stat(Native(path).constData(), &st), 0) << path.toStdString();
        return st;
    }
    // Saves image to path and expects it to succeed.
    static void Save(const RomImage& image, const QString& path) {
        QString error;
        EXPECT_TRUE(image.SaveToFile(path, &error)) << error.toStdString();
    }
};

// The ordinary case: a new file renamed over the old one (another inode),
// with the old one's mode, and nothing else left in the folder.
TEST_F(RomSave, SaveReplacesAtomicallyAndKeepsTheMode) {
    WriteFile(Path("rom.gb"), Counting(5000));
    ASSERT_EQ(chmod(Native(Path("rom.gb")).constData(), 0640), 0);
    const struct stat before = StatOf(Path("rom.gb"));
    const RomImage image = ImageOf(Counting(1500, 7));
    Save(image, Path("rom.gb"));
    const struct stat after = StatOf(Path("rom.gb"));
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(Path("rom.gb")), image.Data());
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"rom.gb"});
}

// A file of another group: whoever may give the new file that group gets it
// replaced atomically; whoever may not (an ordinary user outside the group)
// gets it written in place. Group and mode stay either way.
TEST_F(RomSave, SaveKeepsTheGroup) {
    const gid_t otherGroup = getegid() + 4242; // a group the tests' user is no member of
    const struct {
        const char* Name;
        bool Ordinary;  // run as an ordinary user would
        bool SameInode; // written in place
    } cases[] = {{"may change the group", false, false}, {"may not change it", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(Path("rom.gb"), Counting(3000));
        if (chown(Native(Path("rom.gb")).constData(), geteuid(), otherGroup) != 0)
            GTEST_SKIP() << "this user may not give a file another group";
        // With the set-group-ID bit, which a change of group clears.
        ASSERT_EQ(chmod(Native(Path("rom.gb")).constData(), 02750), 0);
        const struct stat before = StatOf(Path("rom.gb"));
        const RomImage image = ImageOf(Counting(2000, 9));
        {
            std::unique_ptr<TOrdinaryUser> user;
            if (c.Ordinary)
                user = std::make_unique<TOrdinaryUser>();
            Save(image, Path("rom.gb"));
        }
        const struct stat after = StatOf(Path("rom.gb"));
        EXPECT_EQ(after.st_gid, otherGroup);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino == before.st_ino, c.SameInode);
        EXPECT_EQ(ReadFile(Path("rom.gb")), image.Data());
        QFile::remove(Path("rom.gb"));
    }
}

// Two names of one file: both see the new bytes, shorter or longer than the
// old ones; it stays one file with two links.
TEST_F(RomSave, SaveWritesAHardLinkedFileInPlace) {
    for (const size_t size : {1500u, 9000u}) {
        SCOPED_TRACE(size);
        WriteFile(Path("rom.gb"), Counting(5000));
        ASSERT_EQ(link(Native(Path("rom.gb")).constData(), Native(Path("other.gb")).constData()),
                  0);
        const struct stat before = StatOf(Path("rom.gb"));
        const RomImage image = ImageOf(Counting(size, 3));
        Save(image, Path("rom.gb"));
        const struct stat after = StatOf(Path("other.gb"));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(ReadFile(Path("rom.gb")), image.Data());
        EXPECT_EQ(ReadFile(Path("other.gb")), image.Data());
        QFile::remove(Path("rom.gb"));
        QFile::remove(Path("other.gb"));
    }
}

// A folder the user may not write into, holding a file the user may write:
// the file is written in place.
TEST_F(RomSave, SaveInPlaceInAReadOnlyFolder) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("locked"));
    const QString locked = Path("locked"), path = Path("locked/rom.gb");
    WriteFile(path, Counting(100));
    const struct stat before = StatOf(path);
    ASSERT_EQ(chmod(Native(locked).constData(), 0555), 0);
    const RomImage image = ImageOf(Counting(300, 5));
    {
        const TPermissionsApply apply;
        QFile probe(locked + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            chmod(Native(locked).constData(), 0700);
            GTEST_SKIP() << "this user writes into any folder";
        }
        Save(image, path);
    }
    chmod(Native(locked).constData(), 0700);
    EXPECT_EQ(StatOf(path).st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(path), image.Data());
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"rom.gb"});
}

// An in-place write that cannot be completed: the disk fills up part-way
// (the old content is written back over what was written), or there is no
// memory to keep the old content (nothing is written). The file keeps its
// bytes and its length, and the error names it.
TEST_F(RomSave, FailedInPlaceWriteLeavesTheOldContent) {
    const struct {
        const char* Name;
        std::function<std::shared_ptr<void>()> Fault; // in force while alive
    } faults[] = {
        {"disk full", [] { return std::make_shared<TDiskFull>(64 * 1024); }},
        {"no memory",
         [] {
             RomImage::TestAllocationLimit = 999;
             return std::shared_ptr<void>(nullptr,
                                          [](void*) { RomImage::TestAllocationLimit = INT64_MAX; });
         }},
    };
    const std::vector<uint8_t> original = Counting(1000);
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.Name);
        WriteFile(Path("rom.gb"), original);
        ASSERT_EQ(link(Native(Path("rom.gb")).constData(), Native(Path("other.gb")).constData()),
                  0);
        const struct stat before = StatOf(Path("rom.gb"));
        const RomImage image = ImageOf(Counting(200 * 1024));
        QString error;
        bool saved;
        {
            const std::shared_ptr<void> inForce = fault.Fault();
            saved = image.SaveToFile(Path("rom.gb"), &error);
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(error.contains(QStringLiteral("Cannot create file \"%1\"").arg(Path("rom.gb"))))
            << error.toStdString();
        EXPECT_EQ(ReadFile(Path("other.gb")), original);
        EXPECT_EQ(StatOf(Path("rom.gb")).st_ino, before.st_ino);
        EXPECT_EQ(image.Size(), 200 * 1024);
        QFile::remove(Path("rom.gb"));
        QFile::remove(Path("other.gb"));
    }
}

// A symbolic link stays a link, pointing where it did, and the file it leads
// to gets the bytes; a link to a file not there yet makes that file.
TEST_F(RomSave, SaveThroughASymbolicLinkWritesWhereItLeads) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("real"));
    const struct {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Links; // made in order: name, target
        const char* Target;                                     // where the bytes go
        bool Exists;                                            // the target exists before
    } cases[] = {
        {"relative", {{"link.gb", "real/rom.gb"}}, "real/rom.gb", true},
        {"chain", {{"link2.gb", "real/rom.gb"}, {"link.gb", "link2.gb"}}, "real/rom.gb", true},
        {"to a missing file", {{"link.gb", "real/new.gb"}}, "real/new.gb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Exists)
            WriteFile(Path(c.Target), Counting(4000));
        for (const auto& [name, target] : c.Links)
            ASSERT_EQ(symlink(target, Native(Path(name)).constData()), 0);
        const RomImage image = ImageOf(Counting(2500, 11));
        Save(image, Path("link.gb"));
        for (const auto& [name, target] : c.Links) {
            const QFileInfo link(Path(name));
            EXPECT_TRUE(link.isSymLink()) << name;
            char text[256] = {};
            EXPECT_EQ(readlink(Native(Path(name)).constData(), text, sizeof text - 1),
                      ssize_t(strlen(target)));
            EXPECT_STREQ(text, target);
            QFile::remove(Path(name));
        }
        EXPECT_EQ(ReadFile(Path(c.Target)), image.Data());
        QFile::remove(Path(c.Target));
    }
}

// A pipe where the file was is no file to save into: an error, at once.
TEST_F(RomSave, SaveOntoAPipeFails) {
    ASSERT_EQ(mkfifo(Native(Path("rom.gb")).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(ImageOf(Counting(10)).SaveToFile(Path("rom.gb"), &error));
    EXPECT_TRUE(error.contains(Path("rom.gb"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(Path("rom.gb")).isSymLink() == false &&
                !QFileInfo(Path("rom.gb")).isFile());
}

} // namespace
