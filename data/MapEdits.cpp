#include "MapEdits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

// A map's array as the edits take it: W x H cells, sides as a header holds them.
bool IsMap(const std::vector<uint8_t>& blocks, int W, int H) {
    return W >= 1 && H >= 1 && W <= MaxMapSide && H <= MaxMapSide &&
           blocks.size() == size_t(W) * size_t(H);
}

// Columns x0 .. x1 - 1 and rows y0 .. y1 - 1 of the map: the part of a
// rectangle that falls on it. Computed in 64 bits: a rectangle may lie
// anywhere, however far off.
struct TSpan {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool IsEmpty() const { return X0 >= X1 || Y0 >= Y1; }
};

TSpan OnMap(int W, int H, long long left, long long top, long long width, long long height) {
    TSpan s;
    s.X0 = int(std::clamp<long long>(left, 0, W));
    s.Y0 = int(std::clamp<long long>(top, 0, H));
    s.X1 = int(std::clamp<long long>(left + std::max(width, 0LL), 0, W));
    s.Y1 = int(std::clamp<long long>(top + std::max(height, 0LL), 0, H));
    return s;
}

TSpan OnMap(int W, int H, const QRect& r) {
    return OnMap(W, H, r.left(), r.top(), r.width(), r.height());
}

// Eight cells at a time: a bit 7 in each byte of the word that holds block.
uint64_t Holding(uint64_t eight, uint8_t block) {
    const uint64_t same = ~(eight ^ (0x0101010101010101u * block)); // 0xFF where equal
    return ((same & 0x7F7F7F7F7F7F7F7Fu) + 0x0101010101010101u) & same & 0x8080808080808080u;
}

constexpr bool WordsInOrder = std::endian::native == std::endian::little; // cell i in byte i
constexpr uint64_t AllHolding = 0x8080808080808080u;

// The first cell of from .. last whose holding block is `holding`, else last + 1.
int Find(const uint8_t* cells, int from, int last, uint8_t block, bool holding) {
    int i = from;
    if constexpr (WordsInOrder)
        for (; i + 7 <= last; i += 8) {
            uint64_t eight;
            std::memcpy(&eight, cells + i, 8);
            const uint64_t found =
                holding ? Holding(eight, block) : ~Holding(eight, block) & AllHolding;
            if (found)
                return i + std::countr_zero(found) / 8;
        }
    while (i <= last && (cells[i] == block) != holding)
        ++i;
    return i;
}

// The last cell of first .. from that does not hold block, else first - 1.
int FindOtherBack(const uint8_t* cells, int from, int first, uint8_t block) {
    int i = from;
    if constexpr (WordsInOrder)
        for (; i - 7 >= first; i -= 8) {
            uint64_t eight;
            std::memcpy(&eight, cells + i - 7, 8);
            const uint64_t other = ~Holding(eight, block) & AllHolding;
            if (other)
                return i - 7 + (63 - std::countl_zero(other)) / 8;
        }
    while (i >= first && cells[i] == block)
        --i;
    return i;
}

// Writes a change as one 32-bit word: given field by field, the compiler
// stores them apart, which takes a third of an edit's time.
inline void Put(TBlockChange* at, int index, uint8_t old, uint8_t block) {
    if constexpr (WordsInOrder) { // Index in the first two bytes, then Old, then New
        const uint32_t word = uint32_t(index) | uint32_t(old) << 16 | uint32_t(block) << 24;
        std::memcpy(static_cast<void*>(at), &word, sizeof word);
    } else {
        *at = {uint16_t(index), old, block};
    }
}

} // namespace

