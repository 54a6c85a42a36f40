// The graphics import filter over a filter library of the test's own, registered in a test hive: a file of
// its extension arrives as a metafile picture; a refused file or a missing library fails cleanly and is
// logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixelon/formats/graphicsimport/GraphicsImportFilter.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/pixels/Rows.h"
#include "platform/com/picture.h"
#include "platform/log/tests/capture.h"
#include "platform/registry/registry.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using pixelon::COutsideFilter;
using pixelon::COutsideFilterRegistry;

// Runs the graphics import filter against a registry hive written into a temporary folder. The
// fixture lists two filter libraries under this key, one real and one whose path does not exist,
// and loads them into a COutsideFilterRegistry. Tests pick an entry by name, make an IImageFilter
// from it and reach its other interfaces through QueryInterface. They check the picture of a good
// load, the result and log entry of a failed one, and the references held on an owner.
constexpr const char16_t* KEY = u"Software\\Vendor\\Graphics";

// The result code is dropped, and by COM's rules a failed query leaves a null pointer. The object
// itself must not be null. The returned pointer holds a reference of its own, which the owner test
// relies on.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    object->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf()));
    return face;
}

class GraphicsImport : public tavtest::CapturedLogger {
protected:
    GraphicsImport() : CapturedLogger("com.morav.pixelon") {}
    void SetUp() override {
        CapturedLogger::SetUp();
        // Order matters: the storage folder is set and the hive written before the cache is
        // dropped, and the registry object is built last, so that it reads this test's entries.
        registry::set_StorageFolder(folder_.path());
        folder_.write("HKEY_LOCAL_MACHINE.reg",
                      "REGEDIT4\n\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Graphics\\Drawing]\n"
                      "\"Path\"=\"" GRAPHICS_FILTER_FIXTURE
                      "\"\n\"Name\"=\"Test drawing\"\n"
                      "\"Extensions\"=\"wpg drw\"\n\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Graphics\\Gone]\n"
                      "\"Path\"=\"/no/such/filter.so\"\n\"Name\"=\"Gone\"\n\"Extensions\"=\"gon\"\n\n");
        registry::drop_Cache();
        registry_ = std::make_unique<COutsideFilterRegistry>(KEY);
    }
    void TearDown() override {
        // Undoes SetUp backwards: the entries go before the storage folder they were read from is
        // unset.
        registry_.reset();
        registry::set_StorageFolder("");
        CapturedLogger::TearDown();
    }

    COutsideFilter& entry(const char16_t* name) {
        for (int i = 0; i < registry_->get_Count(); ++i)
            if (registry_->get_Filter(i).get_Name() == name) return registry_->get_Filter(i);
        // A reference cannot be null, so an unknown name throws, which GoogleTest reports as a
        // failure of the test.
        throw std::runtime_error("no such filter");
    }
    ComPtr<IImageFilter> filter(const char16_t* name, IUnknown* owner = nullptr) {
        IImageFilter* made = nullptr;
        EXPECT_EQ(pixelon::create_GraphicsImportFilter(entry(name), &made, owner, registry_.get()), S_OK);
        ComPtr<IImageFilter> held;
        // Attach takes over the reference the factory handed out. Assigning the raw pointer would
        // add a second one that nobody releases.
        held.Attach(made);
        return held;
    }

    tavtest::TempFolder folder_;
    std::unique_ptr<COutsideFilterRegistry> registry_;
};

