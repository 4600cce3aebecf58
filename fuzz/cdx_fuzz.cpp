// libFuzzer target of the CDX node reader and of a whole bag: any bytes must give a clean
// status, never a crash, a wild read or an endless walk.
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/node.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace dbf::cdx;
    // One page through the node decoder, with a key length and type taken from the input.
    if (size >= 2) {
        const int keyLength = 1 + data[0] % kMaxKeyLength;
        const uint8_t pad = (data[1] & 1) ? ' ' : 0;
        uint8_t page[kPageSize] = {};
        std::memcpy(page, data + 2, std::min<size_t>(size - 2, kPageSize));
        Node node;
        if (decodeNode(page, kHeaderSize, keyLength, pad, "fuzz", node)) {
            uint8_t again[kPageSize];
            encodeNode(node, pad, again); // must not overrun whatever was decoded
        }
    }
    // The whole input as a bag file: open, walk each tag both ways, seek, verify.
    const int fd = ::memfd_create("cdxfuzz", 0);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        Bag::Options o;
        o.readOnly = true;
        o.lockTimeoutMs = 0;
        o.fields = {{"NAME", 'C', 1, 20, 0}, {"NUM", 'N', 21, 10, 0}, {"DAT", 'D', 31, 8, 0}};
        auto bag = Bag::open("/proc/self/fd/" + std::to_string(fd), o);
        if (bag) {
            for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
                Cursor c(**bag, t);
                dbf::Status st = c.first();
                for (int i = 0; st && !c.eof() && i < 100000; ++i)
                    st = c.next();
                st = c.last();
                for (int i = 0; st && !c.bof() && i < 100000; ++i)
                    st = c.prev();
                (void)c.seek("A");
                (void)(*bag)->verify(t);
            }
        }
    }
    ::close(fd);
    return 0;
}