TBlockChanges FloodFill(std::vector<uint8_t>& blocks, int W, int H, int x, int y,
                        uint8_t newBlock) {
    TBlockChanges changes;
    if (!IsMap(blocks, W, H) || x < 0 || y < 0 || x >= W || y >= H)
        return changes;
    uint8_t* cells = blocks.data();
    const uint8_t old = cells[y * W + x];
    if (old == newBlock)
        return changes;
    // A scanline fill: a seed's whole run along its row is filled at once,
    // and the rows above and below are searched under that run for runs of
    // their own. Filled cells no longer hold `old`, so the map itself tells
    // what is done; a seed reached twice is passed over. Every cell filled is
    // looked at a bounded number of times: linear in the cells changed.
    // The runs filled are listed as they go and the changes made of them at
    // the end: the list is allocated once, at its size, instead of growing
    // (and being copied and faulted in) step by step.
    struct TRun {
        int First, Count;
    };
    std::vector<TRun> runs;
    size_t filled = 0;
    std::vector<int> seeds{y * W + x};
    while (!seeds.empty()) {
        const int seed = seeds.back();
        seeds.pop_back();
        if (cells[seed] != old)
            continue;
        const int row = seed / W, rowStart = row * W, rowLast = rowStart + W - 1;
        const int left = FindOtherBack(cells, seed, rowStart, old) + 1;
        const int right = Find(cells, seed, rowLast, old, false) - 1;
        const int count = right - left + 1;
        std::memset(cells + left, newBlock, size_t(count));
        runs.push_back({left, count});
        filled += size_t(count);
        for (const int next : {row - 1, row + 1}) {
            if (next < 0 || next >= H)
                continue;
            // One seed at the start of each run of old beside the one filled,
            // in columns c0 .. c1 of row next.
            const uint8_t* line = cells + next * W;
            const int c0 = left - rowStart, c1 = right - rowStart;
            for (int c = Find(line, c0, c1, old, true); c <= c1;
                 c = Find(line, Find(line, c, c1, old, false), c1, old, true))
                seeds.push_back(next * W + c);
        }
    }
    changes.resize(filled);
    TBlockChange* out = changes.data();
    for (const TRun& run : runs)
        for (int k = 0; k < run.Count; ++k)
            Put(out++, run.First + k, old, newBlock);
    return changes;
}

TBlockChanges ReplaceAll(std::vector<uint8_t>& blocks, uint8_t oldBlock, uint8_t newBlock) {
    TBlockChanges changes;
    if (oldBlock == newBlock || blocks.size() > size_t(MaxMapSide) * MaxMapSide)
        return changes;
    uint8_t* cells = blocks.data();
    const int n = int(blocks.size()), whole = n & ~7;
    // Counted first, so the list is allocated once and exactly. Most words of
    // a map hold the block nowhere or everywhere; both are told at once.
    size_t count = 0;
    for (int i = 0; i < whole; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, cells + i, 8);
        // Bit 7 of each byte moved to bit 0, and the eight bytes summed.
        count += size_t(((Holding(eight, oldBlock) >> 7) * 0x0101010101010101u) >> 56);
    }
    count += size_t(std::count(cells + whole, cells + n, oldBlock));
    if (count == 0)
        return changes;
    changes.resize(count);
    TBlockChange* out = changes.data();
    for (int i = 0; i < n; i += 8) {
        if (i < whole) {
            uint64_t eight;
            std::memcpy(&eight, cells + i, 8);
            const uint64_t holding = Holding(eight, oldBlock);
            if (holding == 0)
                continue;
            if (holding == 0x8080808080808080u) {
                for (int k = 0; k < 8; ++k)
                    Put(out + k, i + k, oldBlock, newBlock);
                out += 8;
                std::memset(cells + i, newBlock, 8);
                continue;
            }
        }
        for (int k = i; k < std::min(i + 8, n); ++k)
            if (cells[k] == oldBlock) {
                Put(out++, k, oldBlock, newBlock);
                cells[k] = newBlock;
            }
    }
    return changes;
}

