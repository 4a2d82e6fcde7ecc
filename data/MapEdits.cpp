#include "MapEdits.h"

#include <algorithm>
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

// Cells [first, first + count) take block; each is listed with the block it held.
void FillRun(uint8_t* cells, int first, int count, uint8_t old, uint8_t block,
             TBlockChanges& changes) {
    const size_t n = changes.size();
    changes.resize(n + size_t(count));
    TBlockChange* out = changes.data() + n;
    for (int k = 0; k < count; ++k)
        out[k] = {uint16_t(first + k), old, block};
    std::memset(cells + first, block, size_t(count));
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
    std::vector<int> seeds{y * W + x};
    while (!seeds.empty()) {
        const int seed = seeds.back();
        seeds.pop_back();
        if (cells[seed] != old)
            continue;
        const int row = seed / W, rowStart = row * W, rowLast = rowStart + W - 1;
        int left = seed, right = seed;
        while (left > rowStart && cells[left - 1] == old)
            --left;
        while (right < rowLast && cells[right + 1] == old)
            ++right;
        FillRun(cells, left, right - left + 1, old, newBlock, changes);
        for (const int next : {row - 1, row + 1}) {
            if (next < 0 || next >= H)
                continue;
            const int shift = (next - row) * W;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool same = cells[i + shift] == old;
                if (same && !inRun)
                    seeds.push_back(i + shift);
                inRun = same;
            }
        }
    }
    return changes;
}

TBlockChanges ReplaceAll(std::vector<uint8_t>& blocks, uint8_t oldBlock, uint8_t newBlock) {
    TBlockChanges changes;
    if (oldBlock == newBlock || blocks.size() > size_t(MaxMapSide) * MaxMapSide)
        return changes;
    // Counted first, so the list is allocated once and exactly.
    const auto count = std::count(blocks.begin(), blocks.end(), oldBlock);
    if (count == 0)
        return changes;
    changes.resize(size_t(count));
    TBlockChange* out = changes.data();
    uint8_t* cells = blocks.data();
    const int n = int(blocks.size());
    for (int i = 0; i < n; ++i)
        if (cells[i] == oldBlock) {
            *out++ = {uint16_t(i), oldBlock, newBlock};
            cells[i] = newBlock;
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
    const int columns = s.X1 - s.X0;
    size_t count = 0;
    for (int y = s.Y0; y < s.Y1; ++y) {
        const uint8_t *to = blocks.data() + y * W + s.X0, *source = from(y);
        for (int i = 0; i < columns; ++i)
            count += to[i] != source[i];
    }
    changes.resize(count);
    TBlockChange* out = changes.data();
    for (int y = s.Y0; y < s.Y1 && count; ++y) {
        uint8_t* to = blocks.data() + y * W + s.X0;
        const uint8_t* source = from(y);
        for (int i = 0; i < columns; ++i)
            if (to[i] != source[i]) {
                *out++ = {uint16_t(y * W + s.X0 + i), to[i], source[i]};
                to[i] = source[i];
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
                *out++ = {uint16_t(i), blocks[size_t(i)], block};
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
