// chanwire.cpp - the command channel's framing and its incremental reader.
#include "client/chanwire.h"

#include <cstring>

namespace {

const char chan_magic[4] = {'V', 'L', 'K', '1'};

// The item may be empty; it must be at most CHAN_MAX_ITEM bytes, each from blank to tilde, so
// control bytes and any byte of 0x80 or above are refused whether char is signed or not.
bool chan_itemValid(const std::string &item)
{
    if (item.size() > CHAN_MAX_ITEM)
        return false;
    for (char c : item)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

}  // namespace

// toClient picks the browser's three answer kinds; otherwise only the four kinds a client sends
// pass.
bool chanKindValid(int kind, bool toClient)
{
    if (toClient)
        return kind == CHAN_DONE || kind == CHAN_BUSY || kind == CHAN_REFUSED;
    return kind == CHAN_TOPIC || kind == CHAN_POKE || kind == CHAN_REQUEST || kind == CHAN_EXECUTE;
}

// Everything is checked before a byte is built, and the message is made in a local string then
// swapped in, so out changes only on success. Example: kind 'R', item "name", empty data gives
// "VLK1", 'R', 0, 0x00 0x04, four zero bytes, then "name": 16 bytes.
bool chanEncode(int kind, const std::string &item, const std::string &data, std::string &out)
{
    if (!chan_itemValid(item) || data.size() > CHAN_MAX_DATA || kind <= 0 || kind > 255)
        return false;
    std::string m(chan_magic, sizeof chan_magic);
    m += static_cast<char>(kind);
    m += '\0';
    m += static_cast<char>((item.size() >> 8) & 0xff);
    m += static_cast<char>(item.size() & 0xff);
    // Shifts 24, 16, 8, 0 write the data length big-endian; with data at most CHAN_MAX_DATA the
    // top byte is always 0.
    for (int shift = 24; shift >= 0; shift -= 8)
        m += static_cast<char>((data.size() >> shift) & 0xff);
    m += item;
    m += data;
    out.swap(m);
    return true;
}

const char *chanWireError(int status)
{
    switch (status) {
    case CHAN_WIRE_OK:
        return "no error";
    case CHAN_WIRE_MAGIC:
        return "not a message of this channel";
    case CHAN_WIRE_KIND:
        return "unknown message kind";
    case CHAN_WIRE_ITEM:
        return "item too long or not printable";
    case CHAN_WIRE_DATA:
        return "data too long";
    }
    return "unknown error";
}

int ChanReader::feed(const char *bytes, size_t n)
{
    size_t at = 0;
    // Once status_ is set the loop never runs again, so later feeds consume nothing and return the
    // same code.
    while (status_ == CHAN_WIRE_OK && at < n) {
        if (!inBody_) {
            size_t take = CHAN_HEADER_SIZE - head_.size();
            if (take > n - at)
                take = n - at;
            head_.append(bytes + at, take);
            at += take;
            // The magic is checked byte by byte as it comes: a stray peer is told at once.
            size_t check = head_.size() < sizeof chan_magic ? head_.size() : sizeof chan_magic;
            if (std::memcmp(head_.data(), chan_magic, check) != 0) {
                status_ = CHAN_WIRE_MAGIC;
                break;
            }
            // Too few bytes for a header: all input was taken into head_, and the next feed
            // continues it.
            if (head_.size() < CHAN_HEADER_SIZE)
                break;
            const unsigned char *h = reinterpret_cast<const unsigned char *>(head_.data());
            if (!chanKindValid(h[4], toClient_) || h[5] != 0) {
                status_ = CHAN_WIRE_KIND;
                break;
            }
            itemLen_ = (size_t(h[6]) << 8) | h[7];
            // Read as unsigned long long so the full 32-bit length is compared with the limit
            // before narrowing to size_t.
            unsigned long long data = (static_cast<unsigned long long>(h[8]) << 24) |
                                      (static_cast<unsigned long long>(h[9]) << 16) |
                                      (static_cast<unsigned long long>(h[10]) << 8) | h[11];
            // Both lengths are refused here, before any body byte is kept.
            if (itemLen_ > CHAN_MAX_ITEM) {
                status_ = CHAN_WIRE_ITEM;
                break;
            }
            if (data > CHAN_MAX_DATA) {
                status_ = CHAN_WIRE_DATA;
                break;
            }
            dataLen_ = static_cast<size_t>(data);
            cur_ = ChanMessage();
            cur_.kind = h[4];
            head_.clear();
            body_.clear();
            inBody_ = true;
        }
        // A message with empty item and data has want 0 and completes in this same call, even when
        // no bytes remain.
        size_t want = itemLen_ + dataLen_ - body_.size();
        size_t take = want < n - at ? want : n - at;
        body_.append(bytes + at, take);
        at += take;
        if (body_.size() < itemLen_ + dataLen_)
            break;
        cur_.item = body_.substr(0, itemLen_);
        cur_.data = body_.substr(itemLen_);
        // Printability can only be judged once the whole item is in.
        if (!chan_itemValid(cur_.item)) {
            status_ = CHAN_WIRE_ITEM;
            break;
        }
        done_.push_back(std::move(cur_));
        body_.clear();
        inBody_ = false;
    }
    return status_;
}

// The server reads at most this many bytes, so one read never spans into a second message.
size_t ChanReader::want() const
{
    if (!inBody_)
        return CHAN_HEADER_SIZE - head_.size();
    return itemLen_ + dataLen_ - body_.size();
}

bool ChanReader::next(ChanMessage &out)
{
    if (done_.empty())
        return false;
    out = std::move(done_.front());
    done_.pop_front();
    return true;
}
