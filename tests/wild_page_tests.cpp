#include "data/Wild.h"
#include "fixtures/WildFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/DeferredWildPage.h"
#include "ui/PokemonNames.h"
#include "ui/WildPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// --- The page -------------------------------------------------------------------

// StandardRom with encounter blocks:
//   map 0 at 0xD000: land 25 (levels 10.., species 0x24..), water 5 (30.., 0x99..)
//   map 1 at 0xD100: water 12 only
//   map 2 shares map 0's block
TRomBuilder WildRom() {
    TRomBuilder rom = StandardRom();
    PutEncounters(rom, 0, 0x5000, 25, 5);
    PutEncounters(rom, 1, 0x5100, 0, 12);
    rom.PutWildPointer(2, 0x5000);
    return rom;
}

struct WildPage : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TWildPage& page = *WildPageOf(form.Encounters());

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Controls().PageControl1->setCurrentIndex(2);
    }
    static void ClickRow(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    static QStringList Names(uint8_t first) {
        QStringList names;
        for (int i = 0; i < 10; ++i)
            names << SpeciesName(first + i);
        return names;
    }
    static QStringList Levels(uint8_t first) {
        QStringList levels;
        for (int i = 0; i < 10; ++i)
            levels << QString::number(first + i);
        return levels;
    }
    std::vector<QWidget*> LandControls() const {
        return {page.LandPkmnBox, page.LandPkmnCombo, page.LandPkmnLevel, page.LandRateTrack,
                page.LandReplaceBtn};
    }
    std::vector<QWidget*> WaterControls() const {
        return {page.WaterPkmnBox, page.WaterPkmnCombo, page.WaterPkmnLevel, page.WaterRateTrack,
                page.WaterReplaceBtn};
    }
    static bool AllEnabled(const std::vector<QWidget*>& ws, bool enabled) {
        return std::all_of(ws.begin(), ws.end(),
                           [&](QWidget* w) { return w->isEnabled() == enabled; });
    }
};

