/*
 * Checks two lookups from number to text, map names and species names, with sample entries,
 * hand-written sets of the unused numbers, and numbers outside the table, which must give an empty
 * string. The form's map list is compared with the same map lookup item by item, so a list index
 * can stand for a map number. The species order by name is checked through the species texts,
 * whose three-character number prefix has to be cut off before names are compared.
 */
#include "testkit/FormFixture.h"
#include "ui/MapNames.h"
#include "ui/PokemonNames.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

const QString BadMap = QStringLiteral("** Bad Map **");

// Maps 55 and 57 share one name, so a name alone doesn't identify a map.
TEST(MapNames, EntriesByMapNumber) {
    const struct {
        int map;
        const char16_t* name;
    } cases[] = {
        {0, u"Pallet Town"},
        {8, u"Cinnibar Island"},
        {10, u"Saffron City"},
        {12, u"Route 1"},
        {36, u"Route 25"},
        {41, u"Viridian Pok\u00e9mon Center"},
        {46, u"Digletts Cave (Route 2)"},
        {55, u"Pewter City House"},
        {57, u"Pewter City House"},
        {75, u"Underground Tunnel Entrance (Route 6) (Copy)"},
        {90, u"Vermilion Pok\u00e9mon Fan Club"},
        {104, u"S.S. Anne (10)"},
        {108, u"Victory Road (1)"},
        {113, u"Elite Four Lance"},
        {126, u"Celadon Mart (6)"},
        {136, u"Celadon Mart (5)"},
        {175, u"Copycat's House F1 "}, // with its trailing space
        {176, u"Copycat's House F2"},
        {203, u"Rocket Hideout (Elevator)"},
        {207, u"Silph Co (2)"},
        {226, u"Unknown Dungeon(2)"},
        {230, u"Cerulean House (3)"},
        {232, u"Rock Tunnel (2)"},
        {240, u"Trade Center"},
        {245, u"Elite Four Loreli"},
        {248, u"Surf House (Yellow)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapName(c.map), QString::fromUtf16(c.name)) << c.map;
    // "Viridian " fills positions 0 to 8 and "Pok" 9 to 11, which puts the accented letter at 12.
    // A separate combining accent would leave a plain e there and make the size 24.
    EXPECT_EQ(MapName(41).at(12), QChar(0x00E9)); // precomposed, not e + combining accent
    EXPECT_EQ(MapName(41).size(), 23);
}

TEST(MapNames, BadMapsAndTheEndsOfTheList) {
    const std::set<int> bad = {11,  105, 106, 107, 109, 110, 111, 112, 114, 115,
                               116, 117, 204, 205, 206, 231, 237, 238, 241, 242,
                               243, 244, 249, 250, 251, 252, 253, 254};
    // A number typed twice would collapse in the set, so the size guards the list itself.
    ASSERT_EQ(bad.size(), 28u);
    int pokemon = 0;
    for (int m = 0; m < MapNameCount; ++m) {
        const QString name = MapName(m);
        EXPECT_FALSE(name.isEmpty()) << m;
        // Compares two truths, so it fails both for a listed number with a real name and for an
        // unlisted one with the bad name.
        EXPECT_EQ(name == BadMap, bad.count(m) == 1) << m << " " << name.toStdString();
        pokemon += name.contains(QStringLiteral("Pok\u00e9mon"));
    }
    EXPECT_EQ(pokemon, 7);
    EXPECT_EQ(MapNameCount, 255);
    EXPECT_TRUE(MapName(255).isEmpty()); // a map number with no entry
    EXPECT_TRUE(MapName(-1).isEmpty());
}

// The list in the window: 255 entries in map-number order, chosen only.
TEST(MapNames, SelectionListCannotBeTypedInto) {
    TFormFixture f(Full());
    QComboBox& list = *f.Form->Controls().MapSelectCombo;
    ASSERT_EQ(list.count(), 255);
    for (int m = 0; m < 255; ++m)
        ASSERT_EQ(list.itemText(m), MapName(m)) << m;
    EXPECT_FALSE(list.isEditable());
    EXPECT_EQ(list.lineEdit(), nullptr);
    EXPECT_EQ(list.width(), 233);
    f.Open(StandardRom());
    // Index 175 is map 175, as the loop above showed; the trailing space must survive in the
    // list's text.
    list.setCurrentIndex(175);
    EXPECT_EQ(list.currentText(), "Copycat's House F1 ");
}

TEST(SpeciesNames, EntriesBySpeciesNumber) {
    const struct {
        int species;
        const char* name;
    } cases[] = {
        {0x00, "00 Missingno"},       {0x01, "01 Rydon"},     {0x1E, "1E Tangala"},
        {0x1F, "1F **Bad Pokemon**"}, {0x21, "21 Growlithe"}, {0x24, "24 Pidgey"},
        {0x40, "40 FarFetche'd"},     {0x2A, "2A Mr. Mime"},  {0x83, "83 Mewtwo"},
        {0x99, "99 Bulbasaur"},       {0xB4, "B4 Charizard"}, {0xB9, "B9 Oddish"},
        {0xBE, "BE Victreebell"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeciesName(c.species), QString::fromLatin1(c.name)) << c.species;
    // 191 is 0xBF, so the last entry is 0xBE and the loop below covers the byte values left over.
    EXPECT_EQ(SpeciesNameCount, 191);
    for (int s = 0xBF; s <= 0xFF; ++s)
        EXPECT_TRUE(SpeciesName(s).isEmpty()) << s;
    EXPECT_TRUE(SpeciesName(-1).isEmpty());
}

// Every text starts with its own number, so no entry is missing or doubled;
// the unused numbers are exactly the 39 "**Bad Pokemon**".
TEST(SpeciesNames, NumberPrefixesAndBadEntries) {
    const std::set<int> bad = {0x1F, 0x20, 0x32, 0x34, 0x38, 0x3D, 0x3E, 0x3F, 0x43, 0x44,
                               0x45, 0x4F, 0x50, 0x51, 0x56, 0x57, 0x5E, 0x5F, 0x73, 0x79,
                               0x7A, 0x7F, 0x86, 0x87, 0x89, 0x8C, 0x92, 0x9C, 0x9F, 0xA0,
                               0xA1, 0xA2, 0xAC, 0xAE, 0xAF, 0xB5, 0xB6, 0xB7, 0xB8};
    ASSERT_EQ(bad.size(), 39u);
    for (int s = 0; s < SpeciesNameCount; ++s) {
        const QString name = SpeciesName(s);
        // Two hex digits padded with zero, then a space: 31 gives "1f ", and toUpper makes it "1F
        // ".
        const QString prefix = QStringLiteral("%1 ").arg(s, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_TRUE(name.startsWith(prefix)) << s << " " << name.toStdString();
        // The prefix takes three characters, so a longer text means a name follows it.
        EXPECT_GT(name.size(), 3) << s;
        EXPECT_EQ(name.mid(3) == "**Bad Pokemon**", bad.count(s) == 1) << name.toStdString();
    }
}

TEST(SpeciesNames, EntriesAndGaps) {
    EXPECT_EQ(SpeciesName(0x00), "00 Missingno");
    EXPECT_EQ(SpeciesName(0x24), "24 Pidgey");
    EXPECT_EQ(SpeciesName(0x40), "40 FarFetche'd");
    EXPECT_EQ(SpeciesName(0x1F), "1F **Bad Pokemon**");
    EXPECT_EQ(SpeciesName(0xBE), "BE Victreebell");
    for (int s : {0xBF, 0xC5, 0xFF, -1})
        EXPECT_TRUE(SpeciesName(s).isEmpty()) << s;
    int bad = 0;
    for (int s = 0; s < SpeciesNameCount; ++s) {
        const QString name = SpeciesName(s);
        EXPECT_TRUE(name.startsWith(QString("%1 ").arg(s, 2, 16, QChar('0')).toUpper())) << s;
        // Counts the unused entries by their text alone, without the list of numbers used in the
        // test above.
        bad += name.endsWith(" **Bad Pokemon**");
    }
    EXPECT_EQ(bad, 39);
}

// Name order: every species once, the named ones by name whatever their
// case, then the unused numbers in the game's order.
TEST(SpeciesNames, NameOrder) {
    const std::vector<int> order = SpeciesInNameOrder();
    ASSERT_EQ(order.size(), size_t(SpeciesNameCount));
    // Putting the numbers in a set drops repeats, so equal sizes mean no species occurs twice.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), order.size());
    EXPECT_EQ(SpeciesName(order.front()), "94 Abra");
    const auto named = [](int s) { return !SpeciesName(s).endsWith("**Bad Pokemon**"); };
    // Splits the order at the first unused number; the checks below treat the two parts
    // separately.
    const auto firstUnused = std::find_if_not(order.begin(), order.end(), named);
    EXPECT_EQ(order.end() - firstUnused, 39);
    // Catches a named species that slipped in behind the first unused one.
    EXPECT_TRUE(std::none_of(firstUnused, order.end(), named));
    EXPECT_TRUE(std::is_sorted(firstUnused, order.end()));
    // Without mid(3) the hex prefix would decide, and "94 Abra" would come after "99 Bulbasaur"
    // only by number, not by name.
    EXPECT_TRUE(std::is_sorted(order.begin(), firstUnused, [](int a, int b) {
        return SpeciesName(a).mid(3).compare(SpeciesName(b).mid(3), Qt::CaseInsensitive) < 0;
    }));
}

} // namespace
