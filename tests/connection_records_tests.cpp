// Connection records as the game computes them from the two maps' sizes and
// the offset between them: the game's own records reproduced byte for byte,
// and in every direction the strip the editor draws from a record continues
// the map across its edge.

#include "data/ConnectionRecords.h"
#include "data/MapStrips.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Pallet Town (10 x 9) and its neighbours in the game, as the records name them.
TEST(ConnectionRecords, TheGamesOwnRecordsOfPalletTown) {
    const struct {
        int Direction;
        int NeighbourWidth, NeighbourHeight;
        uint16_t NeighbourBlocks;
        uint8_t Neighbour;
        TConnectionBytes Stored;
    } records[] = {
        {North,
         10,
         18,
         0x40FC,
         12,
         {0x0C, 0x92, 0x41, 0xEB, 0xC6, 0x0A, 0x0A, 0x23, 0x00, 0x09, 0xC8}},
        {South,
         10,
         45,
         0x506D,
         32,
         {0x20, 0x6D, 0x50, 0xAB, 0xC7, 0x0A, 0x0A, 0x00, 0x00, 0xF9, 0xC6}},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.Direction);
        const TConnectionGeometry g{
            r.Direction,       10,         9, r.NeighbourWidth, r.NeighbourHeight,
            r.NeighbourBlocks, r.Neighbour};
        EXPECT_EQ(ConnectionRecord(g, 0), r.Stored);
        EXPECT_EQ(ConnectionOffset(g, r.Stored), 0);
    }
}

// Canvas cell (c, r) is the map's block (c - 3, r - 3); a neighbour shifted
// by `offset` along the edge has its block (i, j) at the map's (i + offset,
// j - tH) to the north, (i + offset, H + j) to the south, (i - tW, j + offset)
// to the west and (W + i, j + offset) to the east. Every cell of the drawn
// strip must show the neighbour's block of that place, and the strip must
// cover every cell of the three-deep band beside the map's edge, the corners
// of the margin included, where the neighbour has a block.
TEST(ConnectionRecords, EveryDirectionAndOffsetContinuesTheMapAcrossItsEdge) {
    const int W = 7, H = 5;
    const struct { int tW, tH; } neighbours[] = {{4, 3}, {9, 6}, {12, 12}};
    for (int d = North; d <= East; ++d)
        for (const auto& n : neighbours)
            for (int offset : {-6, -4, -3, -1, 0, 1, 2, 5, 8}) {
                SCOPED_TRACE(testing::Message() << "direction " << d << " neighbour " << n.tW << "x"
                                                << n.tH << " offset " << offset);
                const TConnectionGeometry g{d, W, H, n.tW, n.tH, 0x5000, 7};
                const TConnectionBytes record = ConnectionRecord(g, offset);
                TMapHeader map, neighbour;
                map.Width = W, map.Height = H;
                map.ConnectionFlags = DirectionFlag(d);
                std::memcpy(&map.Connections[d], record.data(), record.size());
                neighbour.Width = uint8_t(n.tW), neighbour.Height = uint8_t(n.tH);
                neighbour.DataPtr = 0x5000;
                const TStrip strip = StripOf(map, d, neighbour);

                const bool vertical = d == North || d == South;
                std::set<std::pair<int, int>> shown, expected;
                for (int r = strip.FirstRow; r < strip.FirstRow + strip.Rows; ++r)
                    for (int c = strip.FirstColumn; c < strip.FirstColumn + strip.Columns; ++c) {
                        shown.insert({c, r});
                        const long long index = strip.Index(c, r);
                        ASSERT_GE(index, 0);
                        ASSERT_LT(index, n.tW * n.tH);
                        const int i = int(index % n.tW), j = int(index / n.tW);
                        const int x = d == North || d == South ? i + offset
                                      : d == West              ? i - n.tW
                                                               : W + i;
                        const int y = d == North ? j - n.tH : d == South ? H + j : j + offset;
                        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c - 3, r - 3))
                            << "cell " << c << "," << r;
                    }
                for (int k = 0; k < (vertical ? W + 6 : H + 6); ++k)
                    for (int depth = 0; depth < 3; ++depth) {
                        const int along = k - 3 - offset; // the neighbour's column or row
                        if (along < 0 || along >= (vertical ? n.tW : n.tH))
                            continue;
                        const int c = vertical ? k : d == West ? depth : W + 3 + depth;
                        const int r = !vertical ? k : d == North ? depth : H + 3 + depth;
                        expected.insert({c, r});
                    }
                EXPECT_EQ(shown, expected);
                EXPECT_EQ(record[ConnectionFields::Length], expected.size() / 3);
                EXPECT_EQ(record[ConnectionFields::NeighbourWidth], n.tW);

                // Crossing the edge at step s of the map lands at step s + the
                // alignment of the neighbour, on its row or column next to the edge.
                const int8_t yAlign = int8_t(record[ConnectionFields::YAlign]);
                const int8_t xAlign = int8_t(record[ConnectionFields::XAlign]);
                const int entered[] = {2 * n.tH - 1, 0, 2 * n.tW - 1, 0};
                EXPECT_EQ(vertical ? xAlign : yAlign, -2 * offset);
                EXPECT_EQ(vertical ? uint8_t(yAlign) : uint8_t(xAlign), entered[d]);
                const int window = RecordWord(record, ConnectionFields::Window) - 0xC6E8;
                EXPECT_GE(window, 0);
                EXPECT_LT(window, (n.tW + 6) * (n.tH + 6));

                EXPECT_EQ(ConnectionOffset(g, record), offset);
            }
}

// A shift of the neighbour so far that nothing of it meets the map.
TEST(ConnectionRecords, ANeighbourShiftedPastTheEdgeDoesNotMeetTheMap) {
    for (int d = North; d <= East; ++d) {
        const TConnectionGeometry g{d, 5, 5, 4, 4, 0x5000, 1};
        // Its first column or row in the far corner of the margin, then past it.
        EXPECT_GE(StripLengthFor(g, 5 + 2), 1) << d;
        EXPECT_LT(StripLengthFor(g, 5 + 3), 1) << d;
        // Its last one in the near corner, then past it.
        EXPECT_GE(StripLengthFor(g, -4 - 2), 1) << d;
        EXPECT_LT(StripLengthFor(g, -4 - 3), 1) << d;
    }
}

// Records of other makers keep where their strip is drawn: the offset comes
// from the source and destination whatever the alignment bytes hold, and
// from the alignment only when those pointers are not of the game's form.
TEST(ConnectionRecords, TheOffsetComesFromWhereTheStripIsDrawn) {
    const TConnectionGeometry g{West, 10, 9, 6, 8, 0x4800, 3};
    TConnectionBytes record = ConnectionRecord(g, 1);
    record[ConnectionFields::YAlign] = 0; // as a maker that leaves them out writes it
    EXPECT_EQ(ConnectionOffset(g, record), 1);
    // A destination between two rows of the buffer: not the game's form.
    record[ConnectionFields::Destination] = uint8_t(record[ConnectionFields::Destination] + 1);
    record[ConnectionFields::YAlign] = uint8_t(-2 * 4);
    EXPECT_EQ(ConnectionOffset(g, record), 4);
}

} // namespace