TEST_F(WildPage, ControlsStandWhereDesignedWithTheirCaptions) {
    EXPECT_EQ(form.Controls().PageControl1->tabText(2), "Wild Pok\u00e9mon");
    EXPECT_TRUE(form.Controls().TabSheet3->isAncestorOf(&page));
    const struct {
        QWidget* control;
        QWidget* parent;
        QRect place;
        QString caption;
    } controls[] = {
        {page.NoWildPkmnLabel,
         &page,
         {8, 8, 449, 26},
         "It seems this map does not have wild Pok\u00e9mon data associated to it. Some maps do "
         "not have wild Pok\u00e9mon at all (e.g. indoor places)."},
        {page.LandGroup1, &page, {8, 40, 385, 249}, "Land Pok\u00e9mon"},
        {page.WaterGroup1, &page, {8, 304, 385, 249}, "Water Pok\u00e9mon"},
        {page.LandPkmnBox, page.LandGroup1, {16, 24, 105, 137}, ""},
        {page.LandLevelBox, page.LandGroup1, {128, 24, 41, 137}, ""},
        {page.LandPkmnGroup, page.LandGroup1, {200, 24, 169, 49}, "Pokemon"},
        {page.LandPkmnCombo, page.LandPkmnGroup, {8, 20, 153, 21}, ""},
        {page.LandLevelGroup, page.LandGroup1, {200, 80, 169, 49}, "Level"},
        {page.LandPkmnLevel, page.LandLevelGroup, {8, 19, 153, 22}, ""},
        {page.LandReplaceBtn, page.LandGroup1, {200, 136, 75, 25}, "Replace"},
        {page.LandRateGroup, page.LandGroup1, {16, 168, 169, 65}, "Encounter Rate"},
        {page.LandRateTrack, page.LandRateGroup, {8, 16, 153, 33}, ""},
        {page.Less1, page.LandRateGroup, {8, 48, 21, 13}, "Less"},
        {page.More1, page.LandRateGroup, {136, 48, 24, 13}, "More"},
        {page.LandPercent, page.LandRateGroup, {57, 48, 56, 13}, "%"},
        {page.OffsetLabel1, page.LandGroup1, {200, 176, 35, 13}, "Offset:"},
        {page.LandOffset1, page.LandGroup1, {240, 176, 18, 13}, "$00"},
        {page.WaterPkmnBox, page.WaterGroup1, {16, 24, 105, 137}, ""},
        {page.WaterLevelBox, page.WaterGroup1, {128, 24, 41, 137}, ""},
        {page.WaterPkmnGroup, page.WaterGroup1, {200, 24, 169, 49}, "Pokemon"},
        {page.WaterPkmnCombo, page.WaterPkmnGroup, {8, 20, 153, 21}, ""},
        {page.WaterLevelGroup, page.WaterGroup1, {200, 80, 169, 49}, "Level"},
        {page.WaterPkmnLevel, page.WaterLevelGroup, {8, 19, 153, 22}, ""},
        {page.WaterReplaceBtn, page.WaterGroup1, {200, 136, 75, 25}, "Replace"},
        {page.WaterRateGroup, page.WaterGroup1, {16, 168, 169, 65}, "Encounter Rate"},
        {page.WaterRateTrack, page.WaterRateGroup, {8, 16, 153, 33}, ""},
        {page.Less2, page.WaterRateGroup, {8, 48, 21, 13}, "Less"},
        {page.More2, page.WaterRateGroup, {136, 48, 24, 13}, "More"},
        {page.WaterPercent, page.WaterRateGroup, {57, 48, 56, 13}, "%"},
        {page.OffsetLabel2, page.WaterGroup1, {200, 176, 35, 13}, "Offset:"},
        {page.WaterOffset1, page.WaterGroup1, {240, 176, 18, 13}, "$00"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        // A caption wider in the font in use than its designed place shows
        // whole: the label grows and keeps its left or right edge.
        const auto* label = qobject_cast<QLabel*>(c.control);
        const QRect at = c.control->geometry();
        if (label && !label->wordWrap() && label->sizeHint().width() > c.place.width()) {
            EXPECT_GE(at.width(), label->sizeHint().width());
            EXPECT_TRUE(at.left() == c.place.left() || at.right() == c.place.right());
            EXPECT_EQ(at.top(), c.place.top());
            EXPECT_EQ(at.height(), c.place.height());
            EXPECT_TRUE(c.parent->rect().contains(at));
        } else {
            EXPECT_EQ(at, c.place);
        }
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(c.control))
            caption = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c.control))
            caption = g->title();
        else if (auto* b = qobject_cast<QPushButton*>(c.control))
            caption = b->text();
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_F(WildPage, StartSettingsBeforeTheFirstMap) {
    EXPECT_TRUE(page.NoWildPkmnLabel->isVisible());
    EXPECT_TRUE(AllEnabled(LandControls(), false));
    EXPECT_TRUE(AllEnabled(WaterControls(), false));
    for (QListWidget* list : {page.LandPkmnBox, page.WaterPkmnBox})
        EXPECT_EQ(Rows(list), QStringList(10, QString()));
    for (QListWidget* list : {page.LandLevelBox, page.WaterLevelBox})
        EXPECT_EQ(list->count(), 0);
    for (QComboBox* combo : {page.LandPkmnCombo, page.WaterPkmnCombo}) {
        ASSERT_EQ(combo->count(), 191);
        // Typing finds an entry; it never adds one.
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(combo->currentIndex(), -1);
        for (int i = 0; i < 191; ++i) {
            EXPECT_EQ(combo->itemText(i), SpeciesName(i));
            EXPECT_EQ(combo->itemData(i).toInt(), i);
        }
    }
    EXPECT_FALSE(page.SpeciesByName->isChecked());
    for (QSpinBox* level : {page.LandPkmnLevel, page.WaterPkmnLevel}) {
        EXPECT_EQ(level->minimum(), 1);
        EXPECT_EQ(level->maximum(), 255);
        EXPECT_EQ(level->value(), 1);
    }
    for (QSlider* track : {page.LandRateTrack, page.WaterRateTrack}) {
        EXPECT_EQ(track->minimum(), 1);
        EXPECT_EQ(track->maximum(), 255);
        EXPECT_EQ(track->value(), 1);
    }
    EXPECT_EQ(page.LandPkmnBox->visualItemRect(page.LandPkmnBox->item(1)).top() -
                  page.LandPkmnBox->visualItemRect(page.LandPkmnBox->item(0)).top(),
              13);
    EXPECT_EQ(page.WildTableOffset(), 0);
}