TBlockRect CopyRect(const std::vector<uint8_t>& blocks, int W, int H, const QRect& cells) {
    TBlockRect rect;
    const TSpan s = OnMap(W, H, cells);
    if (!IsMap(blocks, W, H) || s.IsEmpty())
        return rect;
    rect.Width = s.X1 - s.X0;
    rect.Height = s.Y1 - s.Y0;
    rect.Blocks.resize(size_t(rect.Width) * rect.Height);
    for (int y = s.Y0; y < s.Y1; ++y)
        std::memcpy(rect.Blocks.data() + size_t(y - s.Y0) * rect.Width,
                    blocks.data() + size_t(y) * W + s.X0, size_t(rect.Width));
    return rect;
}

TBlockChanges PasteRect(std::vector<uint8_t>& blocks, int W, int H, const TBlockRect& rect,
                        QPoint at) {
    TBlockChanges changes;
    if (!IsMap(blocks, W, H) || rect.IsEmpty() ||
        rect.Blocks.size() != size_t(rect.Width) * size_t(rect.Height))
        return changes;
    const TSpan s = OnMap(W, H, at.x(), at.y(), rect.Width, rect.Height);
    if (s.IsEmpty())
        return changes;
    // Where the rectangle's cell of map cell (x, y) lies: at (x - at.x, y - at.y).
    const auto from = [&](int y) {
        return rect.Blocks.data() + (long long)(y - at.y()) * rect.Width + (s.X0 - at.x());
    };
    const int columns = s.X1 - s.X0, whole = WordsInOrder ? columns & ~7 : 0;
    // Eight cells at a time, as in ReplaceAll: a bit 7 in each byte that differs.
    const auto differing = [](const uint8_t* to, const uint8_t* source) {
        uint64_t a, b;
        std::memcpy(&a, to, 8);
        std::memcpy(&b, source, 8);
        return ~Holding(a ^ b, 0) & AllHolding;
    };
    size_t count = 0;
    for (int y = s.Y0; y < s.Y1; ++y) {
        const uint8_t *to = blocks.data() + y * W + s.X0, *source = from(y);
        for (int i = 0; i < whole; i += 8)
            count += size_t(((differing(to + i, source + i) >> 7) * 0x0101010101010101u) >> 56);
        for (int i = whole; i < columns; ++i)
            count += to[i] != source[i];
    }
    changes.resize(count);
    TBlockChange* out = changes.data();
    for (int y = s.Y0; y < s.Y1 && count; ++y) {
        uint8_t* to = blocks.data() + y * W + s.X0;
        const uint8_t* source = from(y);
        const int first = y * W + s.X0;
        for (int i = 0; i < columns; i += 8) {
            if (i < whole) {
                const uint64_t d = differing(to + i, source + i);
                if (d == 0)
                    continue;
                if (d == AllHolding) {
                    for (int k = i; k < i + 8; ++k)
                        Put(out++, first + k, to[k], source[k]);
                    std::memcpy(to + i, source + i, 8);
                    continue;
                }
            }
            for (int k = i; k < std::min(i + 8, columns); ++k)
                if (to[k] != source[k]) {
                    Put(out++, first + k, to[k], source[k]);
                    to[k] = source[k];
                }
        }
    }
    return changes;
}

TBlockChanges FillRect(std::vector<uint8_t>& blocks, int W, int H, const QRect& cells,
                       uint8_t block) {
    TBlockChanges changes;
    const TSpan s = OnMap(W, H, cells);
    if (!IsMap(blocks, W, H) || s.IsEmpty())
        return changes;
    size_t count = 0;
    for (int y = s.Y0; y < s.Y1; ++y)
        count += size_t(std::count_if(blocks.begin() + y * W + s.X0, blocks.begin() + y * W + s.X1,
                                      [block](uint8_t b) { return b != block; }));
    changes.resize(count);
    TBlockChange* out = changes.data();
    for (int y = s.Y0; y < s.Y1 && count; ++y)
        for (int i = y * W + s.X0; i < y * W + s.X1; ++i)
            if (blocks[size_t(i)] != block) {
                Put(out++, i, blocks[size_t(i)], block);
                blocks[size_t(i)] = block;
            }
    return changes;
}

