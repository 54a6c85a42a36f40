// The PiPL reader and the services a running plug-in reaches: the suite broker, the buffer and
// channel-ports suites, the blur and the procedure tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Addinyard/plugins/PiplEntry.h"
#include "Addinyard/suites/ChannelPort.h"
#include "Addinyard/suites/GaussianBlur.h"
#include "Addinyard/suites/HostSuites.h"

namespace addinyard {
namespace {

// A PiPL resource: two skipped bytes, version, count, then (key, data) properties.
std::vector<std::uint8_t> make_Pipl(
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& properties, std::uint32_t count) {
    std::vector<std::uint8_t> out{0, 0};
    // Words are stored with the lowest byte first, whatever the machine: a count of 4 becomes the
    // bytes 4, 0, 0, 0.
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    put(0);
    // The count is passed in rather than taken from the list, so that a test can state more or
    // fewer properties than follow.
    put(count);
    for (const auto& [key, data] : properties) {
        // A property is a 16-byte header (signature, key, a zero word, data length) followed by
        // its data. No padding is added, so the next header may start at an odd offset.
        put(four_CC("8BIM"));
        put(key);
        put(0);
        put(std::uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// A view made from a plain literal ends at its first zero byte. A caller that needs zeros inside
// the data passes a view with an explicit length.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The array of five admits exactly four characters and the closing zero. The bytes come out in the
// same order as put writes a word, so the reader can compare the kind as one number.
std::vector<std::uint8_t> code(const char (&text)[5]) {
    const std::uint32_t v = four_CC(text);
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

TEST(PiplEntry, ReadsNameCategoryAndEntryPoint) {
    // The 8 bytes of the entry name are "Main", three written zeros and the literal's own closing
    // zero; the name has to end at the first of them.
    auto data = make_Pipl({{kKindKey, code("8BFM")},
                           {kEntryKey, bytes(std::string_view("Main\0\0\0", 8))},
                           {kCategoryKey, bytes("\x07"
                                                "Stylize")},
                           {kNameKey, bytes("\x04"
                                            "Wind")}},
                          4);
    PiplEntry entry(data);
    EXPECT_EQ(entry.get_Name(), u"Wind");
    EXPECT_EQ(entry.get_Category(), u"Stylize");
    EXPECT_EQ(entry.get_EntryName(), "Main");
    EXPECT_EQ(entry.entry_Name(), u"Main");
    // The entry leaves out the two leading bytes. Here the resource has 2 + 8 + 20 + 24 + 24 + 21
    // = 99 bytes, so the entry's size is 97.
    EXPECT_EQ(entry.size(), data.size() - 2);
}

TEST(PiplEntry, BrokenOrMissingPropertiesGiveNothing) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        const char16_t* name;
        bool entry;
    };
    // The kind must be 8BFM for an entry name to be given, but the menu name does not depend on
    // it. Reading stops at the stated count or at the end of the data, whichever comes first: a
    // count of 1000 still finds the one name, while a count of 1 hides the second property. A
    // length byte of 255 before five characters yields those five.
    const Case cases[] = {
        {"another kind", make_Pipl({{kKindKey, code("8BIM")}, {kEntryKey, bytes("Main")}}, 2), u"", false},
        {"no entry name", make_Pipl({{kKindKey, code("8BFM")}, {kNameKey, bytes("\x01X")}}, 2), u"X", false},
        {"count past the end", make_Pipl({{kNameKey, bytes("\x01X")}}, 1000), u"X", false},
        {"name after the counted properties",
         make_Pipl({{kKindKey, code("8BFM")}, {kNameKey, bytes("\x01X")}}, 1), u"", false},
        {"length byte past the data", make_Pipl({{kNameKey, bytes("\xFFShort")}}, 1), u"Short", false},
        {"too short", {1, 2, 3}, u"", false},
    };
    for (const Case& c : cases) {
        PiplEntry entry(c.data);
        EXPECT_EQ(entry.get_Name(), c.name) << c.what;
        EXPECT_EQ(entry.get_EntryName().has_value(), c.entry) << c.what;
    }
}

TEST(PiplEntry, PropertyLengthPastTheEndIsCut) {
    // The literal is split because a hex escape takes in every hex digit after it: A, b and c
    // would otherwise become part of the number.
    auto data = make_Pipl({{kNameKey, bytes("\x03"
                                            "Abc")}},
                          1);
    // The offset is 2 skipped bytes, 8 for version and count, and 12 for signature, key and zero
    // word. The low byte changes the length from 4 to 200 while 4 bytes of data remain, so the
    // property is cut to 4.
    data[2 + 8 + 12] = 200;  // the length word of the property
    PiplEntry entry(data);
    ASSERT_TRUE(entry.find_Property(kNameKey));
    EXPECT_EQ(entry.find_Property(kNameKey)->size(), 4u);
    EXPECT_EQ(entry.get_Name(), u"Abc");
}

TEST(SuiteBroker, AnswersOnlyTheTwoSuitesInTheirVersions) {
    const SPBasicSuite& broker = *host_Tables().broker;
    struct Case {
        const char* name;
        int32_t version;
        const void* suite;
    };
    // The buffer suite exists in version 1 alone. Versions 2 and 3 of the channel-ports suite
    // share one table, and the versions on either side are refused.
    const Case cases[] = {
        {PI_BUFFER_SUITE, 1, host_Tables().bufferSuite},
        {PI_BUFFER_SUITE, 2, nullptr},
        {PI_CHANNEL_PORTS_SUITE, 1, nullptr},
        {PI_CHANNEL_PORTS_SUITE, 2, host_Tables().channelPortsSuite},
        {PI_CHANNEL_PORTS_SUITE, 3, host_Tables().channelPortsSuite},
        {PI_CHANNEL_PORTS_SUITE, 4, nullptr},
        {"Photoshop Buffer Suite for Plug-ins ", 1, nullptr},
        {"ADM Basic Suite", 1, nullptr},
    };
    for (const Case& c : cases) {
        // Starts as an address that is neither null nor a suite, so that a write made by a failing
        // call would be noticed.
        const void* suite = &c;
        const SPErr error = broker.AcquireSuite(c.name, c.version, &suite);
        EXPECT_EQ(error, c.suite ? 0 : PI_NOT_IMPLEMENTED) << c.name << " " << c.version;
        EXPECT_EQ(suite, c.suite ? c.suite : &c) << "nothing is written on failure";
        // Releasing takes the same name and version check as acquiring, so both give the same
        // error code.
        EXPECT_EQ(broker.ReleaseSuite(c.name, c.version), error);
    }
    // The answer is 1 for equal strings, the reverse of strcmp, and a common beginning is not
    // enough.
    EXPECT_EQ(broker.IsEqual("abc", "abc"), 1);
    EXPECT_EQ(broker.IsEqual("abc", "abcd"), 0);
    EXPECT_EQ(broker.Undefined(), PI_NOT_IMPLEMENTED);
    void* block = nullptr;
    EXPECT_EQ(broker.AllocateBlock(10, &block), 0);
    // The block may move, so the new address replaces the old one in the same variable and that
    // one is freed.
    EXPECT_EQ(broker.ReallocateBlock(block, 100, &block), 0);
    EXPECT_EQ(broker.FreeBlock(block), 0);
}

TEST(BufferSuite, NewReportsTheSizeAndDisposeClears) {
    const PSBufferSuite1& buffers = *host_Tables().bufferSuite;
    std::uint32_t requested = 100;
    char* a = buffers.New(&requested, 10);
    // Without a requested size the second argument, the minimum, decides: this block gets 10
    // bytes, the one above its requested 100.
    char* b = buffers.New(nullptr, 10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(buffers.GetSize(a), 100u);
    EXPECT_EQ(buffers.GetSize(b), 10u);
    EXPECT_EQ(buffers.GetSize(nullptr), 0u);
    // Fills the whole reported size, so that a memory checker can notice a block that is really
    // shorter.
    std::memset(a, 1, 100);
    // Dispose takes the address of the pointer because it also sets the caller's pointer to null.
    buffers.Dispose(&a);
    buffers.Dispose(&b);
    EXPECT_EQ(a, nullptr);
    EXPECT_GT(buffers.GetSpace(), 0u);
}

TEST(ProcedureTables, VersionsCountsAndHandles) {
    const HostTables& t = host_Tables();
    EXPECT_EQ(t.bufferProcs->version, 2);
    EXPECT_EQ(t.bufferProcs->count, 5);
    EXPECT_EQ(t.handleProcs->version, 1);
    EXPECT_EQ(t.handleProcs->count, 7);
    EXPECT_EQ(t.resourceProcs->version, 3);
    EXPECT_EQ(t.resourceProcs->count, 4);
    EXPECT_EQ(t.resourceProcs->addProc(0, nullptr), PI_MEMORY_FULL);
    EXPECT_EQ(t.descriptorParameters->playInfo, 1);

    // A handle is no address of the data; the bytes are reached through lockProc and the pointer
    // is used until unlockProc.
    PIHandle handle = t.handleProcs->newProc(8);
    char* bytes = t.handleProcs->lockProc(handle, 0);
    EXPECT_EQ(std::count(bytes, bytes + 8, 0), 8) << "zero-initialised";
    t.handleProcs->unlockProc(handle);
    // Resizing may move the data, so it is done while unlocked, and the bytes are locked again
    // below instead of using the earlier pointer.
    EXPECT_EQ(t.handleProcs->setSizeProc(handle, 4096), 0);
    EXPECT_EQ(t.handleProcs->getSizeProc(handle), 4096);
    bytes = t.handleProcs->lockProc(handle, 0);
    EXPECT_EQ(bytes[4095], 0) << "the grown part is zeroed too";
    t.handleProcs->unlockProc(handle);
    t.handleProcs->disposeProc(handle);

    PIBufferID buffer = nullptr;
    EXPECT_EQ(t.bufferProcs->allocateProc(16, &buffer), 0);
    auto* data = static_cast<std::uint8_t*>(t.bufferProcs->lockProc(buffer, 0));
    EXPECT_EQ(std::count(data, data + 16, 0), 16);
    t.bufferProcs->freeProc(buffer);
}

// A 32-bit picture of 4 x 3 pixels whose bytes count up, rows in memory order (row y is entry y).
struct PortPicture {
    // The picture takes 48 bytes, 16 a row. Byte c of pixel x in row y has the offset and the
    // value 16 * y + 4 * x + c, so a value read back tells where it came from.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4 * 3 * 4);
    std::vector<std::uint8_t*> rows;
    PortImage image;
    PortPicture() {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i);
        // The row pointers lead into this object's own pixels, so a copy of the picture would
        // still refer to the original's bytes.
        for (int y = 0; y < 3; ++y)
            rows.push_back(pixels.data() + y * 16);
        image = {rows.data(), 4, 3, 32};
    }
};

TEST(ChannelPorts, ReadsAndWritesOneBytePerPixel) {
    const PSChannelPortsSuite& ports = *host_Tables().channelPortsSuite;
    PortPicture picture;
    // The 2 is the byte within each pixel that the port stands for.
    ChannelPort port{&picture.image, 2, nullptr};

    // 2 x 2 at left 1: the bytes at offsets 6 and 10 of the rows (the red bytes of pixels 1 and 2).
    std::uint8_t read[2][2] = {};
    // The order is top, left, bottom, right, with the last two exclusive: rows 0 and 1, columns 1
    // and 2. Column 1 gives 1 * 4 + 2 = 6 and column 2 gives 10.
    PIVRect rect{0, 1, 2, 3};
    // The row step is given in bits: 16 are the 2 bytes of one row of the array.
    PIPixelMemoryDesc memory{read, 16, 8, 0, 8};
    EXPECT_EQ(ports.ReadPixelsFromLevel(&port, 0, &rect, &memory), 0);
    EXPECT_EQ(read[0][0], 6);
    EXPECT_EQ(read[0][1], 10);
    EXPECT_EQ(read[1][0], 16 + 6);
    EXPECT_EQ(read[1][1], 16 + 10);

    std::uint8_t written[2][2] = {{200, 201}, {202, 203}};
    PIPixelMemoryDesc source{written, 16, 8, 0, 8};
    EXPECT_EQ(ports.WritePixelsToBaseLevel(&port, &rect, &source), 0);
    EXPECT_EQ(picture.pixels[6], 200);
    EXPECT_EQ(picture.pixels[10], 201);
    EXPECT_EQ(picture.pixels[16 + 6], 202);
    EXPECT_EQ(picture.pixels[5], 5) << "other bytes of the pixel stay";

    // A rectangle reaching past the picture reads only what lies inside it.
    std::uint8_t wide[4][6] = {};
    // Rows -1 to 2 and columns 2 to 7 make the 4 x 6 array. Pixels keep their places in it:
    // picture row 0 lands in wide[1], where column 2 gives the 201 written above and column 3
    // gives 14. Places outside the picture keep their zeros.
    PIVRect outside{-1, 2, 3, 8};
    PIPixelMemoryDesc wideMemory{wide, 48, 8, 0, 8};
    EXPECT_EQ(ports.ReadPixelsFromLevel(&port, 0, &outside, &wideMemory), 0);
    EXPECT_EQ(wide[1][0], 200 + 1);
    EXPECT_EQ(wide[1][1], 14);
    EXPECT_EQ(wide[1][2], 0);
    EXPECT_EQ(wide[0][0], 0);

    PIVRect bounds{};
    EXPECT_EQ(ports.GetBounds(&port, 0, &bounds), 0);
    EXPECT_EQ(bounds.bottom, 3);
    EXPECT_EQ(bounds.right, 4);
    int32_t levels = 0;
    // The count of 1 is written even though the call reports that it is not implemented.
    EXPECT_EQ(ports.CountLevels(&port, &levels), PI_NOT_IMPLEMENTED);
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(ports.GetDepth(), PI_NOT_IMPLEMENTED);
}

TEST(ChannelPorts, ScaledReadHalvesThePicture) {
    const PSChannelPortsSuite& ports = *host_Tables().channelPortsSuite;
    PortPicture picture;
    ChannelPort port{&picture.image, 0, nullptr};
    std::uint8_t read[2][2] = {};
    // Source and target rectangles again run top, left, bottom, right: 2 rows of 4 pixels become 1
    // row of 2. Pixel 2 starts at byte 8, the second value expected.
    PIScaling scaling{{0, 0, 2, 4}, {0, 0, 1, 2}};
    PIPixelMemoryDesc memory{read, 16, 8, 0, 8};
    EXPECT_EQ(ports.ReadScaledPixels(&port, nullptr, &scaling, &memory), 0);
    // Steps of 2 from half a pixel in: pixels 0 and 2 of row 0.
    EXPECT_EQ(read[0][0], 0);
    EXPECT_EQ(read[0][1], 8);
}

TEST(ChannelPorts, NewPortsOperationsAndTheBlur) {
    const PSChannelPortsSuite& ports = *host_Tables().channelPortsSuite;
    PIChannelPort made = nullptr;
    // Bottom 6 and right 5 make a picture 6 high and 5 wide; unequal sides reveal swapped
    // dimensions.
    PIVRect rect{0, 0, 6, 5};
    ASSERT_EQ(ports.New(&made, &rect, 8), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->image->width, 5);
    EXPECT_EQ(made->image->height, 6);

    PIBoolean supported = 0;
    EXPECT_EQ(ports.SupportsOperation("Photoshop Motion Blur Filter", &supported), 0);
    EXPECT_EQ(supported, 0) << "another name leaves the flag alone";
    EXPECT_EQ(ports.SupportsOperation(PI_GAUSSIAN_BLUR, &supported), 0);
    EXPECT_EQ(supported, 1);

    // Any other operation copies; the blur keeps a constant picture constant (within one truncation per
    // pass).
    OwnedImage input(5, 6, 32);
    std::fill(input.pixels.begin(), input.pixels.end(), std::uint8_t(120));
    ChannelPort in{&input, 1, nullptr};
    EXPECT_EQ(ports.ApplyOperation("Copy", &in, made, nullptr, nullptr), 0);
    // The last pixel of the last row shows that the copy reached the far corner.
    EXPECT_EQ(made->image->rows[5][4], 120);
    std::int32_t strength = 4096;
    EXPECT_EQ(ports.ApplyOperation(PI_GAUSSIAN_BLUR, &in, made, nullptr, &strength), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_NEAR(made->image->rows[y][x], 120, 2) << x << "," << y;

    // Into a 32-bit output through the working picture: only the port's byte changes.
    OwnedImage output(5, 6, 32);
    // Input and output ports name different bytes, 1 and 2. At pixel 2 of a row the result belongs
    // at offset 2 * 4 + 2, and its neighbour at 2 * 4 + 1 must stay 0.
    ChannelPort out{&output, 2, nullptr};
    EXPECT_EQ(ports.ApplyOperation(PI_GAUSSIAN_BLUR, &in, &out, nullptr, &strength), 0);
    EXPECT_NEAR(output.rows[3][2 * 4 + 2], 120, 2);
    EXPECT_EQ(output.rows[3][2 * 4 + 1], 0);

    EXPECT_EQ(ports.Dispose(&made), 0);
    EXPECT_EQ(made, nullptr);
}

TEST(GaussianBlur, SpreadsASpikeSymmetricallyAndLeavesShortLinesAlone) {
    OwnedImage image(9, 9, 8);
    // The spike sits in the centre, 4 pixels from each edge, so both sides have equal room and can
    // be compared; the tolerance of 1 allows for rounding.
    image.rows[4][4] = 255;
    gaussian_Blur(image, 9, 9, 65536);
    EXPECT_LT(image.rows[4][4], 255);
    EXPECT_GT(image.rows[4][3], 0);
    EXPECT_NEAR(image.rows[4][3], image.rows[4][5], 1);
    EXPECT_NEAR(image.rows[3][4], image.rows[5][4], 1);

    OwnedImage thin(2, 2, 8);
    std::fill(thin.pixels.begin(), thin.pixels.end(), std::uint8_t(9));
    // The 200 stands out from the 9s around it, so any smoothing of these two-pixel lines would
    // change it.
    thin.rows[0][0] = 200;
    gaussian_Blur(thin, 2, 2, 4096);
    EXPECT_EQ(thin.rows[0][0], 200);
    gaussian_Blur(image, 9, 9, 0);  // P of 0: nothing happens
}

}  // namespace
}  // namespace addinyard
