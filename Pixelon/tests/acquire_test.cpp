#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/services/acquire/CTwain.h"
#include "Pixelon/services/acquire/DibPixels.h"
#include "Pixelon/services/acquire/SaneKit.h"
#include "platform/com/ComPtr.h"
#include "platform/com/connection.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi_types.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/TempFolder.h"

// After the layer's headers: the system ones it pulls in define names the layer declares.
#include "TavCommon/tests/program_support.h"

using pixelon::CRgbImg;

#if defined(__SANITIZE_ADDRESS__)
// The SANE test backend copies option texts into buffers one size too small when it opens a device; that
// fault is the backend's, not ours.
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libsane-test.so\n";
}
// It also keeps the buffer of a reader it stops after a failed read. The suppressions name the backend, which
// the fixture keeps loaded for that (the kit unloads it after each test).
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0:suppressions=" TAV_SOURCE_DIR "/acquire_leaks.supp";
}
#endif

namespace {

// A block as the kit hands it over: header, table, rows bottom row first.
std::vector<BYTE> dib_Block(int width, int height, int bitCount, std::vector<RGBQUAD> table,
                            std::vector<std::vector<BYTE>> rowsBottomUp) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biClrUsed = static_cast<DWORD>(table.size());
    const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    std::vector<BYTE> block(sizeof header + table.size() * sizeof(RGBQUAD) + stride * rowsBottomUp.size());
    std::memcpy(block.data(), &header, sizeof header);
    if (!table.empty())
        std::memcpy(block.data() + sizeof header, table.data(), table.size() * sizeof(RGBQUAD));
    BYTE* row = block.data() + sizeof header + table.size() * sizeof(RGBQUAD);
    for (const auto& r : rowsBottomUp) {
        if (!r.empty()) std::memcpy(row, r.data(), std::min(r.size(), stride));
        row += stride;
    }
    return block;
}

struct ImageHolder {
    CRgbImg* image;
    ~ImageHolder() {
        if (image) image->destroy();
    }
    // The four bytes of a pixel, top-down, as 0xRRGGBBFF-style value (red in the high byte).
    uint32_t at(int x, int y) const {
        const BYTE* p = image->get_Rows()[y] + x * 4;
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    }
};

std::vector<RGBQUAD> grey_Table() {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0x77};
    return table;
}

