/*
 * Opens a ROM in a shown form and checks the messages, the map's data offset and the canvas size.
 */
#include "support/WidgetTest.h"
#include "ui/MapCanvas.h"
#include <QScrollArea>
#include <gtest/gtest.h>
TEST(Smoke, OpenShows) {
    TFormFixture f(Full());
    f.Form->resize(983, 700);
    f.Form->show();
    f.Open(StandardRom());
    EXPECT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join("|").toStdString();
    EXPECT_EQ(f.Form->MapDataOffset, StandardMap0Data);
    // This is 16 x 15 cells of 32 pixels: the 10 x 9 map with three cells of margin on each side.
    EXPECT_EQ(f.Form->MapBox->size(), QSize(512, 480));
    f.Form->grab().save("/tmp/smoke.png");
    f.Form->MapBox->grab().save("/tmp/smoke_canvas.png");
}
