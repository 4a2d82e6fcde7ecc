// The editing tools on a map's block array: flood fill, replace-all, copy,
// paste and fill of rectangles, the change lists that undo them, and the
// clipboard text of a rectangle.

#include "data/MapEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A small map drawn as rows of hex digits, one block a cell.
struct TMap {
    int W = 0, H = 0;
    std::vector<uint8_t> Blocks;
};

TMap Drawn(const std::vector<std::string>& rows) {
    TMap map;
    map.H = int(rows.size());
    map.W = int(rows.front().size());
    for (const std::string& row : rows)
        for (char c : row)
            map.Blocks.push_back(uint8_t(std::stoi(std::string(1, c), nullptr, 16)));
    return map;
}

// The blocks as rows of hex digits (blocks above 15 as '*'), for messages.
std::string Picture(const std::vector<uint8_t>& blocks, int W) {
    std::string text;
    for (size_t i = 0; i < blocks.size(); ++i) {
        text += blocks[i] < 16 ? "0123456789ABCDEF"[blocks[i]] : '*';
        if ((i + 1) % size_t(W) == 0)
            text += '\n';
    }
    return text;
}

// changes lists exactly the cells that differ between before and after, each
// once, with the block it held and the block it holds.
void ExpectChangesBetween(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                          TBlockChanges changes) {
    std::sort(changes.begin(), changes.end(),
              [](const TBlockChange& a, const TBlockChange& b) { return a.Index < b.Index; });
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    ASSERT_EQ(changes.size(), differing);
    for (size_t k = 0; k < changes.size(); ++k) {
        const TBlockChange& c = changes[k];
        ASSERT_LT(c.Index, before.size());
        ASSERT_TRUE(k == 0 || c.Index != changes[k - 1].Index) << c.Index << " listed twice";
        ASSERT_NE(c.Old, c.New) << c.Index << " listed, but not changed";
        EXPECT_EQ(c.Old, before[c.Index]) << c.Index;
        EXPECT_EQ(c.New, after[c.Index]) << c.Index;
    }
}

// An edit's whole contract on a small map: the blocks it leaves, the list of
// what it changed, and that undo gives the map back and redo the edit again.
struct TEditCase {
    const char* Name;
    std::vector<std::string> Before;
    std::function<TBlockChanges(TMap&)> Edit;
    std::vector<std::string> After;
};

void Check(const TEditCase& c) {
    SCOPED_TRACE(c.Name);
    TMap map = Drawn(c.Before);
    const std::vector<uint8_t> before = map.Blocks;
    const TMap expected = Drawn(c.After);
    const TBlockChanges changes = c.Edit(map);
    ASSERT_EQ(Picture(map.Blocks, map.W), Picture(expected.Blocks, map.W));
    ExpectChangesBetween(before, map.Blocks, changes);
    ApplyChanges(map.Blocks, changes, false);
    EXPECT_EQ(Picture(map.Blocks, map.W), Picture(before, map.W)) << "undone";
    ApplyChanges(map.Blocks, changes, true);
    EXPECT_EQ(Picture(map.Blocks, map.W), Picture(expected.Blocks, map.W)) << "redone";
}

auto Fill(int x, int y, uint8_t block) {
    return [=](TMap& m) { return FloodFill(m.Blocks, m.W, m.H, x, y, block); };
}