TEST(PixelonDibPixels, ConvertsEveryStoredFormatTopDown) {
    // 1 bit, width 10: the second stored byte holds the last two pixels; a set bit is white whatever the
    // table.
    ImageHolder bits{pixelon::image_FromDib(
        dib_Block(10, 2, 1, {{1, 2, 3, 0}, {4, 5, 6, 0}}, {{0xFF, 0xC0}, {0x81, 0x40}}).data(), 200)};
    ASSERT_TRUE(bits.image);
    std::string top, bottom;
    for (int x = 0; x < 10; ++x) {
        top += bits.at(x, 0) == 0xFFFFFF00u ? '1' : bits.at(x, 0) == 0 ? '0' : '?';
        bottom += bits.at(x, 1) == 0xFFFFFF00u ? '1' : bits.at(x, 1) == 0 ? '0' : '?';
    }
    EXPECT_EQ(top, "1000000101");
    EXPECT_EQ(bottom, "1111111111");

    // 24 bits: stored blue, green, red; the red pixel stays red.
    auto colour = dib_Block(2, 2, 24, {}, {{0, 0, 255, 10, 20, 30}, {1, 2, 3, 4, 5, 6}});
    ImageHolder rgb{pixelon::image_FromDib(colour.data(), colour.size())};
    ASSERT_TRUE(rgb.image);
    EXPECT_EQ(rgb.at(0, 1), 0xFF000000u);
    EXPECT_EQ(rgb.at(1, 1), 0x1E140A00u);
    EXPECT_EQ(rgb.at(0, 0), 0x03020100u);

    // 8 bits over a grey table give the grey pixels of the same 24-bit scan; the table's fourth byte is not
    // used.
    auto grey = dib_Block(2, 2, 8, grey_Table(), {{0, 30}, {3, 6}});
    auto greyAsRgb = dib_Block(2, 2, 24, {}, {{0, 0, 0, 30, 30, 30}, {3, 3, 3, 6, 6, 6}});
    ImageHolder fromTable{pixelon::image_FromDib(grey.data(), grey.size())};
    ImageHolder fromRgb{pixelon::image_FromDib(greyAsRgb.data(), greyAsRgb.size())};
    ASSERT_TRUE(fromTable.image && fromRgb.image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(fromTable.at(x, y), fromRgb.at(x, y)) << x << "," << y;

    // 32 bits keep the stored fourth byte; a negative height counts as its size.
    auto quad = dib_Block(1, 1, 32, {}, {{1, 2, 3, 4}});
    reinterpret_cast<BITMAPINFOHEADER*>(quad.data())->biHeight = -1;
    ImageHolder four{pixelon::image_FromDib(quad.data(), quad.size())};
    ASSERT_TRUE(four.image);
    EXPECT_EQ(four.at(0, 0), 0x03020104u);
}

TEST(PixelonDibPixels, RefusesBlocksTooShortForTheirRows) {
    auto block = dib_Block(4, 3, 24, {}, {{}, {}, {}});
    struct Case {
        const char* name;
        std::size_t size;
        LONG width;
        DWORD colours;
    } cases[] = {
        {"whole", block.size(), 4, 0},
        {"a byte short", block.size() - 1, 4, 0},
        {"header only", sizeof(BITMAPINFOHEADER), 4, 0},
        {"wider than stored", block.size(), 400, 0},
        {"table past the end", block.size(), 4, 1u << 30},
        {"no width", block.size(), 0, 0},
        {"less than a header", 39, 4, 0},
    };
    for (const Case& c : cases) {
        auto copy = block;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
        header->biWidth = c.width;
        header->biClrUsed = c.colours;
        ImageHolder image{pixelon::image_FromDib(copy.data(), c.size)};
        EXPECT_EQ(image.image != nullptr, std::string(c.name) == "whole") << c.name;
    }
}

// The busy listener of an acquisition object: the pictures it was told of. Its progress listener is a
// tavtest::CFakeProgress, which answers the questions whether to stop.
class CBusyListener : public com::ComObject<IBusyNotify> {
public:
    HRESULT begin_Busy(const char16_t*) override { return S_OK; }
    HRESULT end_Busy() override { return S_OK; }
    HRESULT set_Progress(IUnknown* object, LONG_PTR) override {
        pictures.push_back(object);
        return S_OK;
    }

    std::vector<ComPtr<IUnknown>> pictures;
};

// One small test device; the backend takes unset values as zero, so all are given.
const std::string kTestDevice =
    "number_of_devices 1\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\nthree-pass-order RGB\n"
    "resolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\nresolution 50.0\n"
    "test-picture \"Solid black\"\ninvert-endianess false\nread-limit false\nread-limit-size 1\n"
    "read-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\nfuzzy-parameters false\n"
    "ppl-loss 0\nnon-blocking false\nselect-fd false\nenable-test-options false\ngeometry_min 0.0\n"
    "geometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 30.0\n";

// A SANE configuration folder for the test: dll.conf lists the given backends, test.conf sets the test
// device. The kit is loaded afresh with it and unloaded at the end.
class PixelonAcquire : public testing::Test {
protected:
    void use_Config(const std::string& backends, const std::string& testConf = {}) {
        folder_.file("dll.conf", backends);
        folder_.file("test.conf", kTestDevice + testConf);
        setenv("SANE_CONFIG_DIR", folder_.path().c_str(), 1);
        pixelon::acquire::unload();
        ASSERT_EQ(CreateTWAIN(source_.GetAddressOf()), S_OK);
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(source_.As(&container), S_OK);
        for (auto [iid, listener] : {std::pair<REFIID, IUnknown*>{IID_IBusyNotify, listener_.Get()},
                                     std::pair<REFIID, IUnknown*>{IID_IProgressSrc, progress_.Get()}}) {
            ComPtr<IConnectionPoint> point;
            ASSERT_EQ(container->FindConnectionPoint(iid, point.GetAddressOf()), S_OK);
            DWORD cookie = 0;
            ASSERT_EQ(point->Advise(listener, &cookie), S_OK);
        }
    }
    void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
        // One reference more for the leak report, taken once the kit has loaded the backend.
        static void* backend = nullptr;
        if (!backend) backend = dlopen("libsane-test.so.1", RTLD_LAZY | RTLD_NOLOAD);
#endif
        pixelon::acquire::unload();
    }

    // SANE reads the folder's name once a process, so all tests share one and rewrite its files.
    static const tavtest::TempFolder& shared_Folder() {
        static const tavtest::TempFolder folder{"tav-sane"};
        return folder;
    }
    const tavtest::TempFolder& folder_ = shared_Folder();
    ComPtr<ITwainSource> source_;
    // Made anew with each source.
    void new_Listeners() {
        listener_ = com::make_object<CBusyListener>();
        progress_ = com::make_object<tavtest::CFakeProgress>();
    }
    ComPtr<CBusyListener> listener_ = com::make_object<CBusyListener>();
    ComPtr<tavtest::CFakeProgress> progress_ = com::make_object<tavtest::CFakeProgress>();
};