void ApplyChanges(std::vector<uint8_t>& blocks, const TBlockChanges& changes, bool redo) {
    uint8_t* cells = blocks.data();
    const size_t n = blocks.size();
    if (redo) {
        for (const TBlockChange& c : changes)
            if (c.Index < n)
                cells[c.Index] = c.New;
    } else {
        for (auto c = changes.rbegin(); c != changes.rend(); ++c)
            if (c->Index < n)
                cells[c->Index] = c->Old;
    }
}

// ---- The clipboard text ---------------------------------------------------

namespace {

// The longest text a rectangle can have: "255 255", then 255 rows of 255
// blocks, every line ending in "\r\n".
constexpr qsizetype LongestText = 9 + qsizetype(MaxMapSide) * (3 * MaxMapSide - 1 + 2);

// Reads a clipboard text from the front; every step refuses what it does not
// find exactly.
struct TTextReader {
    const QChar* At;
    const QChar* End;

    bool AtEnd() const { return At == End; }
    bool Take(char c) {
        if (At == End || *At != QLatin1Char(c))
            return false;
        ++At;
        return true;
    }
    // "\n" or "\r\n"; nothing is taken when neither is there.
    bool LineBreak() {
        if (Take('\n'))
            return true;
        if (End - At < 2 || At[0] != QLatin1Char('\r') || At[1] != QLatin1Char('\n'))
            return false;
        At += 2;
        return true;
    }
    // One to three decimal digits.
    bool Number(int& value) {
        value = 0;
        int digits = 0;
        for (; At != End && digits < 3 && *At >= QLatin1Char('0') && *At <= QLatin1Char('9');
             ++At, ++digits)
            value = 10 * value + (At->unicode() - '0');
        return digits > 0;
    }
    static int HexDigit(QChar c) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    }
    bool Byte(uint8_t& value) {
        if (End - At < 2)
            return false;
        const int high = HexDigit(At[0]), low = HexDigit(At[1]);
        if (high < 0 || low < 0)
            return false;
        value = uint8_t(16 * high + low);
        At += 2;
        return true;
    }
};

} // namespace

QString BlockRectText(const TBlockRect& rect) {
    if (rect.IsEmpty() || rect.Width > MaxMapSide || rect.Height > MaxMapSide ||
        rect.Blocks.size() != size_t(rect.Width) * size_t(rect.Height))
        return {};
    static const char digits[] = "0123456789ABCDEF";
    std::string text = std::to_string(rect.Width) + ' ' + std::to_string(rect.Height) + '\n';
    text.reserve(text.size() + size_t(rect.Height) * size_t(3 * rect.Width));
    const uint8_t* b = rect.Blocks.data();
    for (int y = 0; y < rect.Height; ++y)
        for (int x = 0; x < rect.Width; ++x, ++b) {
            text += digits[*b >> 4];
            text += digits[*b & 0x0F];
            text += x + 1 < rect.Width ? ' ' : '\n';
        }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::optional<TBlockRect> ParseBlockRectText(const QString& text) {
    if (text.size() > LongestText)
        return std::nullopt;
    TTextReader in{text.constData(), text.constData() + text.size()};
    int width = 0, height = 0;
    if (!in.Number(width) || !in.Take(' ') || !in.Number(height) || !in.LineBreak() || width < 1 ||
        height < 1 || width > MaxMapSide || height > MaxMapSide)
        return std::nullopt;
    TBlockRect rect;
    rect.Width = width;
    rect.Height = height;
    rect.Blocks.resize(size_t(width) * size_t(height));
    uint8_t* b = rect.Blocks.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++b)
            if ((x > 0 && !in.Take(' ')) || !in.Byte(*b))
                return std::nullopt;
        // The last row's line break may be missing.
        const bool last = y + 1 == height;
        if (!in.LineBreak() && !(last && in.AtEnd()))
            return std::nullopt;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return rect;
}
