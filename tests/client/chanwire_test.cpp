// Tests of the command channel's framing: encoding, limits, and the reader fed in pieces.
#include "client/chanwire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a raw frame header byte by byte so the tests can hand the reader headers the encoder
// would never write: four magic bytes, the kind, the reserved byte, the item length in two
// big-endian bytes, then the data length in four big-endian bytes.
std::string header(const char *magic, int kind, int reserved, unsigned item, unsigned long long data)
{
    std::string h(magic, 4);
    h += static_cast<char>(kind);
    h += static_cast<char>(reserved);
    h += static_cast<char>((item >> 8) & 0xff);
    h += static_cast<char>(item & 0xff);
    // Shifts 24, 16, 8, 0 write the data length most significant byte first; only its low 32 bits
    // are kept, so 0xFFFFFFF0 still fits.
    for (int shift = 24; shift >= 0; shift -= 8)
        h += static_cast<char>((data >> shift) & 0xff);
    return h;
}

TEST(ChanWire, RoundTripInPiecesOfEverySize)
{
    std::string a, b, c;
    ASSERT_TRUE(chanEncode(CHAN_POKE, "FileSelection", "main a.c 3 1", a));
    ASSERT_TRUE(chanEncode(CHAN_POKE, "clear", "", b));  // empty data is a message like any other
    ASSERT_TRUE(chanEncode(CHAN_TOPIC, "VARNLOK_C ENTITY", std::string("x\0y", 3), c));
    const std::string stream = a + b + c;
    // Each piece size from one byte to the whole stream splits headers, items and data at every
    // possible offset; with piece 1 every byte is fed on its own.
    for (size_t piece = 1; piece <= stream.size(); piece++) {
        ChanReader r(false);
        for (size_t at = 0; at < stream.size(); at += piece)
            ASSERT_EQ(r.feed(stream.data() + at, std::min(piece, stream.size() - at)), CHAN_WIRE_OK);
        ChanMessage m;
        ASSERT_TRUE(r.next(m)) << piece;
        EXPECT_EQ(m.kind, CHAN_POKE);
        EXPECT_EQ(m.item, "FileSelection");
        EXPECT_EQ(m.data, "main a.c 3 1");
        ASSERT_TRUE(r.next(m));
        EXPECT_EQ(m.item, "clear");
        EXPECT_EQ(m.data, "");
        ASSERT_TRUE(r.next(m));
        EXPECT_EQ(m.kind, CHAN_TOPIC);
        EXPECT_EQ(m.data, std::string("x\0y", 3));
        // Three messages were encoded, so a fourth must not appear and no bytes may be left over
        // as a partial frame.
        EXPECT_FALSE(r.next(m));
        EXPECT_FALSE(r.partial());
    }
}

TEST(ChanWire, BadStreamsFailAtTheirHeader)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool toClient;
        int status;
    };
    // "VLX" fails on its third byte alone, before a full header arrives; a non-zero reserved byte
    // is reported as a kind error; 16u << 20 claims 16777216 data bytes.
    const Case cases[] = {
        {"binary", std::string("\x7f"
                               "ELF\x02\x01",
                               6),
         false, CHAN_WIRE_MAGIC},
        {"text", "GET / HTTP/1.0\r\n\r\n", false, CHAN_WIRE_MAGIC},
        {"one wrong byte", "VLX", false, CHAN_WIRE_MAGIC},
        {"answer kind from a client", header("VLK1", CHAN_DONE, 0, 0, 0), false, CHAN_WIRE_KIND},
        {"request kind to a client", header("VLK1", CHAN_POKE, 0, 0, 0), true, CHAN_WIRE_KIND},
        {"reserved byte", header("VLK1", CHAN_POKE, 1, 0, 0), false, CHAN_WIRE_KIND},
        {"item too long", header("VLK1", CHAN_POKE, 0, CHAN_MAX_ITEM + 1, 0), false, CHAN_WIRE_ITEM},
        {"data over the limit", header("VLK1", CHAN_POKE, 0, 4, CHAN_MAX_DATA + 1), false, CHAN_WIRE_DATA},
        {"16 MB claimed", header("VLK1", CHAN_POKE, 0, 4, 16u << 20), false, CHAN_WIRE_DATA},
        {"4 GiB claimed", header("VLK1", CHAN_POKE, 0, 4, 0xFFFFFFF0ull), false, CHAN_WIRE_DATA},
        {"item with a control byte", header("VLK1", CHAN_POKE, 0, 2, 0) + "a\n", false, CHAN_WIRE_ITEM},
        {"item with a high byte", header("VLK1", CHAN_POKE, 0, 2, 0) + "a\xff", false, CHAN_WIRE_ITEM},
    };
    for (const Case &c : cases) {
        // toClient sets the direction: a client's reader takes answer kinds such as CHAN_DONE, the
        // other takes request kinds such as CHAN_POKE.
        ChanReader r(c.toClient);
        EXPECT_EQ(r.feed(c.bytes.data(), c.bytes.size()), c.status) << c.name;
        // The reader stays failed, whatever follows.
        std::string good;
        // The follow-up message is valid for that direction, so only the earlier failure can
        // explain the repeated status.
        chanEncode(c.toClient ? CHAN_DONE : CHAN_POKE, "x", "y", good);
        EXPECT_EQ(r.feed(good.data(), good.size()), c.status) << c.name;
        ChanMessage m;
        EXPECT_FALSE(r.next(m)) << c.name;
    }
}