// The picture scanimage makes of the same device, as 0xRRGGBB per pixel top-down.
struct Reference {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

std::optional<Reference> scanimage_Reference(const tavtest::TempFolder& folder) {
    const std::string out = folder.path("reference.pnm");
    // SANE's test backend has been seen to deadlock at its exit: a minute is many times a scan's time.
    if (tavtest::run_Program({"scanimage", "-d", "test:0", "--format=pnm", "-o", out}, 60) != 0)
        return std::nullopt;
    std::istringstream in(tavtest::TempFolder::read_File(out));
    std::string magic;
    in >> magic;
    auto number = [&in] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        int value = 0;
        in >> value;
        return value;
    };
    Reference ref;
    ref.width = number();
    ref.height = number();
    const int maxval = magic == "P4" ? 1 : number();
    in.get();
    const int sampleBytes = maxval > 255 ? 2 : 1;
    auto sample = [&in, sampleBytes] {
        int high = in.get();
        if (sampleBytes == 2) in.get();
        return static_cast<uint32_t>(high);
    };
    for (int y = 0; y < ref.height; ++y) {
        int bits = 0, byte = 0;
        for (int x = 0; x < ref.width; ++x) {
            if (magic == "P6") {
                uint32_t r = sample(), g = sample(), b = sample();
                ref.pixels.push_back(r << 16 | g << 8 | b);
            } else if (magic == "P5") {
                uint32_t v = sample();
                ref.pixels.push_back(v << 16 | v << 8 | v);
            } else {
                if (bits == 0) byte = in.get(), bits = 8;
                --bits;
                ref.pixels.push_back((byte >> bits) & 1 ? 0 : 0xFFFFFF);
            }
        }
    }
    if (!in) return std::nullopt;
    return ref;
}

