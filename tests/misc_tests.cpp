// The diagnostic line of a map load.

#include "ui/Misc.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each expected line is the tag in brackets, the time in brackets, a space, then the text. The 5
// March 2007 case pins the zero padding: 9:04:05 and 7 ms must come out as 09:04:05 007.
TEST(DebugLog, LineFormat) {
    const struct {
        QDateTime time;
        const char* tag;
        const char* text;
        const char* line;
    } cases[] = {
        {QDateTime(QDate(2024, 12, 20), QTime(11, 12, 13, 456)), "LoadMap", "6",
         "[LoadMap][20.12.24 11:12:13 456] 6"},
        {QDateTime(QDate(2007, 3, 5), QTime(9, 4, 5, 7)), "LoadMap", "31",
         "[LoadMap][05.03.07 09:04:05 007] 31"},
        {QDateTime(QDate(1999, 11, 30), QTime(23, 59, 59, 999)), "t", "a b",
         "[t][30.11.99 23:59:59 999] a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DebugLine(c.tag, c.time, c.text), c.line);

    QStringList lines;
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    DebugLog("LoadMap", "6", [&](const QString& line) { lines << line; });
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    // Stops the test here if the callback ran no times or twice, since lines[0] is read below.
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression pattern(
        R"(^\[LoadMap\]\[(\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d \d\d\d)\] 6$)");
    const auto match = pattern.match(lines[0]);
    ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
    QDateTime stamp = QDateTime::fromString(match.captured(1), "dd.MM.yy HH:mm:ss zzz");
    // The text holds a two-digit year, which Qt reads as 19yy. A stamp of 2024 parses as 1924, and
    // (2024 - 1924) / 100 = 1 adds one century.
    stamp = stamp.addYears(100 * ((before.date().year() - stamp.date().year()) / 100));
    EXPECT_GE(stamp, before.addMSecs(-1));
    EXPECT_LE(stamp, after);

    DebugLog("LoadMap", "6", nullptr); // no output channel: nothing happens
}

} // namespace