// Each limit is the largest size taken, not the first refused: a message at the limit
// round-trips, one byte more fails at its header.
TEST(ChanWire, ReaderTakesEachLimitAndRefusesOneMore)
{
    struct Case {
        const char *name;
        size_t item, data;
        int status;
    };
    const Case cases[] = {
        {"item at its limit", CHAN_MAX_ITEM, 0, CHAN_WIRE_OK},
        {"data at its limit", 1, CHAN_MAX_DATA, CHAN_WIRE_OK},
        {"both at their limits", CHAN_MAX_ITEM, CHAN_MAX_DATA, CHAN_WIRE_OK},
        {"item one past", CHAN_MAX_ITEM + 1, 0, CHAN_WIRE_ITEM},
        {"data one past", 1, CHAN_MAX_DATA + 1, CHAN_WIRE_DATA},
    };
    for (const Case &c : cases) {
        const std::string item(c.item, 'i'), data(c.data, 'd');
        // The header is built by hand, not by chanEncode, so the encoder's output is checked
        // against an independent layout.
        std::string bytes = header("VLK1", CHAN_POKE, 0, unsigned(c.item), c.data) + item + data;
        std::string encoded;
        // chanEncode must succeed exactly when the reader accepts the same sizes.
        EXPECT_EQ(chanEncode(CHAN_POKE, item, data, encoded), c.status == CHAN_WIRE_OK) << c.name;
        if (c.status == CHAN_WIRE_OK) {
            EXPECT_EQ(encoded, bytes) << c.name;
        }
        ChanReader r(false);
        EXPECT_EQ(r.feed(bytes.data(), bytes.size()), c.status) << c.name;
        ChanMessage m;
        ASSERT_EQ(r.next(m), c.status == CHAN_WIRE_OK) << c.name;
        if (c.status == CHAN_WIRE_OK) {
            EXPECT_EQ(m.item, item) << c.name;
            EXPECT_EQ(m.data.size(), c.data) << c.name;
        }
    }
}

TEST(ChanWire, TruncatedMessageWaitsAndWantsOnlyItsRest)
{
    ChanReader r(false);
    std::string full = header("VLK1", CHAN_POKE, 0, 4, 100) + "file" + std::string(100, 'z');
    // A fresh reader asks for exactly one header's worth of bytes before it knows any lengths.
    EXPECT_EQ(r.want(), size_t(CHAN_HEADER_SIZE));
    // Feeds the header, the 4 item bytes and 3 of the 100 data bytes, so 100 - 3 = 97 bytes
    // remain.
    ASSERT_EQ(r.feed(full.data(), CHAN_HEADER_SIZE + 4 + 3), CHAN_WIRE_OK);
    ChanMessage m;
    EXPECT_FALSE(r.next(m));
    EXPECT_TRUE(r.partial());
    EXPECT_EQ(r.want(), 97u);
    ASSERT_EQ(r.feed(full.data() + CHAN_HEADER_SIZE + 7, 97), CHAN_WIRE_OK);
    ASSERT_TRUE(r.next(m));
    EXPECT_EQ(m.data.size(), 100u);
    // Once the message is taken, the reader goes back to wanting a whole header.
    EXPECT_EQ(r.want(), size_t(CHAN_HEADER_SIZE));
}

TEST(ChanWire, EncodeRefusesWhatTheReaderWould)
{
    // The preset text shows that a refused encode leaves its output unwritten.
    std::string out = "untouched";
    EXPECT_FALSE(chanEncode(CHAN_POKE, std::string(CHAN_MAX_ITEM + 1, 'i'), "", out));
    EXPECT_FALSE(chanEncode(CHAN_POKE, "file", std::string(CHAN_MAX_DATA + 1, 'd'), out));
    // A tab is a control byte, refused in an item just as the reader refuses "a\n".
    EXPECT_FALSE(chanEncode(CHAN_POKE, "tab\there", "", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(chanEncode(CHAN_POKE, std::string(CHAN_MAX_ITEM, 'i'), std::string(CHAN_MAX_DATA, 'd'), out));
    EXPECT_EQ(out.size(), size_t(CHAN_HEADER_SIZE + CHAN_MAX_ITEM + CHAN_MAX_DATA));
}

}  // namespace