TEST(FloodFill, FillsTheConnectedRegionOnly) {
    const TEditCase cases[] = {
        {"bounded by other blocks, not across a corner",
         {"11110", //
          "10010", "10110", "11011"},
         Fill(2, 1, 7),
         {"11110", //
          "17710", "17110", "11011"}},
        // Cell index + 1 at a row's last cell is the next row's first: a fill
        // that steps by index alone runs on into it.
        {"up to the right edge, not on to the next row",
         {"1100", //
          "0110", "0010"},
         Fill(3, 0, 5),
         {"1155", //
          "0115", "0015"}},
        {"up to the left edge, not back to the row before",
         {"1100", //
          "0110", "0010"},
         Fill(0, 1, 6),
         {"1100", //
          "6110", "6610"}},
        // Begun at the corridor's far end: every turn needs the row above.
        {"a winding corridor to its end",
         {"000000", //
          "111110", "000000", "011111", "000020"},
         Fill(3, 4, 9),
         {"999999", //
          "111119", "999999", "911111", "999920"}},
        {"the whole map of one block",
         {"333", //
          "333"},
         Fill(2, 1, 0),
         {"000", //
          "000"}},
        {"with the block already there: nothing",
         {"0110", //
          "0010"},
         Fill(1, 0, 1),
         {"0110", //
          "0010"}},
    };
    for (const TEditCase& c : cases)
        Check(c);
}

TEST(FloodFill, OutsideTheMapOrOnAnInconsistentArrayChangesNothing) {
    const TMap map = Drawn({"012", "345"});
    const struct {
        int W, H, x, y;
        size_t size;
    } cases[] = {
        {3, 2, -1, 0, 6}, {3, 2, 3, 0, 6}, {3, 2, 0, 2, 6},   {3, 2, 0, -1, 6},
        {3, 3, 0, 0, 6},  {0, 2, 0, 0, 6}, {256, 1, 0, 0, 6}, {3, 2, 0, 0, 5},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> blocks = map.Blocks;
        blocks.resize(c.size);
        const std::vector<uint8_t> before = blocks;
        EXPECT_TRUE(FloodFill(blocks, c.W, c.H, c.x, c.y, 9).empty())
            << c.W << "x" << c.H << " at " << c.x << "," << c.y;
        EXPECT_EQ(blocks, before);
    }
}

// The largest map: indexes up to 65024, and a corridor 255 cells wide winding
// through all 255 rows (no recursion survives that, and a scanline fill must
// turn at every row).
TEST(FloodFill, AWindingCorridorThroughTheLargestMap) {
    const int W = MaxMapSide, H = MaxMapSide;
    std::vector<uint8_t> blocks(size_t(W) * H, 0);
    for (int y = 1; y < H; y += 2) {
        std::fill_n(blocks.begin() + y * W, W, uint8_t(1));
        blocks[size_t(y * W + (y % 4 == 1 ? W - 1 : 0))] = 0; // the gap, at alternate ends
    }
    const std::vector<uint8_t> before = blocks;
    const auto corridor = std::count(blocks.begin(), blocks.end(), uint8_t(0));
    const TBlockChanges changes = FloodFill(blocks, W, H, W - 1, H - 1, 2);
    EXPECT_EQ(changes.size(), size_t(corridor));
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), uint8_t(0)), 0);
    ExpectChangesBetween(before, blocks, changes);
    ApplyChanges(blocks, changes, false);
    EXPECT_EQ(blocks, before);
}