// The page is made when its tab first shows or a map loads, whichever comes
// first; made by its tab, it shows its start state at once.
TEST(WildPageMaking, WaitsForItsTabOrTheFirstMap) {
    {
        TFormFixture f{Full()};
        TMapEditorForm& form = *f.Form;
        auto* deferred = dynamic_cast<TDeferredWildPage*>(form.Encounters());
        ASSERT_NE(deferred, nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_FALSE(deferred->IsMade());
        EXPECT_EQ(form.Encounters()->WildTableOffset(), 0);
        form.Encounters()->Forget(); // nothing to forget yet
        EXPECT_FALSE(deferred->IsMade());
        form.Controls().PageControl1->setCurrentIndex(2);
        ASSERT_TRUE(deferred->IsMade());
        TWildPage& page = deferred->Page();
        EXPECT_TRUE(page.isVisible());
        EXPECT_TRUE(page.NoWildPkmnLabel->isVisible());
        EXPECT_EQ(page.LandGroup1->geometry(), QRect(8, 40, 385, 249));
    }
    {
        TFormFixture f{Full()};
        TMapEditorForm& form = *f.Form;
        auto* deferred = dynamic_cast<TDeferredWildPage*>(form.Encounters());
        ASSERT_NE(deferred, nullptr);
        f.Open(WildRom()); // map 0 loads: land 25, water 5
        ASSERT_TRUE(deferred->IsMade());
        EXPECT_EQ(deferred->Page().Tables.LandTable.Rate, 25);
        EXPECT_GT(form.Encounters()->WildTableOffset(), 0);
    }
}

// The page after a load, for each combination of tables present.
TEST_F(WildPage, LoadShowsTablesOffsetsAndRates) {
    TRomBuilder rom = WildRom();
    // The captions give the chance a step: a random byte below the rate.
    const struct {
        int map;
        uint16_t pointer;
        uint8_t land, water;
        QString landOffset, waterOffset;
        QString landCaption, waterCaption;
    } cases[] = {
        {10, 0x5000, 25, 200, "$D000", "$D015", "25 (9.8%)", "200 (78.1%)"},
        {11, 0x5200, 1, 0, "$D200", "$D215", "1 (0.4%)", "0 (0.0%)"},
        {12, 0x8123, 0, 12, "$10123", "$10124", "0 (0.0%)", "12 (4.7%)"},
        {13, 0x0000, 0, 0, "$8000", "$8001", "0 (0.0%)", "0 (0.0%)"},
        {14, 0x7FF0, 255, 0, "$FFF0", "$10005", "255 (99.6%)", "0 (0.0%)"},
    };
    for (const auto& c : cases)
        PutEncounters(rom, c.map, c.pointer, c.land, c.water);
    f.Open(rom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        form.ChooseMap(c.map);
        ASSERT_EQ(form.Document().ShownMap, c.map);
        EXPECT_EQ(page.LandOffset1->text(), c.landOffset);
        EXPECT_EQ(page.WaterOffset1->text(), c.waterOffset);
        // The captions are shown whole.
        EXPECT_GE(page.LandOffset1->width(), page.LandOffset1->sizeHint().width());
        EXPECT_GE(page.WaterOffset1->width(), page.WaterOffset1->sizeHint().width());
        EXPECT_EQ(page.NoWildPkmnLabel->isVisible(), c.land == 0 && c.water == 0);
        EXPECT_TRUE(AllEnabled(LandControls(), c.land != 0));
        EXPECT_TRUE(AllEnabled(WaterControls(), c.water != 0));
        EXPECT_FALSE(page.LandLevelBox->isEnabled());
        EXPECT_FALSE(page.WaterLevelBox->isEnabled());
        EXPECT_EQ(Rows(page.LandPkmnBox), c.land ? Names(0x24) : QStringList());
        EXPECT_EQ(Rows(page.LandLevelBox), c.land ? Levels(10) : QStringList());
        EXPECT_EQ(Rows(page.WaterPkmnBox), c.water ? Names(0x99) : QStringList());
        EXPECT_EQ(Rows(page.WaterLevelBox), c.water ? Levels(30) : QStringList());
        EXPECT_EQ(page.LandRateTrack->value(), std::max<int>(c.land, 1));
        EXPECT_EQ(page.WaterRateTrack->value(), std::max<int>(c.water, 1));
        EXPECT_EQ(page.LandPercent->text(), c.landCaption);
        EXPECT_EQ(page.WaterPercent->text(), c.waterCaption);
        for (QLabel* caption : {page.LandPercent, page.WaterPercent}) {
            EXPECT_GE(caption->width(), caption->sizeHint().width());
            EXPECT_TRUE(caption->parentWidget()->rect().contains(caption->geometry()));
            EXPECT_LT(page.Less1->geometry().right(), caption->geometry().left());
            EXPECT_GT(page.More1->geometry().left(), caption->geometry().right());
        }
        EXPECT_EQ(page.LandPkmnBox->currentRow(), -1);
        // All ten rows show at once, long names ("9C **Bad Pokemon**") included.
        for (QListWidget* list : {page.LandPkmnBox, page.WaterPkmnBox}) {
            if (list->count() == 10) {
                const QRect last = list->visualItemRect(list->item(9));
                EXPECT_EQ(last.top(), 9 * 13);
                EXPECT_LE(last.bottom(), list->viewport()->height() - 1);
            }
        }
    }
}

// The rate the file holds stays unless the user moves the track bar: a
// click on the handle, the focus coming and going, a map change hand over
// nothing. A move counts once the focus leaves the track bar.
TEST_F(WildPage, RateChangesOnlyWhenTheTrackBarWasMoved) {
    TRomBuilder rom = WildRom();
    const int32_t b = PutEncounters(rom, 3, 0x5300, 200, 0);
    f.Open(rom);
    form.ChooseMap(3);
    ASSERT_EQ(page.LandRateTrack->value(), 200);
    ASSERT_EQ(page.LandPercent->text(), "200 (78.1%)");

    // In and out again, by the keyboard and by the mouse on the handle.
    page.LandRateTrack->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page.LandRateTrack->hasFocus());
    ClickRow(page.LandPkmnBox, 0);
    EXPECT_FALSE(page.LandRateTrack->hasFocus());
    QStyleOptionSlider handle;
    handle.initFrom(page.LandRateTrack);
    handle.orientation = Qt::Horizontal;
    handle.minimum = page.LandRateTrack->minimum();
    handle.maximum = page.LandRateTrack->maximum();
    handle.sliderPosition = handle.sliderValue = page.LandRateTrack->value();
    const QPoint onHandle = page.LandRateTrack->style()
                                ->subControlRect(QStyle::CC_Slider, &handle,
                                                 QStyle::SC_SliderHandle, page.LandRateTrack)
                                .center();
    QTest::mouseClick(page.LandRateTrack, Qt::LeftButton, {}, onHandle);
    ASSERT_EQ(page.LandRateTrack->value(), 200);
    ClickRow(page.LandPkmnBox, 1);
    EXPECT_EQ(page.Tables.LandTable.Rate, 200);
    EXPECT_EQ(page.LandPercent->text(), "200 (78.1%)");
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_FALSE(form.MenuItem("Undo1")->isEnabled());

    // Moved, it counts once the focus leaves; the caption follows then.
    page.LandRateTrack->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(page.LandRateTrack, Qt::Key_Home);
    ASSERT_EQ(page.LandRateTrack->value(), 1);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(page.LandRateTrack, Qt::Key_Right);
    EXPECT_EQ(page.Tables.LandTable.Rate, 200);
    EXPECT_EQ(page.LandPercent->text(), "200 (78.1%)");
    page.LandReplaceBtn->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page.Tables.LandTable.Rate, 5);
    EXPECT_EQ(page.LandPercent->text(), "5 (2.0%)");
    EXPECT_TRUE(form.Document().MapDirty());
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes()[size_t(b)], 5);

    // The top of the bar is the byte's top.
    page.LandRateTrack->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.LandRateTrack, Qt::Key_End);
    ClickRow(page.LandPkmnBox, 0);
    EXPECT_EQ(page.Tables.LandTable.Rate, 255);
    EXPECT_EQ(page.LandPercent->text(), "255 (99.6%)");

    // A map change with the track bar focused and unmoved asks nothing.
    form.MenuItem("SaveRom1")->trigger();
    page.LandRateTrack->setFocus(Qt::TabFocusReason);
    form.ChooseMap(0);
    EXPECT_TRUE(f.Script->Questions.isEmpty());
    EXPECT_EQ(f.FileBytes()[size_t(b)], 255);
}

