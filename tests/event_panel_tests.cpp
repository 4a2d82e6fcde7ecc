// The Events page's properties panel on its own: what it shows of each kind
// of event, and the event each control hands on with its new value.

#include "data/EventLists.h"
#include "ui/EventPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Warps and signs are filled in order of Y, then X, so {7, 5, 1, 32, 0} lies at X 5, Y 7 and leads
// to warp 1 of map 32. The expected values in the tests are worked out from these numbers, so a
// change here changes them too.
TMapObjects Events() {
    TMapObjects e;
    e.Warps = {{7, 5, 1, 32, 0}, {7, 17, 0, PreviousMapWarp, 0}};
    e.Signs = {{10, 7, 3, 0}};
    TMapObject person;
    person.Sprite = 2, person.X = 15, person.Y = 11, person.Movement = 0xFE, person.Range = 0x01;
    person = WithText(person, 1);
    // A copy of the person with another text and kind, so both objects share sprite 2 and the
    // place X 15, Y 11.
    TMapObject trainer = WithKind(WithText(person, 2), TObjectKind::Trainer);
    trainer.TrainerClass = 201, trainer.TrainerNumber = 2, trainer.Movement = 0xFF;
    // With movement 0xFF this byte is a direction, 0xD1 being up; with the person's 0xFE it is a
    // range, 0x01 being up and down.
    trainer.Range = 0xD1;
    e.Objects = {person, trainer};
    return e;
}

// Each handler only keeps the last event handed on; none writes it back to events. So a change is
// always made to the event as last shown, and an empty optional means that no change was reported.
struct Panel : ::testing::Test {
    std::optional<std::pair<int, TWarp>> warp;
    std::optional<std::pair<int, TSign>> sign;
    std::optional<std::pair<int, TMapObject>> object;
    TEventPanel panel{{
        .WarpChanged =
            [this](int i, const TWarp& w) {
                warp = {i, w};
            },
        .SignChanged =
            [this](int i, const TSign& s) {
                sign = {i, s};
            },
        .ObjectChanged =
            [this](int i, const TMapObject& o) {
                object = {i, o};
            },
        .WarpsOf =
            [](int map) {
                // Only map 32 has warps, again Y before X; every other map gives an empty list.
                return map == 32 ? std::vector<TWarp>{{6, 12, 1, 0, 0}, {2, 3, 0, 0, 0}}
                                 : std::vector<TWarp>{};
            },
        .SpritePicture =
            [](uint8_t s) { return s == 2 ? QImage(16, 16, QImage::Format_ARGB32) : QImage(); },
    }};
    TMapObjects events = Events();
    void SetUp() override { panel.resize(280, 480); }
    void Show(TEventKind kind, int index) { panel.ShowEvent(events, 12, 10, {{kind, index}}); }
    template <typename T> T* Field(const char* name) {
        // A missing control fails the test by name but doesn't end it, as an ASSERT can't be used
        // in a function that returns a value.
        T* field = panel.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(field) << name;
        return field;
    }
    QLabel* Label(QWidget* field) {
        auto* form = panel.findChild<QFormLayout*>();
        return qobject_cast<QLabel*>(form->labelForField(field));
    }
    // Reads the control's own hidden flag; isVisible would also be false for a control whose
    // window is off screen.
    bool Shown(const char* name) { return !Field<QWidget>(name)->isHidden(); }
    // Picks the entry of a choice holding value, as a click on it does.
    void Choose(const char* name, int value) {
        QComboBox* box = Field<QComboBox>(name);
        const int at = box->findData(value);
        // findData gives -1 for a value that isn't in the list. The ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_GE(at, 0) << name << " " << value;
        box->setCurrentIndex(at);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand.
        emit box->activated(at);
    }
    // A spin box signals only when its value really changes, so value must differ from the one
    // shown and lie within the box's range.
    void Enter(const char* name, int value) {
        QSpinBox* box = Field<QSpinBox>(name);
        box->setValue(value);
    }
};

