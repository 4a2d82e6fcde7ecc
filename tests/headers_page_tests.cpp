// The Headers page on the real window: the designed captions, and the map's
// header, connections and event counts beside them at every load.

#include "testkit/FormFixture.h"
#include "ui/HeadersPage.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// StandardRom with two maps whose every header field differs:
//   map 0: tileset 0, 10 x 9, connected north to map 1 and west to map 2,
//          text and script pointers of their own, 2 warps, 1 sign, 3 objects;
//   map 1: tileset 1, 4 x 3 in the last bank, no connections, its object data
//          cut by the end of the file after the count of its warps.
TRomBuilder HeadersRom() {
    TRomBuilder rom = StandardRom();
    rom.PutTilesetHeader(1, 1, 0x5000, 0x4000);
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.TextPtr = 0x4321;
    map0.OtherPtr = 0x4123, map0.Flags = 0x0A, map0.ObjectPtr = 0x4600;
    map0.Connections = {{1, 0, 0, 0, {}}, {2, 0, 0, 0, {}}};
    rom.AddMap(0, 6, 0x4000, map0, std::vector<uint8_t>(90, 1), 5);
    TRomBuilder::TObjectData events;
    events.Border = 5;
    events.Warps = {{.Y = 1, .X = 1, .DestWarp = 0, .DestMap = 1}, {}};
    events.Signs = {{.Y = 2, .X = 2, .Text = 1}};
    events.Objects.resize(3);
    rom.PutObjectData(6, 0x4600, events);

    TRomBuilder::TMapSpec map1;
    map1.Tileset = 1, map1.Width = 4, map1.Height = 3, map1.DataPtr = 0x4200;
    map1.TextPtr = 0x4ABC, map1.OtherPtr = 0x4DEF, map1.ObjectPtr = 0x7FFE;
    rom.AddMap(1, 0x1F, 0x4040, map1, std::vector<uint8_t>(12, 7), 9);
    rom.Put(0x7FFFF, {1});                                          // one warp, and the file ends
    rom.Put(RomLocations::MapMusicTable, {0xBA, 0x02, 0xE8, 0x1F}); // the songs of maps 0 and 1
    return rom;
}

const char* const Names[THeadersPage::RowCount] = {
    "TilesetValue",     "HeightValue",        "WidthValue",       "DataPointerValue",
    "TextPointerValue", "ScriptPointerValue", "ConnectionsValue", "NorthValue",
    "SouthValue",       "WestValue",          "EastValue",        "ObjectPointerValue",
    "BorderBlockValue", "MusicValue",         "EventsValue",
};

struct HeadersPage : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    QWidget* sheet = nullptr;

    void SetUp() override {
        form.show();
        sheet = form.Controls().TabSheet4;
        ASSERT_NE(sheet, nullptr);
    }
    QStringList Shown() const {
        QStringList values;
        for (const char* name : Names) {
            const auto* label = sheet->findChild<QLabel*>(name);
            values << (label ? label->text() : QStringLiteral("<no %1>").arg(name));
        }
        return values;
    }
    QString Problem() const {
        const auto* label = sheet->findChild<QLabel*>("ObjectDataProblem");
        return label && label->isVisibleTo(sheet) ? label->text() : QString();
    }
};

