// chanwire.h - the command channel's messages: their framing, their limits and a reader
// that takes them from a byte stream in pieces of any size.
//
// Shared by the browser's command server and the editor client, free of the toolkit. Every
// message is a 12-byte header followed by its item and its data:
//   bytes 0-3   "VLK1"
//   byte  4     the kind (ChanKind below)
//   byte  5     0
//   bytes 6-7   the item's length, big-endian, at most CHAN_MAX_ITEM
//   bytes 8-11  the data's length, big-endian, at most CHAN_MAX_DATA
// The item is printable ASCII, blanks allowed (a poke's item, a request's name, the topic);
// the data are any bytes. The client sends CHAN_TOPIC first and then one request at a
// time; the browser answers each with CHAN_DONE, CHAN_BUSY or CHAN_REFUSED, whose data are
// the answer's text (a request's value, or why it was refused).
//
// ChanReader checks each header as soon as its 12 bytes are in and refuses a length past
// the limits before it keeps a byte of the body, so no peer can make it allocate more than
// one message's worth. After an error the reader stays failed: the stream cannot be
// resynchronised and the connection is to be closed.
#ifndef VLK_CHANWIRE_H
#define VLK_CHANWIRE_H

#include <cstddef>
#include <deque>
#include <string>

enum {
    CHAN_HEADER_SIZE = 12,
    CHAN_MAX_ITEM = 64,
    CHAN_MAX_DATA = 64 * 1024,  // largest data either side accepts
};

enum ChanKind {
    // Client to browser.
    CHAN_TOPIC = 'T',    // item: the topic; opens the conversation
    CHAN_POKE = 'P',     // item and data
    CHAN_REQUEST = 'R',  // item: what is asked for
    CHAN_EXECUTE = 'X',  // data: a command text shown in the status line
    // Browser to client.
    CHAN_DONE = 'K',     // accepted and carried out; data: a request's answer
    CHAN_BUSY = 'B',     // not now (another command is being carried out): send it again
    CHAN_REFUSED = 'N',  // refused or failed for good; data: why, for the user
};

// Reader status codes.
enum {
    CHAN_WIRE_OK = 0,
    CHAN_WIRE_MAGIC = 1,  // the bytes do not begin a message of this channel
    CHAN_WIRE_KIND = 2,   // an unknown kind, or the reserved byte is not 0
    CHAN_WIRE_ITEM = 3,   // an item too long, or with bytes that are not printable ASCII
    CHAN_WIRE_DATA = 4,   // data longer than CHAN_MAX_DATA
};

struct ChanMessage {
    int kind = 0;
    std::string item, data;
};

// The message's bytes; false (out untouched) when the item or data is past its limit, or
// the item is not printable ASCII.
bool chanEncode(int kind, const std::string &item, const std::string &data, std::string &out);
// The reader's status code as a short text for logs.
const char *chanWireError(int status);
// True for a kind a client sends (toClient false) or a browser sends (toClient true).
bool chanKindValid(int kind, bool toClient);

class ChanReader {
public:
    // toClient: the reader reads the browser's answers (true) or the client's requests.
    explicit ChanReader(bool toClient) : toClient_(toClient) { }

    // Takes n more bytes of the stream; 0 or a CHAN_WIRE_* code, which stays.
    int feed(const char *bytes, size_t n);
    // The oldest complete message not yet taken; false when there is none.
    bool next(ChanMessage &out);
    int status() const { return status_; }
    // Bytes of a message begun but not complete are held.
    bool partial() const { return inBody_ || !head_.empty(); }
    size_t queued() const { return done_.size(); }
    // How many more bytes complete the header or message being read (a header's 12 when
    // none is begun): a reader that reads no more than this never holds a second message.
    size_t want() const;

private:
    bool toClient_;
    int status_ = CHAN_WIRE_OK;
    std::string head_;  // the header being read
    ChanMessage cur_;   // its message, once the header is checked
    size_t itemLen_ = 0, dataLen_ = 0;
    std::string body_;  // item and data being read
    bool inBody_ = false;
    std::deque<ChanMessage> done_;
};

#endif
