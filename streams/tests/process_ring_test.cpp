// The ring buffer between threads and the stream over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "streams/RingBufferStream.h"
#include "streams/tests/ProcessTests.h"

namespace streams {
namespace {

std::string read_Some(CRingBuffer& ring, ULONG count, bool block) {
    std::string bytes(count, '\0');
    ULONG got = 0;
    EXPECT_TRUE(ring.read(bytes.data(), count, &got, block));
    bytes.resize(got);
    return bytes;
}

ULONG write_Some(CRingBuffer& ring, std::string_view bytes, bool block) {
    ULONG written = 0;
    EXPECT_TRUE(ring.write(bytes.data(), static_cast<ULONG>(bytes.size()), &written, block));
    return written;
}

TEST(ProcessRingBuffer, DeliversBytesInOrderAcrossTheWrap) {
    CRingBuffer ring(4);
    EXPECT_EQ(write_Some(ring, "abc", false), 3u);
    EXPECT_EQ(read_Some(ring, 2, false), "ab");
    // Two bytes go to the end of the block, one wraps to its start; the fourth does not fit.
    EXPECT_EQ(write_Some(ring, "defg", false), 3u);
    EXPECT_EQ(read_Some(ring, 4, false), "cdef");
    EXPECT_EQ(read_Some(ring, 4, false), "");
    // The write position stood exactly at the end of the block.
    EXPECT_EQ(write_Some(ring, "hijk", false), 4u);
    EXPECT_EQ(read_Some(ring, 4, false), "hijk");
}

TEST(ProcessRingBuffer, CloseEndsReadersAndWriters) {
    CRingBuffer ring(8);
    write_Some(ring, "xyz", false);
    ring.close();
    EXPECT_TRUE(ring.is_Closed());
    // Nothing more goes in, but what was written can still be read; then a blocking read returns at once.
    EXPECT_EQ(write_Some(ring, "more", true), 0u);
    EXPECT_EQ(read_Some(ring, 8, true), "xyz");
    EXPECT_EQ(read_Some(ring, 8, true), "");
    ring.reset();
    EXPECT_FALSE(ring.is_Closed());
    EXPECT_EQ(write_Some(ring, "again", false), 5u);
    EXPECT_EQ(ring.get_Used(), 5u);
}

TEST(ProcessRingBuffer, CloseWakesABlockedReaderAndWriter) {
    CRingBuffer empty(4), full(4);
    write_Some(full, "1234", false);
    std::string got = "unset";
    ULONG written = 99;
    std::thread reader([&] { got = read_Some(empty, 4, true); });
    std::thread writer([&] { written = write_Some(full, "5", true); });
    empty.close();
    full.close();
    reader.join();
    writer.join();
    EXPECT_EQ(got, "");
    EXPECT_EQ(written, 0u);
}

TEST(ProcessRingBuffer, BlockingHandOffBetweenThreadsKeepsEveryByte) {
    // A capacity that does not divide the pieces makes every wrap position occur.
    CRingBuffer ring(7);
    std::string sent(300000, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 131 % 251);
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 1000)
            write_Some(ring, std::string_view(sent).substr(at, 1000), true);
        ring.close();
    });
    std::string received;
    for (;;) {
        std::string piece = read_Some(ring, 13, true);
        if (piece.empty()) break;
        received += piece;
    }
    writer.join();
    EXPECT_EQ(received, sent);
}

TEST(ProcessRingBuffer, DirectAccessHandOffKeepsEveryByte) {
    // The writer fills the contiguous room in pieces of 5 and the reader takes pieces of 3, so both the
    // room and the readable bytes end at the end of the block again and again.
    CRingBuffer ring(7);
    const std::string sent = test::binary_Bytes(100000);
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size();) {
            const std::span<BYTE> room = ring.wait_Writable();
            const std::size_t k = std::min({room.size(), std::size_t(5), sent.size() - at});
            std::memcpy(room.data(), sent.data() + at, k);
            ring.commit(static_cast<ULONG>(k));
            at += k;
        }
        ring.close();
    });
    std::string received;
    for (;;) {
        const std::span<BYTE> bytes = ring.wait_Readable();
        if (bytes.empty()) break;
        const std::size_t k = std::min(bytes.size(), std::size_t(3));
        received.append(reinterpret_cast<const char*>(bytes.data()), k);
        ring.consume(static_cast<ULONG>(k));
    }
    writer.join();
    EXPECT_EQ(received, sent);
    // A closed ring has no room, and what is committed to it is dropped.
    EXPECT_TRUE(ring.wait_Writable().empty());
    ring.commit(3);
    EXPECT_EQ(ring.get_Used(), 0u);
}

TEST(ProcessRingBuffer, RefusesCapacityZero) {
    EXPECT_THROW(CRingBuffer(0), HRESULT);
}

struct RingStreamCase {
    const char* name;
    bool block;
    bool closed;
    std::string_view data;  // already in the ring
    ULONG want;
    HRESULT readResult;
    ULONG readCount;
};
void PrintTo(const RingStreamCase& c, std::ostream* out) {
    *out << c.name;
}

class ProcessRingBufferStream : public ::testing::TestWithParam<RingStreamCase> {};

TEST_P(ProcessRingBufferStream, ReadResults) {
    const RingStreamCase& c = GetParam();
    auto stream = com::make_object<CRingBufferStream>(8, c.block);
    ULONG put = 0;
    stream->get_Ring().write(c.data.data(), static_cast<ULONG>(c.data.size()), &put, false);
    if (c.closed) stream->get_Ring().close();
    char buffer[8];
    ULONG read = 99;
    EXPECT_EQ(stream->Read(buffer, c.want, &read), c.readResult);
    EXPECT_EQ(read, c.readCount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessRingBufferStream,
    ::testing::Values(RingStreamCase{"BlockingGetsAll", true, false, "abcd", 4, S_OK, 4},
                      RingStreamCase{"BlockingTakesWhatIsThere", true, false, "ab", 4, S_OK, 2},
                      RingStreamCase{"BlockingEndsAtClose", true, true, "ab", 4, S_OK, 2},
                      RingStreamCase{"BlockingAtTheEnd", true, true, "", 4, S_FALSE, 0},
                      RingStreamCase{"NonBlockingShort", false, false, "ab", 4, E_PENDING, 2},
                      RingStreamCase{"NonBlockingEmpty", false, false, "", 4, E_PENDING, 0},
                      RingStreamCase{"NonBlockingAll", false, false, "abcd", 4, S_OK, 4},
                      RingStreamCase{"NonBlockingClosedShort", false, true, "ab", 4, S_OK, 2},
                      RingStreamCase{"NonBlockingClosedEmpty", false, true, "", 4, S_FALSE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessRingBufferStreamWrite, FullOrClosedRing) {
    auto stream = com::make_object<CRingBufferStream>(4, false);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("abcdef", 6, &written), E_PENDING);
    EXPECT_EQ(written, 4u);
    stream->get_Ring().close();
    EXPECT_EQ(stream->Write("g", 1, &written), S_FALSE);
    EXPECT_EQ(written, 0u);
}

}  // namespace
}  // namespace streams