// Every caption in one column at x = 19, every value in one column right of
// the captions, each row whole inside the group's frame, below its title and
// apart from the next: at the designed places where the font leaves room
// for them, lower and further apart where it does not, at any font size.
TEST_F(HeadersPage, RowsInTwoColumnsClippedByNothing) {
    auto* group = sheet->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Primary Map Header");
    f.Open(HeadersRom());
    const char* captions[] = {
        "Tileset:", "Height:", "Width:", "Data Pointer:", "Text Pointer:", "Script Pointer:"};
    QTabWidget* pages = form.Controls().PageControl1;
    for (int pixels : {9, 11, 15, 22}) {
        SCOPED_TRACE(pixels);
        // The font changed on the page shown, or on a page hidden and then
        // shown: the rows are arranged by the time it is seen.
        const bool hidden = pixels % 2 != 0;
        pages->setCurrentWidget(hidden ? form.Controls().TabSheet1 : sheet);
        QFont font = group->font();
        font.setPixelSize(pixels);
        group->setFont(font);
        pages->setCurrentWidget(sheet);
        EXPECT_EQ(group->pos(), QPoint(4, 3));
        EXPECT_GE(group->width(), 345);
        EXPECT_GE(group->height(), 289);
        const QRect inside = group->contentsRect();
        const bool designedFits = inside.top() < 19 && QFontMetrics(font).height() <= 17;
        int valueColumn = -1, lastBottom = inside.top();
        for (int i = 0; i < THeadersPage::RowCount; ++i) {
            SCOPED_TRACE(Names[i]);
            const auto* value = group->findChild<QLabel*>(Names[i]);
            ASSERT_NE(value, nullptr);
            const QLabel* caption = nullptr;
            for (const QLabel* label : group->findChildren<QLabel*>())
                if (label != value && label->y() == value->y())
                    caption = label;
            ASSERT_NE(caption, nullptr);
            if (i < 6) {
                EXPECT_EQ(caption->text(), captions[i]);
            }
            EXPECT_EQ(caption->x(), 19);
            if (designedFits) {
                EXPECT_EQ(caption->y(), 19 + 19 * i);
            }
            if (valueColumn < 0)
                valueColumn = value->x();
            EXPECT_EQ(value->x(), valueColumn);
            EXPECT_GE(value->x(), caption->x() + caption->sizeHint().width());
            for (const QLabel* label : {caption, value}) {
                EXPECT_TRUE(inside.contains(label->geometry()));
                EXPECT_GE(label->height(), label->sizeHint().height());
                EXPECT_GT(label->y(), lastBottom - (label == value ? label->height() : 0));
            }
            EXPECT_GE(value->width(), value->sizeHint().width());
            lastBottom = caption->geometry().bottom();
        }
    }
}

TEST_F(HeadersPage, Label7UntilAMapIsShown) {
    const auto* label7 = sheet->findChild<QLabel*>("Label7");
    ASSERT_NE(label7, nullptr);
    EXPECT_EQ(label7->text(), "Label7");
    f.Open(HeadersRom());
    EXPECT_EQ(label7->text(), "Script Pointer:");
}

TEST_F(HeadersPage, ShowsTheHeaderOfEveryMapLoaded) {
    f.Open(HeadersRom());
    ASSERT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join('\n').toStdString();
    const struct {
        int Map;
        QStringList Values;
        QString Problem;
    } cases[] = {
        {0,
         {"0", "9", "10", "$4100", "$4321", "$4123", "north, west (flags $0A)",
          "1 (Viridian City), offset 0", "none", "2 (Pewter City), offset 0", "none", "$4600",
          "$05", "$BA (bank $02)", "2 warps, 1 sign, 3 objects"},
         ""},
        {1,
         {"1", "3", "4", "$4200", "$4ABC", "$4DEF", "none (flags $00)", "none", "none", "none",
          "none", "$7FFE", "$09", "$E8 (bank $1F)", "0 warps, 0 signs, 0 objects"},
         "Object data of map 1 ends at the end of the file: 0 of 1 warps read."},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Map);
            form.ChooseMap(c.Map);
            ASSERT_EQ(form.Document().ShownMap, c.Map);
            EXPECT_EQ(Shown(), c.Values);
            EXPECT_EQ(Problem(), c.Problem);
        }

    // Another file opened: nothing of the previous map stays.
    TRomBuilder refused = StandardRom();
    TRomBuilder::TMapSpec empty;
    empty.Height = 0, empty.Width = 0;
    refused.PutMapHeader(6, 0x4000, empty);
    f.Open(refused);
    EXPECT_EQ(Shown(), QStringList(THeadersPage::RowCount, QString()));
    EXPECT_EQ(sheet->findChild<QLabel*>("Label7")->text(), "Label7");
    EXPECT_EQ(Problem(), "");
}

} // namespace