// A rate set with the track bar and not yet left is never dropped: Save, the
// map-change question and the close question all take it over first, as
// leaving the track bar would. A track bar at its table's rate hands nothing
// over.
TEST_F(WildPage, RateInHandIsTakenOverBeforeSaveAndBothQuestions) {
    TRomBuilder rom = WildRom();
    const int32_t high = PutEncounters(rom, 3, 0x5300, 200, 0);
    rom.Save(f.RomFile);
    const int32_t b = 0x5000 + 0x8000; // map 0: land 25 at b, water 5 at b + 21
    enum class TWhen { Save, MapChange, Close };
    for (TWhen when : {TWhen::Save, TWhen::MapChange, TWhen::Close}) {
        SCOPED_TRACE(int(when));
        f.Script->SaveChoices = {};
        f.Script->Answers = {};
        rom.Save(f.RomFile);
        f.Script->SaveChoices = {TSaveChoice::Discard}; // an Open after an earlier round
        f.Script->NextOpenPath = f.RomFile;
        form.MenuItem("LoadRom1")->trigger();
        form.show();
        f.Script->SaveQuestions.clear();
        f.Script->Questions.clear();
        ASSERT_FALSE(form.Document().MapDirty());
        page.WaterRateTrack->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(page.WaterRateTrack->hasFocus());
        QTest::keyClick(page.WaterRateTrack, Qt::Key_Right); // 5 -> 6, focus kept
        ASSERT_EQ(page.Tables.WaterTable.Rate, 5);
        switch (when) {
        case TWhen::Save:
            form.MenuItem("SaveRom1")->trigger();
            EXPECT_FALSE(form.isWindowModified());
            break;
        case TWhen::MapChange:
            f.Script->Answers = {TAnswer::Yes};
            form.ChooseMap(1);
            EXPECT_EQ(f.Script->Questions, QStringList{"Save changes?"});
            form.MenuItem("SaveRom1")->trigger();
            break;
        case TWhen::Close:
            f.Script->SaveChoices = {TSaveChoice::Save};
            form.close();
            EXPECT_EQ(f.Script->SaveQuestions, QStringList{"Save changes to game.gb?"});
            EXPECT_FALSE(form.isVisible());
            break;
        }
        EXPECT_EQ(f.FileBytes()[size_t(b + 21)], 6);
        EXPECT_EQ(f.FileBytes()[size_t(b)], 25); // the land table as it was
    }

    // Standing at its table's rate, a track bar hands over nothing: saving
    // keeps the rate, and nothing asks.
    rom.Save(f.RomFile);
    f.Script->NextOpenPath = f.RomFile;
    form.MenuItem("LoadRom1")->trigger();
    form.show();
    f.Script->SaveQuestions.clear();
    form.ChooseMap(3);
    ASSERT_EQ(page.LandRateTrack->value(), 200);
    page.LandRateTrack->setFocus(Qt::TabFocusReason);
    form.MenuItem("SaveRom1")->trigger();
    form.close();
    EXPECT_TRUE(f.Script->SaveQuestions.isEmpty());
    EXPECT_EQ(f.FileBytes()[size_t(high)], 200);
}