TEST_F(Panel, ShowsTheFieldsOfEachKind) {
    // Every control is checked for every kind, so one left over from the event shown before is
    // noticed as well as one that is missing.
    const char* const all[] = {"EventX",     "EventY",       "WarpMap",        "WarpDestination",
                               "SignText",   "ObjectSprite", "ObjectMovement", "ObjectRange",
                               "ObjectText", "ObjectKind",   "TrainerClass",   "TrainerNumber",
                               "ObjectItem"};
    // Titles count warps from 0 but signs and objects from 1: object index 1 is "Object 2".
    const struct {
        TEventKind Kind;
        int Index;
        const char* Title;
        std::vector<const char*> Fields;
    } cases[] = {
        {TEventKind::Warp, 0, "Warp 0", {"EventX", "EventY", "WarpMap", "WarpDestination"}},
        {TEventKind::Sign, 0, "Sign 1", {"EventX", "EventY", "SignText"}},
        {TEventKind::Object,
         0,
         "Object 1",
         {"EventX", "EventY", "ObjectSprite", "ObjectMovement", "ObjectRange", "ObjectText",
          "ObjectKind"}},
        {TEventKind::Object,
         1,
         "Object 2",
         {"EventX", "EventY", "ObjectSprite", "ObjectMovement", "ObjectRange", "ObjectText",
          "ObjectKind", "TrainerClass", "TrainerNumber"}},
    };
    panel.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        Show(c.Kind, c.Index);
        EXPECT_EQ(Field<QLabel>("EventTitle")->text(), c.Title);
        for (const char* name : all)
            EXPECT_EQ(Shown(name), std::find_if(c.Fields.begin(), c.Fields.end(),
                                                [&](const char* f) {
                                                    // The QByteArray compares the characters; two plain
                                                    // pointers would compare addresses.
                                                    return QByteArray(f) == name;
                                                }) != c.Fields.end())
                << name;
    }
    panel.ShowEvent(events, 12, 10, std::nullopt);
    EXPECT_EQ(Field<QLabel>("EventTitle")->text(), "No event selected");
    EXPECT_FALSE(Shown("EventX"));
}

TEST_F(Panel, AWarpShowsItsDestinationByNameAndItsWarps) {
    Show(TEventKind::Warp, 0);
    QComboBox* map = Field<QComboBox>("WarpMap");
    EXPECT_EQ(map->currentData().toInt(), 32);
    EXPECT_TRUE(map->currentText().endsWith("Route 21")) << map->currentText().toStdString();
    QComboBox* warps = Field<QComboBox>("WarpDestination");
    ASSERT_EQ(warps->count(), 2);
    EXPECT_EQ(warps->itemText(1), "Warp 1 (X: 3, Y: 2)");
    EXPECT_EQ(warps->currentIndex(), 1);
    Show(TEventKind::Warp, 1); // to the map the player came from: its warps by number
    EXPECT_EQ(map->currentData().toInt(), 255);
    // WarpsOf has nothing for map 255, yet every possible warp number is offered, since the real
    // destination isn't known.
    EXPECT_EQ(warps->count(), MaxWarps);
}

