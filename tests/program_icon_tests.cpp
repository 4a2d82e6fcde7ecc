// The program's icon: the compiled-in drawing, enlarged to the sizes the
// desktop asks for, pixel for pixel as the installed pictures.

#include "ui/About.h"
#include "ui/ProgramIcon.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(ProgramIcon, ComesFromTheCompiledInDrawing) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        // The window's icon is the very picture installed for the desktop.
        const QImage installed =
            QImage(QStringLiteral(TESSARY_ICON_DIR "/tessary-%1.png").arg(size))
                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image, installed) << size;
        const int unit = size / 16;                      // one pixel of the 16 x 16 drawing
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size; // rounded corner
        EXPECT_EQ(image.pixel(2 * unit, 2 * unit), qRgb(0x78, 0xC8, 0x50)) << size;  // grass
        EXPECT_EQ(image.pixel(12 * unit, 5 * unit), qRgb(0x34, 0x70, 0xC8)) << size; // water
    }
    EXPECT_EQ(icon.availableSizes().size(), 6);
    // Never larger than asked, and square; sizes between the files are drawn too.
    EXPECT_EQ(icon.pixmap(QSize(40, 24)).size(), QSize(24, 24));
    EXPECT_EQ(icon.pixmap(QSize(20, 20)).size(), QSize(20, 20));
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), QSize(32, 32));
    EXPECT_NE(disabled.pixel(4, 4), icon.pixmap(32, 32).toImage().pixel(4, 4));

    TAboutDialog about;
    ASSERT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_EQ(about.Image1->pixmap().size(), QSize(32, 32));
}

} // namespace