// Focus that leaves for a while (a menu, another window) or a track bar that
// is switched off by the next load takes nothing over.
TEST_F(WildPage, FocusLostWithoutLeavingTakesNothingOver) {
    TRomBuilder rom = WildRom();
    PutEncounters(rom, 3, 0x5300, 60, 0);
    f.Open(rom);
    form.ChooseMap(1); // water 12 only
    page.WaterRateTrack->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page.WaterRateTrack->hasFocus());
    QTest::keyClick(page.WaterRateTrack, Qt::Key_End);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(page.WaterRateTrack, &popup);
    QFocusEvent window(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(page.WaterRateTrack, &window);
    EXPECT_EQ(page.Tables.WaterTable.Rate, 12);
    EXPECT_FALSE(form.Document().MapDirty());

    // The moved track bar hands its position over before the map change asks;
    // the answer No drops it. The load then disables the focused track bar,
    // which is no leaving: nothing is taken over into the new map's tables.
    f.Script->Answers = {TAnswer::No};
    form.ChooseMap(3); // land only
    EXPECT_EQ(f.Script->Questions, QStringList{"Save changes?"});
    EXPECT_EQ(page.Tables.WaterTable.Rate, 0);
    EXPECT_EQ(page.WildTableOffset(), 0x5300 + 0x8000);
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_EQ(page.WaterPercent->text(), "0 (0.0%)");
}