TEST_F(PixelonAcquire, ScansTheTestDeviceAsScanimageSeesIt) {
    struct Case {
        const char* conf;
    } cases[] = {
        {"mode Color\ntest-picture \"Color pattern\"\n"},
        {"mode Color\nthree-pass true\nthree-pass-order BGR\ntest-picture \"Color pattern\"\n"},
        {"mode Gray\ntest-picture \"Grid\"\n"},
        {"mode Gray\ndepth 16\ntest-picture \"Color pattern\"\n"},
        {"mode Lineart\ntest-picture \"Grid\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        use_Config("test\n", c.conf);
        auto ref = scanimage_Reference(folder_);
        ASSERT_TRUE(ref);
        ASSERT_GT(ref->width * ref->height, 100);

        ComPtr<IUnknown> picture;
        ASSERT_EQ(source_->acquire(picture.GetAddressOf(), nullptr), S_OK);
        ComPtr<IImage> image;
        ASSERT_EQ(picture.As(&image), S_OK);
        int width = 0, height = 0;
        ASSERT_EQ(image->get_Size(&width, &height), S_OK);
        EXPECT_EQ(width, ref->width);
        EXPECT_EQ(height, ref->height);
        void* bits = nullptr;
        ASSERT_EQ(image->get_Bits(&bits), S_OK);
        auto rows = static_cast<BYTE**>(bits);
        int wrong = 0;
        for (int y = 0; y < height && y < ref->height; ++y)
            for (int x = 0; x < width && x < ref->width; ++x) {
                const BYTE* p = rows[y] + x * 4;
                wrong +=
                    (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) != ref->pixels[y * ref->width + x];
            }
        EXPECT_EQ(wrong, 0);

        ComPtr<IStringable> named;
        const char16_t* name = nullptr;
        ASSERT_EQ(picture.As(&named), S_OK);
        ASSERT_EQ(named->get_String(&name), S_OK);
        EXPECT_EQ(std::u16string(name), u"scan.jpg");
        // The listeners got the very picture.
        ASSERT_EQ(listener_->pictures.size(), 1u);
        EXPECT_EQ(listener_->pictures[0].Get(), static_cast<IUnknown*>(image.Get()));
        listener_->pictures.clear();
        source_.Reset();
    }
}

TEST_F(PixelonAcquire, FailsCleanlyWithoutADeviceOrAfterACancelOrAFailedTransfer) {
    struct Case {
        const char* name;
        std::string backends, conf;
        HRESULT cancel;
        HRESULT selected;
    } cases[] = {
        {"no device", "", "", S_OK, E_FAIL},
        {"cancelled", "test\n", "", S_FALSE, S_OK},
        {"failed transfer", "test\n", "read-status-code \"SANE_STATUS_IO_ERROR\"\n", S_OK, S_OK},
        {"jammed", "test\n", "read-status-code \"SANE_STATUS_JAMMED\"\n", S_OK, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_Config(c.backends, c.conf);
        progress_->set_Answer(c.cancel);
        EXPECT_EQ(source_->is_Available(), S_OK);
        EXPECT_EQ(source_->select_Source(nullptr), c.selected);
        IUnknown* picture = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(source_->acquire(&picture, nullptr), E_FAIL);
        EXPECT_EQ(picture, nullptr);
        EXPECT_TRUE(listener_->pictures.empty());
        if (c.cancel != S_OK) {
            EXPECT_GT(progress_->asked(), 0);
        }

        // The image interfaces of the object information fall back to the object itself.
        ComPtr<IObjectInfo> info;
        ASSERT_EQ(source_.As(&info), S_OK);
        ComPtr<IImage> image;
        EXPECT_EQ(info->query_Object(IID_IImage, reinterpret_cast<void**>(image.GetAddressOf())),
                  E_NOINTERFACE);
        ComPtr<ISelection> selection;
        ASSERT_EQ(source_.As(&selection), S_OK);
        EXPECT_EQ(selection->get_Selected(IID_IImage, reinterpret_cast<void**>(image.GetAddressOf())),
                  E_FAIL);
        source_.Reset();
        new_Listeners();
    }
}

TEST_F(PixelonAcquire, CancelStopsTheScanAndLeavesTheDeviceReady) {
    // The frame of the test device is 79 x 59 bytes a pass; a read limit spreads it over many reads.
    const std::string colourPasses =
        "mode Color\nthree-pass true\ntest-picture \"Color pattern\"\nread-limit true\nread-limit-size "
        "1024\n";
    struct Case {
        const char* name;
        std::string conf;
        int cancelAfter;
    } cases[] = {
        {"before the first read", "", 0},
        {"within the frame", "read-limit true\nread-limit-size 64\n", 3},
        {"within the second pass", colourPasses, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_Config("test\n", c.conf);
        for (int round = 0; round < 3; ++round) {
            // The first c.cancelAfter questions of this round go on, the next one stops.
            const int asked = progress_->asked();
            progress_->cancel_From(asked + c.cancelAfter + 1);
            IUnknown* picture = reinterpret_cast<IUnknown*>(1);
            EXPECT_EQ(source_->acquire(&picture, nullptr), E_FAIL);
            EXPECT_EQ(picture, nullptr);
            EXPECT_TRUE(listener_->pictures.empty());
            // The scan stops at the first "cancel".
            EXPECT_EQ(progress_->asked() - asked, c.cancelAfter + 1);
        }
        progress_->cancel_From(0);
        ComPtr<IUnknown> picture;
        EXPECT_EQ(source_->acquire(picture.GetAddressOf(), nullptr), S_OK);
        EXPECT_EQ(listener_->pictures.size(), 1u);
        source_.Reset();
        new_Listeners();
    }
}

TEST_F(PixelonAcquire, ObjectInfoScansOnlyForImageInterfaces) {
    use_Config("test\n");
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(source_.As(&info), S_OK);
    ComPtr<ITwainSource> self;
    ASSERT_EQ(info->query_Object(IID_ITwainSource, reinterpret_cast<void**>(self.GetAddressOf())), S_OK);
    EXPECT_EQ(self.Get(), source_.Get());
    EXPECT_TRUE(listener_->pictures.empty());

    ComPtr<IDisplayImage> display;
    ASSERT_EQ(info->query_Object(IID_IDisplayImage, reinterpret_cast<void**>(display.GetAddressOf())), S_OK);
    EXPECT_EQ(listener_->pictures.size(), 1u);

    const char16_t* kind = nullptr;
    const char16_t* text = u"kept";
    EXPECT_EQ(info->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Twain Source");
    EXPECT_EQ(std::u16string(text), u"kept");
    IUnknown* properties = nullptr;
    EXPECT_EQ(info->get_Properties(&properties), E_FAIL);
}

TEST_F(PixelonAcquire, NamesTheDeviceAndKeepsTheApplicationName) {
    use_Config("test\n");
    ComPtr<IText> text;
    ASSERT_EQ(source_.As(&text), S_OK);
    const char16_t* name = nullptr;
    ASSERT_EQ(text->get_Text(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"test:0");
    ComPtr<IConfigurable> config;
    ASSERT_EQ(source_.As(&config), S_OK);
    EXPECT_TRUE(config->Configure(nullptr, nullptr, 0));
    EXPECT_FALSE(config->load_Settings(nullptr));

    ASSERT_EQ(text->put_Text(u"Familienchronik für Büro und Haus, Version 2"), S_OK);
    const std::string stored = pixelon::acquire::get_AppName();
    EXPECT_EQ(stored.size(), 32u);
    EXPECT_EQ(stored.substr(0, 18), "Familienchronik f\xFC");
}

}  // namespace