TEST_F(Panel, EachChangeHandsOnTheEventWithItsValue) {
    Show(TEventKind::Warp, 0);
    Enter("EventX", 6);
    ASSERT_TRUE(warp);
    EXPECT_EQ(warp->first, 0);
    // A warp's record is Y, X, destination warp, destination map: only the second byte went from 5
    // to 6.
    EXPECT_EQ(WarpRecord(warp->second), (std::array<uint8_t, 4>{7, 6, 1, 32}));
    Choose("WarpDestination", 0);
    EXPECT_EQ(warp->second.DestWarp, 0);
    EXPECT_EQ(warp->second.X, 5); // the value changed alone, on the event as shown
    Choose("WarpMap", 12);        // Route 1 has no warps: warp 0 of it
    EXPECT_EQ(WarpRecord(warp->second), (std::array<uint8_t, 4>{7, 5, 0, 12}));

    Show(TEventKind::Sign, 0);
    Enter("SignText", 5);
    ASSERT_TRUE(sign);
    EXPECT_EQ(SignRecord(sign->second), (std::array<uint8_t, 3>{10, 7, 5}));

    // A record holds sprite, Y + 4, X + 4, movement, range and text, so X 15, Y 11 gives 15, 19. A
    // trainer adds 0x40 to the text and two bytes, class and number; an item adds 0x80 and one
    // byte. Turning the trainer into a person drops the flag and both bytes. Movement 0xFF also
    // replaces range 0x01, which is no direction, with 0xD0.
    const struct {
        int Index;
        const char* Field;
        int Value;
        std::vector<uint8_t> Record;
    } objects[] = {
        {0, "ObjectSprite", 5, {5, 15, 19, 0xFE, 0x01, 1}},
        {0, "ObjectMovement", 0xFF, {2, 15, 19, 0xFF, 0xD0, 1}}, // now facing down
        {0, "ObjectRange", 0x02, {2, 15, 19, 0xFE, 0x02, 1}},
        {0, "ObjectText", 2, {2, 15, 19, 0xFE, 0x01, 2}},
        {0, "ObjectKind", int(TObjectKind::Item), {2, 15, 19, 0xFE, 0x01, 0x81, 0}},
        {1, "ObjectKind", int(TObjectKind::Person), {2, 15, 19, 0xFF, 0xD1, 2}},
        {1, "TrainerClass", 7, {2, 15, 19, 0xFF, 0xD1, 0x42, 7, 2}},
        {1, "EventY", 0, {2, 4, 19, 0xFF, 0xD1, 0x42, 201, 2}},
    };
    for (const auto& c : objects) {
        SCOPED_TRACE(c.Field);
        // Emptied so that the event from the row before can't pass for this one's.
        object.reset();
        Show(TEventKind::Object, c.Index);
        // Asks findChild directly, as Field would count a control that isn't a combo box as a
        // failure.
        if (panel.findChild<QComboBox*>(QLatin1String(c.Field)))
            Choose(c.Field, c.Value);
        else
            Enter(c.Field, c.Value);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->first, c.Index);
        EXPECT_EQ(ObjectRecord(object->second), c.Record);
    }
}

TEST_F(Panel, ATypedMapNameIsFoundAsTheFindBoxFindsIt) {
    Show(TEventKind::Warp, 0);
    QLineEdit* typed = Field<QComboBox>("WarpMap")->lineEdit();
    typed->setText("route 22");
    // setText doesn't send editingFinished, so the end of typing is signalled by hand.
    emit typed->editingFinished();
    ASSERT_TRUE(warp);
    EXPECT_EQ(warp->second.DestMap, 33);
    warp.reset();
    Show(TEventKind::Warp, 0); // as the page shows the events after every change
    typed->setText("no such place");
    emit typed->editingFinished();
    EXPECT_FALSE(warp);
    // The text goes back to map 32, not 33, because the earlier change was never written to
    // events.
    EXPECT_TRUE(typed->text().endsWith("Route 21"));
}

TEST_F(Panel, ADirectionOrARangeAsTheMovementSays) {
    Show(TEventKind::Object, 1);
    EXPECT_EQ(Label(Field<QWidget>("ObjectRange"))->text(), "Di&rection:");
    EXPECT_EQ(Field<QComboBox>("ObjectRange")->currentText(), "up ($D1)");
    Show(TEventKind::Object, 0);
    EXPECT_EQ(Label(Field<QWidget>("ObjectRange"))->text(), "&Range:");
    EXPECT_EQ(Field<QComboBox>("ObjectRange")->currentText(), "up and down ($01)");
    // Values without a name must still be shown, as their hex number, rather than as some other
    // entry.
    events.Objects[0].Movement = 0x12, events.Objects[0].Range = 0x34;
    Show(TEventKind::Object, 0);
    EXPECT_EQ(Field<QComboBox>("ObjectMovement")->currentText(), "$12");
    EXPECT_EQ(Field<QComboBox>("ObjectRange")->currentText(), "$34");
    // Filling the controls must not call ObjectChanged, or merely selecting an event would edit
    // it.
    EXPECT_FALSE(object); // showing is no change
}

} // namespace