TEST_F(WildPage, ReplaceStoresTheChoiceIntoTheSelectedSlotOnly) {
    TRomBuilder rom = StandardRom();
    std::vector<uint8_t> land = Slots(10, 0x24);
    land[2 * 2 + 1] = 0xC5; // slot 2: a species with no name
    land[2 * 4] = 0;        // slot 4: level 0
    const int32_t b = PutEncounters(rom, 0, 0x5000, 25, 5, land);
    f.Open(rom);
    const TWildTables loaded = page.Tables;
    ASSERT_EQ(page.LandPkmnBox->item(2)->text(), "");
    ASSERT_EQ(page.LandLevelBox->item(4)->text(), "0");

    // A species above 0xBE: no entry selected, and Replace stores 0xFF.
    page.LandPkmnCombo->setCurrentIndex(7);
    ClickRow(page.LandPkmnBox, 2);
    EXPECT_EQ(page.LandPkmnCombo->currentIndex(), -1);
    EXPECT_EQ(page.LandPkmnLevel->value(), 12);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);
    EXPECT_EQ(page.Tables.LandTable.Slots[2].Species, 0xFF);
    EXPECT_EQ(page.Tables.LandTable.Slots[2].Level, 12);
    EXPECT_TRUE(form.Document().MapDirty());
    EXPECT_EQ(page.LandPkmnBox->currentRow(), -1);

    // A level of 0 shows as 1 and is stored as 1; a "Bad Pokemon" is chosen
    // like any other entry.
    ClickRow(page.LandPkmnBox, 4);
    EXPECT_EQ(page.LandPkmnLevel->value(), 1);
    EXPECT_EQ(page.LandPkmnCombo->currentIndex(), 0x28);
    page.LandPkmnCombo->setCurrentIndex(0x1F);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);

    // A name and a level chosen by the user.
    ClickRow(page.LandPkmnBox, 9);
    page.LandPkmnCombo->setCurrentIndex(0x54);
    page.LandPkmnLevel->setValue(77);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);

    // A level field emptied by the user counts as 1.
    ClickRow(page.LandPkmnBox, 0);
    page.LandPkmnLevel->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(page.LandPkmnLevel, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page.LandPkmnLevel, Qt::Key_Backspace);
    ASSERT_EQ(page.LandPkmnLevel->cleanText(), "");
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);

    TWildTable expected = loaded.LandTable;
    expected.Slots[0] = {1, 0x24};
    expected.Slots[2] = {12, 0xFF};
    expected.Slots[4] = {1, 0x1F};
    expected.Slots[9] = {77, 0x54};
    EXPECT_TRUE(Same(page.Tables.LandTable, expected));
    EXPECT_TRUE(Same(page.Tables.WaterTable, loaded.WaterTable));
    QStringList names = Names(0x24), levels = Levels(10);
    names[2] = "", names[4] = "1F **Bad Pokemon**", names[9] = "54 Pikachu";
    levels[0] = "1", levels[4] = "1", levels[9] = "77";
    EXPECT_EQ(Rows(page.LandPkmnBox), names);
    EXPECT_EQ(Rows(page.LandLevelBox), levels);

    form.MenuItem("SaveRom1")->trigger();
    const std::vector<uint8_t> file = f.FileBytes();
    const auto* e = reinterpret_cast<const uint8_t*>(&expected);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + b, file.begin() + b + 21),
              std::vector<uint8_t>(e, e + 21));
}

