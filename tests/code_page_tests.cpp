// The beta's test of a path against the code page of the user's locale.

#include "fixtures/LocaleScope.h"
#include "ui/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Each row is a path, a codeset name and whether the path can be written in that codeset. Rows
// come in pairs that differ in one thing: é fits ISO-8859-1 but not ASCII, the euro sign fits
// CP1252 but not ISO-8859-1. Under an unknown codeset name even a plain ASCII path does not fit.
TEST(CodePage, FitsCodePageByCodeset) {
    const struct {
        QString text;
        const char* codeset;
        bool fits;
    } cases[] = {
        {"/roms/red.gb", "ANSI_X3.4-1968", true},
        {"/roms/Pok\u00e9mon.gb", "ANSI_X3.4-1968", false},
        {"/roms/Pok\u00e9mon.gb", "ISO-8859-1", true},
        {"/roms/\u0141\u00f3d\u017a.gb", "ISO-8859-1", false},
        {"/roms/\u30dd\u30b1\u30e2\u30f3.gb", "ISO-8859-1", false},
        {"/roms/\u30dd\u30b1\u30e2\u30f3.gb", "UTF-8", true},
        {"/roms/\u20ac.gb", "ISO-8859-1", false},
        {"/roms/\u20ac.gb", "CP1252", true},
        {"", "ANSI_X3.4-1968", true},
        {"/roms/red.gb", "NO-SUCH-CODESET", false},
        {QString(QChar(0xD800)), "UTF-8", false}, // a lone surrogate has no encoding
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsCodePage(c.text, c.codeset), c.fits)
            << c.text.toStdString() << " in " << c.codeset;
}

TEST(CodePage, SystemCodesetFollowsTheEnvironment) {
    {
        // The inner block ends this scope before the next one is made, so the two locales never
        // overlap.
        TLocaleScope scope("C");
        EXPECT_EQ(SystemCodeset(), "ANSI_X3.4-1968");
        EXPECT_FALSE(FitsSystemCodePage("Pok\u00e9mon.gb"));
    }
    TLocaleScope scope("C.UTF-8");
    EXPECT_EQ(SystemCodeset(), "UTF-8");
    EXPECT_TRUE(FitsSystemCodePage("Pok\u00e9mon.gb"));
}

} // namespace