TEST_F(GraphicsImport, FileOfItsExtensionArrivesAsAMetafilePicture) {
    ASSERT_EQ(registry_->get_Count(), 2);
    ComPtr<IImageFilter> f = filter(u"Test drawing");
    const char16_t* text = nullptr;
    ASSERT_EQ(query<IImportFilter>(f.Get())->get_Extension(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"drw");  // case-insensitive order, not the registry's
    ComPtr<IStringList> extensions;
    ASSERT_EQ(f->get_Extensions(extensions.GetAddressOf()), S_OK);
    int count = 0;
    extensions->get_Count(&count);
    EXPECT_EQ(count, 2);
    query<IStringable>(f.Get())->get_String(&text);
    EXPECT_EQ(std::u16string(text), u"Test drawing");
    CLSID id{};
    query<IPersist>(f.Get())->GetClassID(&id);
    EXPECT_EQ(id, com::make_guid("DE24900A-0701-4AE8-A831-B618FB7CE0EC"));

    const std::u16string path = folder_.write("picture.wpg", "red");
    EXPECT_EQ(f->accepts(path.c_str()), S_OK);
    ComPtr<IUnknown> picture;
    ASSERT_EQ(query<IImportFilter>(f.Get())->load_File(picture.GetAddressOf(), path.c_str()), S_OK);
    ASSERT_NE(picture, nullptr);
    SHORT type = 0;
    query<IPicture>(picture.Get())->get_Type(&type);
    // The library hands over a plain Windows metafile, yet the picture must report an enhanced
    // one.
    EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
    query<IStringable>(picture.Get())->get_String(&text);
    EXPECT_EQ(std::u16string(text), path);
    void* rows = nullptr;
    ASSERT_EQ(query<IImage>(picture.Get())->get_Bits(&rows), S_OK);
    ASSERT_NE(rows, nullptr);
    // Row 15, column 20 is the middle of the fixture's 40 × 30 rectangle. Red sits in the low
    // byte, and the mask drops the alpha.
    EXPECT_EQ(pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[15], 20) & 0xFFFFFF, 0x0000FFu);  // red
    EXPECT_TRUE(events().empty());

    // The export interface can be queried, but saving is refused.
    EXPECT_EQ(query<IExportFilter>(f.Get())->save_File(path.c_str(), picture.Get()), E_NOTIMPL);
}

TEST_F(GraphicsImport, RefusedFileOrMissingLibraryFailsAndIsLogged) {
    struct Case {
        const char16_t* filter;
        const char* file;
    };
    // The first file is refused by the library because it does not begin with "red"; the second
    // filter's library cannot be found. Making the filter still succeeds for both, so the failure
    // belongs to load_File.
    for (const Case& c : {Case{u"Test drawing", "blue.wpg"}, Case{u"Gone", "any.gon"}}) {
        const std::u16string path = folder_.write(c.file, "blue");
        // A non-null marker that must not be dereferenced: it shows that load_File clears the
        // output even when it fails.
        IUnknown* picture = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(query<IImportFilter>(filter(c.filter).Get())->load_File(&picture, path.c_str()), E_FAIL)
            << c.file;
        EXPECT_EQ(picture, nullptr) << c.file;
        // Stops here when nothing was logged, since back() on an empty list is undefined. Events
        // add up over the loop, but the path in the expected text tells the two cases apart.
        ASSERT_FALSE(events().empty()) << c.file;
        EXPECT_EQ(events().back().level, "ERROR");
        const std::string expected = "Rendering of " + text::to_Utf8(path) + " failed.";
        const std::string message = events().back().message;
        EXPECT_TRUE(message.ends_with(": " + expected)) << message;
        EXPECT_NE(message.find("ImgAldus"), std::string::npos) << message;
    }
}

TEST_F(GraphicsImport, OwnerIsHeldOnlyWhileAnotherHolderHoldsTheFilter) {
    ComPtr<IStringList> owner;
    ASSERT_EQ(streams::create_TextList(owner.GetAddressOf(), {}), S_OK);
    auto ownerRefs = [&] {
        // AddRef returns the raised count, so one less is the count before the probe: with a
        // single holder it gives 2 and the result is 1.
        const ULONG n = owner->AddRef();
        owner->Release();
        return n - 1;
    };
    const ULONG alone = ownerRefs();
    ComPtr<IImageFilter> listed = filter(u"Test drawing", owner.Get());
    // The first holder adds nothing to the owner. If an owner kept the filter in a list and the
    // filter held the owner in turn, neither count could reach zero.
    EXPECT_EQ(ownerRefs(), alone);
    {
        ComPtr<IImportFilter> outside = query<IImportFilter>(listed.Get());
        // The second holder makes the filter take one reference on its owner; a third adds no
        // more.
        EXPECT_EQ(ownerRefs(), alone + 1);
        ComPtr<IImportFilter> third = outside;
        EXPECT_EQ(ownerRefs(), alone + 1);
    }
    // With the outside holders gone the reference is given back, although listed still keeps the
    // filter alive.
    EXPECT_EQ(ownerRefs(), alone);
}

}  // namespace