// Typing into a species choice finds entries by any part of their text, in
// any case; Enter or leaving takes the first found, a click in the list the
// one clicked, and text that finds nothing leaves the choice as it was. In
// name order the same species is stored.
TEST_F(WildPage, SpeciesFoundByNameAsTyped) {
    f.Open(WildRom());
    QComboBox* combo = page.LandPkmnCombo;
    QCompleter* completer = combo->completer();
    const struct {
        const char* typed;
        QStringList found;
        int chosen; // -1: the choice stays
    } cases[] = {
        {"pikachu", {"54 Pikachu"}, 0x54}, {"CHU", {"54 Pikachu", "55 Raichu"}, 0x54},
        {"KAZZ", {"95 Alakazzam"}, 0x95},  {"9a", {"9A Venusaur"}, 0x9A},
        {"nothing like it", {}, -1},
    };
    for (bool byName : {false, true}) {
        page.SpeciesByName->setChecked(byName);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (byName ? " by name" : ""));
            ClickRow(page.LandPkmnBox, 3);
            const int before = combo->currentData().toInt();
            ASSERT_EQ(before, 0x24 + 3);
            combo->lineEdit()->selectAll();
            QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(c.typed));
            QStringList found;
            for (int i = 0; i < completer->completionCount(); ++i) {
                completer->setCurrentRow(i);
                found << completer->currentCompletion();
            }
            if (byName) // the same entries, in name order
                std::sort(found.begin(), found.end());
            EXPECT_EQ(found, c.found);
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            QTest::keyClick(combo->lineEdit(), Qt::Key_Escape); // a popup left open
            page.LandReplaceBtn->setFocus(Qt::TabFocusReason);
            const int chosen = c.chosen < 0 ? before : c.chosen;
            EXPECT_EQ(combo->currentData().toInt(), chosen);
            EXPECT_EQ(combo->currentText(), SpeciesName(chosen));
            page.LandReplaceBtn->click();
            EXPECT_EQ(page.Tables.LandTable.Slots[3].Species, chosen);
            form.MenuItem("Undo1")->trigger();
        }
    }

    // A click on an entry the typing found chooses it.
    ClickRow(page.LandPkmnBox, 0);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("chu"));
    QAbstractItemView* popup = completer->popup();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->model()->rowCount(), 2);
    const QModelIndex raichu = popup->model()->index(1, 0);
    ASSERT_EQ(raichu.data().toString(), "55 Raichu");
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(raichu).center());
    EXPECT_EQ(combo->currentData().toInt(), 0x55);
}

// Name order lists the entries' own texts by name and keeps what is chosen.
TEST_F(WildPage, SpeciesInNameOrder) {
    f.Open(WildRom());
    ClickRow(page.WaterPkmnBox, 2);
    const int chosen = page.WaterPkmnCombo->currentData().toInt();
    page.SpeciesByName->setChecked(true);
    const std::vector<int> order = SpeciesInNameOrder();
    for (QComboBox* combo : {page.LandPkmnCombo, page.WaterPkmnCombo}) {
        ASSERT_EQ(combo->count(), SpeciesNameCount);
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_EQ(combo->itemData(i).toInt(), order[size_t(i)]);
            EXPECT_EQ(combo->itemText(i), SpeciesName(order[size_t(i)]));
        }
    }
    EXPECT_EQ(page.WaterPkmnCombo->currentData().toInt(), chosen);
    EXPECT_EQ(page.WaterPkmnCombo->currentText(), SpeciesName(chosen));
    // The lists of the tables keep the game's slots.
    EXPECT_EQ(Rows(page.WaterPkmnBox), Names(0x99));
    page.SpeciesByName->setChecked(false);
    for (int i = 0; i < SpeciesNameCount; ++i)
        EXPECT_EQ(page.LandPkmnCombo->itemData(i).toInt(), i);
    EXPECT_EQ(page.WaterPkmnCombo->currentData().toInt(), chosen);
}