// Maps of every width up to 40, of three blocks in patches, so that runs of
// a block start and end at every place within the eight cells the tools look
// at together.
std::vector<TMap> PatchyMaps() {
    std::vector<TMap> maps;
    uint32_t state = 2024;
    const auto next = [&](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    for (int W = 1; W <= 40; ++W)
        for (int H : {1, 3, 17}) {
            TMap map{W, H, std::vector<uint8_t>(size_t(W) * H)};
            uint8_t block = 0;
            for (uint8_t& b : map.Blocks) {
                if (next(4) == 0)
                    block = uint8_t(next(3));
                b = block;
            }
            maps.push_back(std::move(map));
        }
    return maps;
}

// The cells a fill from (x, y) must change: those 4-connected to it through
// cells of its block, found the plain way.
std::vector<bool> RegionOf(const TMap& map, int x, int y) {
    std::vector<bool> in(map.Blocks.size());
    const uint8_t old = map.Blocks[size_t(y * map.W + x)];
    std::vector<std::pair<int, int>> todo{{x, y}};
    in[size_t(y * map.W + x)] = true;
    while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        for (const auto& [nx, ny] :
             {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
            const size_t i = size_t(ny * map.W + nx);
            if (nx >= 0 && ny >= 0 && nx < map.W && ny < map.H && !in[i] && map.Blocks[i] == old) {
                in[i] = true;
                todo.push_back({nx, ny});
            }
        }
    }
    return in;
}

TEST(FloodFill, EveryRegionOfPatchyMaps) {
    for (const TMap& map : PatchyMaps())
        for (const auto& [x, y] :
             {std::pair{0, 0}, {map.W / 2, map.H / 2}, {map.W - 1, map.H - 1}}) {
            std::vector<uint8_t> blocks = map.Blocks;
            const std::vector<bool> region = RegionOf(map, x, y);
            const TBlockChanges changes = FloodFill(blocks, map.W, map.H, x, y, 7);
            std::vector<uint8_t> expected = map.Blocks;
            for (size_t i = 0; i < expected.size(); ++i)
                if (region[i])
                    expected[i] = 7;
            ASSERT_EQ(Picture(blocks, map.W), Picture(expected, map.W))
                << map.W << "x" << map.H << " from " << x << "," << y << "\n"
                << Picture(map.Blocks, map.W);
            ExpectChangesBetween(map.Blocks, blocks, changes);
        }
}

TEST(ReplaceAll, EveryCellOfTheBlockAndNoOther) {
    const auto replace = [](uint8_t from, uint8_t to) {
        return [=](TMap& m) { return ReplaceAll(m.Blocks, from, to); };
    };
    const TEditCase cases[] = {
        {"scattered cells", {"121", "213", "111"}, replace(1, 3), {"323", "233", "333"}},
        {"a block the map lacks", {"121", "213"}, replace(4, 3), {"121", "213"}},
        {"a block into itself", {"121", "213"}, replace(1, 1), {"121", "213"}},
    };
    for (const TEditCase& c : cases)
        Check(c);
    for (const TMap& map : PatchyMaps()) {
        std::vector<uint8_t> blocks = map.Blocks, expected = map.Blocks;
        std::replace(expected.begin(), expected.end(), uint8_t(1), uint8_t(9));
        ExpectChangesBetween(map.Blocks, expected, ReplaceAll(blocks, 1, 9));
        ASSERT_EQ(Picture(blocks, map.W), Picture(expected, map.W)) << map.W << "x" << map.H;
    }
}

TEST(Rectangles, FillIsClippedToTheMap) {
    const auto fill = [](QRect r, uint8_t block) {
        return [=](TMap& m) { return FillRect(m.Blocks, m.W, m.H, r, block); };
    };
    const TEditCase cases[] = {
        {"inside", {"0123", "4567", "89AB"}, fill(QRect(1, 1, 2, 2), 0), {"0123", "4007", "800B"}},
        {"over the top-left corner",
         {"0123", "4567", "89AB"},
         fill(QRect(-1, -3, 3, 5), 5),
         {"5523", "5567", "89AB"}},
        {"over the bottom-right corner",
         {"0123", "4567", "89AB"},
         fill(QRect(3, 2, 9, 9), 0),
         {"0123", "4567", "89A0"}},
        {"cells already the block are not changes",
         {"0120", "4567", "0000"},
         fill(QRect(0, 2, 4, 1), 0),
         {"0120", "4567", "0000"}},
        {"outside", {"0123", "4567"}, fill(QRect(4, 0, 2, 2), 0), {"0123", "4567"}},
        {"empty", {"0123", "4567"}, fill(QRect(1, 1, 0, 1), 0), {"0123", "4567"}},
    };
    for (const TEditCase& c : cases)
        Check(c);
}

TEST(Rectangles, CopyTakesThePartOnTheMap) {
    const TMap map = Drawn({"0123", "4567", "89AB"});
    const struct {
        QRect cells;
        std::vector<std::string> copied; // empty: nothing
    } cases[] = {
        {QRect(1, 0, 2, 3), {"12", "56", "9A"}},
        {QRect(-1, -1, 3, 3), {"01", "45"}},
        {QRect(2, 1, 5, 5), {"67", "AB"}},
        {QRect(0, 0, 4, 3), {"0123", "4567", "89AB"}},
        {QRect(4, 0, 1, 1), {}},
        {QRect(0, -2, 4, 2), {}},
        {QRect(1, 1, -2, 1), {}},
        {QRect(), {}},
    };
    for (const auto& c : cases) {
        const TBlockRect rect = CopyRect(map.Blocks, map.W, map.H, c.cells);
        if (c.copied.empty()) {
            EXPECT_TRUE(rect.IsEmpty()) << c.cells.x() << "," << c.cells.y();
            EXPECT_TRUE(rect.Blocks.empty());
            continue;
        }
        const TMap expected = Drawn(c.copied);
        EXPECT_EQ(rect.Width, expected.W);
        EXPECT_EQ(rect.Height, expected.H);
        EXPECT_EQ(rect.Blocks, expected.Blocks) << c.cells.x() << "," << c.cells.y();
    }
}

TEST(Rectangles, PasteIsClippedAtEveryEdge) {
    TBlockRect rect{2, 2, {1, 2, 3, 0}}; // rows "12" and "30"
    const auto paste = [&](QPoint at) {
        return [=](TMap& m) { return PasteRect(m.Blocks, m.W, m.H, rect, at); };
    };
    const std::vector<std::string> blank = {"0000", "0000", "0000"};
    const TEditCase cases[] = {
        {"inside", blank, paste({1, 0}), {"0120", "0300", "0000"}},
        {"over the left edge", blank, paste({-1, 1}), {"0000", "2000", "0000"}},
        {"over the top edge", blank, paste({1, -1}), {"0300", "0000", "0000"}},
        {"over the right edge", blank, paste({3, 1}), {"0000", "0001", "0003"}},
        {"over the bottom edge", blank, paste({1, 2}), {"0000", "0000", "0120"}},
        {"over the bottom-right corner", blank, paste({3, 2}), {"0000", "0000", "0001"}},
        // Only the rectangle's last cell, a 0, falls on the map.
        {"over the top-left corner", blank, paste({-1, -1}), {"0000", "0000", "0000"}},
        {"beyond the right edge", blank, paste({4, 0}), blank},
        {"beyond the left edge", blank, paste({-2, 0}), blank},
        {"above the map", blank, paste({0, -2}), blank},
        {"far off", blank, paste({-2147483647, 2147483647}), blank},
    };
    for (const TEditCase& c : cases)
        Check(c);

    // A rectangle whose blocks do not fill it pastes nothing.
    TMap map = Drawn(blank);
    rect.Blocks.pop_back();
    EXPECT_TRUE(PasteRect(map.Blocks, map.W, map.H, rect, {0, 0}).empty());
    EXPECT_EQ(map.Blocks, Drawn(blank).Blocks);
}

// Rectangles of every width up to 40 pasted over patchy maps, where some of
// their cells already hold the block pasted and some do not.
TEST(Rectangles, PastesOfEveryWidthOverPatchyMaps) {
    const std::vector<TMap> maps = PatchyMaps();
    const TMap& target = maps.back(); // 40 x 17
    for (const TMap& source : maps)
        for (const QPoint at : {QPoint(0, 0), QPoint(3, 2), QPoint(-5, -1), QPoint(30, 10)}) {
            const TBlockRect rect{source.W, source.H, source.Blocks};
            std::vector<uint8_t> blocks = target.Blocks, expected = target.Blocks;
            for (int y = 0; y < target.H; ++y)
                for (int x = 0; x < target.W; ++x)
                    if (QRect(at, QSize(rect.Width, rect.Height)).contains(x, y))
                        expected[size_t(y * target.W + x)] =
                            rect.Blocks[size_t((y - at.y()) * rect.Width + (x - at.x()))];
            const TBlockChanges changes = PasteRect(blocks, target.W, target.H, rect, at);
            ASSERT_EQ(Picture(blocks, target.W), Picture(expected, target.W))
                << source.W << "x" << source.H << " at " << at.x() << "," << at.y();
            ExpectChangesBetween(target.Blocks, blocks, changes);
        }
}

TEST(Rectangles, CopyPastedBackInPlaceChangesNothing) {
    TMap map = Drawn({"0123", "4567", "89AB"});
    const TBlockRect rect = CopyRect(map.Blocks, map.W, map.H, QRect(1, 1, 3, 2));
    EXPECT_TRUE(PasteRect(map.Blocks, map.W, map.H, rect, {1, 1}).empty());
    const TBlockChanges moved = PasteRect(map.Blocks, map.W, map.H, rect, {0, 0});
    EXPECT_EQ(Picture(map.Blocks, map.W), "5673\n9AB7\n89AB\n");
    EXPECT_EQ(moved.size(), 6u);
}

// Several edits' lists undone as one (a stroke, a cut and its paste): the
// cells they share go back to what they held before the first.
TEST(ChangeLists, ListsOfSuccessiveEditsUndoneTogether) {
    TMap map = Drawn({"0011", "0011", "2222"});
    const std::vector<uint8_t> before = map.Blocks;
    TBlockChanges all = FillRect(map.Blocks, map.W, map.H, QRect(1, 0, 2, 2), 3);
    const TBlockChanges fill = FloodFill(map.Blocks, map.W, map.H, 1, 1, 4);
    all.insert(all.end(), fill.begin(), fill.end());
    const TBlockChanges replace = ReplaceAll(map.Blocks, 4, 5);
    all.insert(all.end(), replace.begin(), replace.end());
    const std::vector<uint8_t> after = map.Blocks;
    ASSERT_EQ(Picture(after, map.W), "0551\n0551\n2222\n");
    ApplyChanges(map.Blocks, all, false);
    EXPECT_EQ(Picture(map.Blocks, map.W), Picture(before, map.W));
    ApplyChanges(map.Blocks, all, true);
    EXPECT_EQ(Picture(map.Blocks, map.W), Picture(after, map.W));

    // A list made on a larger map writes nothing outside a smaller one.
    std::vector<uint8_t> small(3, 7);
    ApplyChanges(small, {{2, 7, 1}, {3, 7, 1}, {60000, 7, 1}}, true);
    EXPECT_EQ(small, (std::vector<uint8_t>{7, 7, 1}));
    ApplyChanges(small, {{5, 1, 7}}, false);
    EXPECT_EQ(small, (std::vector<uint8_t>{7, 7, 1}));
}

// ---- The clipboard text ---------------------------------------------------

TEST(ClipboardText, WidthHeightAndHexRows) {
    EXPECT_EQ(BlockRectText({3, 2, {0x0A, 0x0B, 0x0C, 0x1A, 0x1B, 0x1C}}),
              QStringLiteral("3 2\n0A 0B 0C\n1A 1B 1C\n"));
    EXPECT_EQ(BlockRectText({1, 1, {0xFF}}), QStringLiteral("1 1\nFF\n"));
    // Nothing to say for a rectangle that is empty, too big or not filled.
    const TBlockRect none[] = {
        {},
        {0, 3, {}},
        {2, 1, {1}},
        {256, 1, std::vector<uint8_t>(256)},
        {1, 256, std::vector<uint8_t>(256)},
    };
    for (const TBlockRect& rect : none)
        EXPECT_TRUE(BlockRectText(rect).isEmpty()) << rect.Width << "x" << rect.Height;
}

TEST(ClipboardText, RoundTrip) {
    std::vector<uint8_t> every(size_t(MaxMapSide) * MaxMapSide);
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = uint8_t(i * 7 + i / 255);
    const TBlockRect rects[] = {
        {1, 1, {0x00}},
        {3, 2, {0x0A, 0x0B, 0x0C, 0x1A, 0x1B, 0x1C}},
        {MaxMapSide, 1, std::vector<uint8_t>(every.begin(), every.begin() + MaxMapSide)},
        {1, MaxMapSide, std::vector<uint8_t>(every.begin(), every.begin() + MaxMapSide)},
        {MaxMapSide, MaxMapSide, every},
    };
    for (const TBlockRect& rect : rects) {
        const std::optional<TBlockRect> back = ParseBlockRectText(BlockRectText(rect));
        ASSERT_TRUE(back) << rect.Width << "x" << rect.Height;
        EXPECT_TRUE(*back == rect) << rect.Width << "x" << rect.Height;
    }
}

// What other programs make of a copied text: Windows line ends, the last line
// break lost, lower-case digits.
TEST(ClipboardText, AcceptsTheSameTextAsOtherProgramsKeepIt) {
    const TBlockRect expected{2, 2, {0x0A, 0xFF, 0x00, 0xB1}};
    const char* texts[] = {
        "2 2\n0A FF\n00 B1\n",   "2 2\r\n0A FF\r\n00 B1\r\n", "2 2\n0A FF\n00 B1",
        "2 2\r\n0a ff\r\n00 b1", "002 02\n0A FF\n00 B1\n",
    };
    for (const char* text : texts) {
        const std::optional<TBlockRect> rect = ParseBlockRectText(QString::fromUtf8(text));
        ASSERT_TRUE(rect) << text;
        EXPECT_TRUE(*rect == expected) << text;
    }
}

TEST(ClipboardText, RefusesAnythingMalformed) {
    const char* texts[] = {
        "",
        "\n",
        "1 1",                             // no rows
        "1 1\n",                           // the row missing
        "0 1\n\n",                         // no width
        "1 0\n",                           // no height
        "256 1\n00\n",                     // wider than a map
        "1 256\n00\n",                     // taller
        "0001 1\n00\n",                    // more than three digits
        "+1 1\n00\n",                      // a sign
        "-1 1\n00\n",                      //
        "1,1\n00\n",                       // another separator
        "1  1\n00\n",                      // two spaces
        "1 1 \n00\n",                      // a space at the line's end
        " 1 1\n00\n",                      // a space before
        "1 1\n0\n",                        // one digit
        "1 1\n000\n",                      // three digits
        "1 1\n0G\n",                       // not hex
        "1 1\n0x\n",                       //
        "1 1\n 00\n",                      // a space before the block
        "1 1\n00 \n",                      // after it
        "2 1\n00 01 02\n",                 // too many blocks
        "2 1\n00  01\n",                   // two spaces between
        "2 1\n0001\n",                     // none
        "2 1\n00\t01\n",                   // a tab
        "2 1\n00\n",                       // too few blocks
        "1 2\n00\n",                       // too few rows
        "1 1\n00\n00\n",                   // too many
        "1 1\n00\n\n",                     // an empty line after
        "1 1\r00\r",                       // a lone carriage return
        "1 1\n00\r",                       //
        "1 1\n00\n\r\n",                   //
        "1 1\n\xD9\xA1\xD9\xA1\n",         // Arabic-Indic digits
        "\xEF\xBC\x91 1\n00\n",            // a full-width digit
        "1 1\n\xEF\xBC\xA1\xEF\xBC\xA1\n", // full-width letters
    };
    for (const char* text : texts)
        EXPECT_FALSE(ParseBlockRectText(QString::fromUtf8(text))) << '"' << text << '"';
    // A zero inside the text, where a C string would end.
    EXPECT_FALSE(ParseBlockRectText(QString::fromLatin1("1 1\n0\0000\n", 8)));
    EXPECT_TRUE(ParseBlockRectText(QString::fromLatin1("1 1\n00\n", 7)));
}

} // namespace
