/*
 * Builds the surroundings of the drawing tests: white memory bitmaps with a core library device on
 * them, picture files and settings stores. The device factory is loaded once and serves every
 * DeviceBitmap. A test draws through the device and reads the result back from the same bitmap
 * with pixel or ink.
 */
#include "TavNode/objects/tests/ObjectFixtures.h"

#include <filesystem>

#include <vector>
#include "Pixelon/codecs/FromFilename.h"
#include "TavCommon/settings/Properties.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

extern "C" {
using CreateFamilyTree = HRESULT (*)(IFamilyTree** out);
}

namespace node::test {

namespace {

// The core library's device factory, loaded once as the programs load the library.
IDeviceFactory* device_Factory() {
    // The static keeps the reference, so callers borrow the pointer and must not release it. A
    // failed step leaves it null for good, as the load is not tried again.
    static com::ComPtr<IDeviceFactory> factory = [] {
        com::ComPtr<IDeviceFactory> made;
        const std::filesystem::path library = std::filesystem::path(TAV_BINARY_DIR) / "bin" / "TavQuivetU.so";
        HMODULE module = LoadLibraryW(text::from_Utf8(library.string()).c_str());
        auto create = module ? reinterpret_cast<CreateFamilyTree>(GetProcAddress(module, "CreateFamilyTreeW"))
                             : nullptr;
        com::ComPtr<IFamilyTree> tree;
        com::ComPtr<IObjectFactory> objects;
        IUnknown* object = nullptr;
        if (create && SUCCEEDED(create(&tree)) && SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&objects))) &&
            SUCCEEDED(objects->create_Object(IID_IDeviceFactory, &object))) {
            object->QueryInterface(IID_PPV_ARGS(&made));
            // made holds its own reference by now, so the one from create_Object is given back.
            object->Release();
        }
        return made;
    }();
    return factory.Get();
}

}  // namespace

DeviceBitmap::DeviceBitmap(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    // The negative height puts the top row first in memory.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The context's first bitmap is kept so that it can be put back before ours is deleted.
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    IDeviceFactory* factory = device_Factory();
    EXPECT_NE(factory, nullptr) << "the core library's device factory";
    if (factory) factory->create(nullptr, &device_, dc_);
    // A draft surface draws pictures from their previews; the readers of whole pictures are the core
    // library's business and stay out of these tests.
    if (device_ && device_->get_Canvas()) device_->get_Canvas()->SetDraft(true);
}

DeviceBitmap::~DeviceBitmap() {
    // The device was made on dc_, so it goes before the context. The bitmap is then selected out,
    // because GDI should not be asked to delete one that is still selected.
    device_ = nullptr;
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

Box DeviceBitmap::ink() const {
    // Starts inside out, so the first inked pixel sets all four edges; right still at -1
    // afterwards means that none was found.
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (pixel(x, y) != 0xFFFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return Box{0, 0, 0, 0};
    // right and bottom are the last inked pixels, hence the + 1: columns 10 to 39 give width 30.
    return Box{left, top, right - left + 1, bottom - top + 1};
}

// folder_ is declared first in the class, so it exists before the two environment settings take
// its paths and outlives them.
ObjectTest::ObjectTest()
    : folder_("tav-objects"),
      temp_("TMPDIR", folder_.path()),
      registry_("TAV_REGISTRY_DIR", folder_.path("registry")) {}

std::u16string ObjectTest::write_Picture(const char* name, int width, int height,
                                         const std::function<COLORREF(int, int)>& colour) const {
    const std::u16string path = folder_.wide(name);
    // The name may hold a folder, as in "pictures/tile.png".
    std::filesystem::create_directories(std::filesystem::path(folder_.path(name)).parent_path());
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<BYTE*> rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = colour(x, y);
        // pixels has its full size from the start, so these row pointers stay valid until the
        // picture is written.
        rows.push_back(reinterpret_cast<BYTE*>(&pixels[static_cast<std::size_t>(y * width)]));
    }
    pixelon::CCodec* writer = FromFilename(path.c_str(), false);
    EXPECT_NE(writer, nullptr);
    if (writer) {
        EXPECT_TRUE(writer->write_Rgba(width, height, rows.data()));
        writer->release();
    }
    return path;
}

com::ComPtr<IProperties> ObjectTest::file_Store(const char* name) const {
    com::ComPtr<IProperties> store;
    // Attach takes over the reference that comes with the pointer and adds none.
    store.Attach(create_IniSettings(folder_.wide(name).c_str()));
    return store;
}

}  // namespace node::test