TEST_F(WildPage, ReplaceWithoutASelectedRowDoesNothing) {
    f.Open(WildRom());
    const TWildTables loaded = page.Tables;
    page.LandPkmnCombo->setCurrentIndex(3);
    page.WaterPkmnCombo->setCurrentIndex(3);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton); // right after the load
    QTest::mouseClick(page.WaterReplaceBtn, Qt::LeftButton);
    EXPECT_FALSE(form.Document().MapDirty());
    EXPECT_TRUE(Same(page.Tables, loaded));

    ClickRow(page.WaterPkmnBox, 1);
    page.WaterPkmnCombo->setCurrentIndex(3);
    QTest::mouseClick(page.WaterReplaceBtn, Qt::LeftButton);
    const TWildTables replaced = page.Tables;
    EXPECT_EQ(replaced.WaterTable.Slots[1].Species, 3);
    QTest::mouseClick(page.WaterReplaceBtn, Qt::LeftButton); // after a Replace
    EXPECT_TRUE(Same(page.Tables, replaced));
}

TEST_F(WildPage, EditsAreDroppedOnNoAndKeptOnYes) {
    f.Open(WildRom());
    auto edit = [&] {
        ClickRow(page.WaterPkmnBox, 0);
        page.WaterPkmnCombo->setCurrentIndex(0x85);
        QTest::mouseClick(page.WaterReplaceBtn, Qt::LeftButton);
        ASSERT_TRUE(form.Document().MapDirty());
    };
    edit();
    f.Script->Answers = {TAnswer::No};
    form.ChooseMap(1);
    form.ChooseMap(0);
    EXPECT_EQ(page.WaterPkmnBox->item(0)->text(), "99 Bulbasaur");
    EXPECT_EQ(f.Script->Questions.size(), 1);

    edit();
    f.Script->Answers = {TAnswer::Yes};
    form.ChooseMap(1);
    EXPECT_EQ(page.WaterPkmnBox->item(0)->text(), SpeciesName(0x99 + 0)); // map 1's own
    EXPECT_EQ(page.WildTableOffset(), 0xD101);
    form.ChooseMap(0);
    EXPECT_EQ(page.WaterPkmnBox->item(0)->text(), "85 Magikarp");
    EXPECT_EQ(page.Tables.WaterTable.Slots[0].Species, 0x85);
}

TEST_F(WildPage, MapsSharingABlockSeeEachOthersSavedTables) {
    f.Open(WildRom());
    ClickRow(page.LandPkmnBox, 5);
    page.LandPkmnCombo->setCurrentIndex(0x13);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes()[0xD000 + 1 + 2 * 5 + 1], 0x13);

    form.ChooseMap(2);
    EXPECT_EQ(page.LandPkmnBox->item(5)->text(), "13 Lapras");
    EXPECT_EQ(page.WildTableOffset(), 0xD000);
}

// A new file whose first map cannot be shown leaves nothing of the old one
// to edit or to write.
TEST_F(WildPage, OpeningAnotherFileForgetsThePage) {
    f.Open(WildRom());
    TRomBuilder second = StandardRom();
    second.PutWildPointer(0, 0x5000);
    second.Put(0xD000, std::vector<uint8_t>(50, 0x33)); // where the old tables were
    TRomBuilder::TMapSpec bad;
    bad.Width = 0;
    second.PutMapHeader(6, 0x4000, bad);
    second.Save(f.RomFile);
    const std::vector<uint8_t> before = f.FileBytes();
    f.Script->NextOpenPath = f.RomFile;
    form.MenuItem("LoadRom1")->trigger();
    ASSERT_EQ(f.Script->Warnings.size(), 1);

    EXPECT_EQ(page.WildTableOffset(), 0);
    EXPECT_TRUE(page.NoWildPkmnLabel->isVisible());
    EXPECT_TRUE(AllEnabled(LandControls(), false));
    EXPECT_TRUE(AllEnabled(WaterControls(), false));
    EXPECT_EQ(page.LandLevelBox->count(), 0);
    EXPECT_EQ(page.LandOffset1->text(), "$00");
    EXPECT_EQ(page.LandPercent->text(), "%");
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), before);
}

} // namespace
