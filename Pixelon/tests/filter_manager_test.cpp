// The filter managers over the format filters, the static file-filter lists and the resolver that asks for a
// missing file, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Pixelon/filters/DialogUriResolver.h"
#include "Pixelon/filters/StaticFileFilters.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IImageReader.h"
#include "Pixelon/services/FilterManagers.h"
#include "TavCommon/tests/common_log_capture.h"
#include "platform/com/DataSource.h"
#include "platform/com/dataobject.h"
#include "platform/com/guid.h"
#include "platform/com/memory.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/wmf_builder.h"
#include "platform/gdi/wmf.h"
#include "platform/text/text.h"
#include "platform/win/dropfiles.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "streams/streams.h"

namespace {

// These are the GDI+ image format ids for JPEG and GIF. The filters answer with such an id as
// their class id, which lets the tests tell one filter from another.
constexpr GUID JPEG = com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID GIF = com::make_guid("B96B3CB0-0728-11D3-9D7B-0000F81EF32E");

// Kind 0 gives the filters for pictures. Kind 1, used further down, gives the list for documents.
ComPtr<IImageFilterManager> import_Manager() {
    ComPtr<IImageFilterManager> manager;
    EXPECT_EQ(CreateImportFiltersW(&manager, 0), S_OK);
    return manager;
}

ComPtr<IImageFilterManager> export_Manager() {
    ComPtr<IImageFilterManager> manager;
    EXPECT_EQ(CreateExportFiltersW(&manager, 1), S_OK);
    return manager;
}

std::vector<std::u16string> texts_Of(IStringList* list) {
    std::vector<std::u16string> texts;
    int count = 0;
    list->get_Count(&count);
    // List items are numbered from 1. An item that cannot be read is left out, so a comparison
    // with the expected texts then fails by its length.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* text = nullptr;
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_String(&text)))
            texts.emplace_back(text);
    }
    return texts;
}

std::vector<std::u16string> extensions_Of(IImageFilter* filter) {
    ComPtr<IStringList> list;
    EXPECT_EQ(filter->get_Extensions(&list), S_OK);
    return texts_Of(list.Get());
}

GUID format_Of(IUnknown* object) {
    ComPtr<IPersist> persist;
    // The id stays all zeros if the object has no IPersist, and that matches neither JPEG nor GIF.
    GUID id{};
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&persist)))) persist->GetClassID(&id);
    return id;
}

// (key, name) of every item of a filter list, in order.
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
Pairs pairs_Of(IFilterInfoList* list) {
    Pairs pairs;
    int count = 0;
    list->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        ComPtr<IFilterInfo> item;
        const char16_t *key = nullptr, *name = nullptr;
        // A pair is added when both texts can be read, and both are copied, so the result does not
        // depend on the items staying alive.
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_Key(&key)) &&
            SUCCEEDED(item->get_Name(&name)))
            pairs.emplace_back(key, name);
    }
    return pairs;
}

std::pair<int, int> size_Of(IUnknown* object) {
    ComPtr<IImage> image;
    // An object without IImage gives (0, 0), a size that no successful case here expects.
    int width = 0, height = 0;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&image)))) image->get_Size(&width, &height);
    return {width, height};
}

class FilterManager : public testing::Test {
protected:
    // Without these two variables no dialog can reach a display, so calls that would ask the user
    // fail at once instead of waiting. They are removed for the whole process.
    void SetUp() override {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    // A picture of the given size made through the manager's object factory; the fixture keeps its rows.
    ComPtr<IUnknown> new_Picture(IImageFilterManager* manager, int width, int height) {
        // The picture comes from the manager's own factory, so it is the kind of object that the
        // manager's filters expect to save.
        ComPtr<IObjectFactory> factory;
        EXPECT_EQ(manager->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
        ComPtr<IUnknown> object;
        EXPECT_EQ(factory->create_Object(IID_IImage, &object), S_OK);
        ComPtr<IImageBits> image;
        EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&image)), S_OK);
        // The picture is handed the bare row pointers. The holders are therefore collected in the
        // fixture, which keeps the pixels valid until the test ends.
        rows_.push_back(std::make_unique<pixelon::RowsHolder>(pixelon::new_Rows32(width, height)));
        EXPECT_EQ(image->set_Rows(rows_.back()->get(), width, height, 0), S_OK);
        return object;
    }
    // A picture saved through the export manager.
    std::u16string saved(const char16_t* name, int width = 5, int height = 3) {
        const std::u16string path = folder_.get_Path(name);
        auto exports = export_Manager();
        // The extension of the name picks the format. The manager and the new picture both live
        // until the save is finished.
        EXPECT_EQ(exports->save_File(path.c_str(), new_Picture(exports.Get(), width, height).Get()), S_OK);
        return path;
    }
    win::CTempFolder folder_{u"tavfilters"};
    std::vector<std::unique_ptr<pixelon::RowsHolder>> rows_;
};

TEST_F(FilterManager, FactoriesMakeTheKindsAndRefuseOthers) {
    // The marker value shows that a refused kind leaves the output untouched. It must be a plain
    // pointer, because a ComPtr would try to release the address 0x1.
    IImageFilterManager* untouched = reinterpret_cast<IImageFilterManager*>(0x1);
    EXPECT_EQ(CreateImportFiltersW(&untouched, 2), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<IImageFilterManager*>(0x1));

    // Only the export manager offers to save as; only the import managers to open.
    struct Case {
        ComPtr<IImageFilterManager> manager;
        HRESULT open, saveAs;
    };
    ComPtr<IImageFilterManager> documents;
    ASSERT_EQ(CreateImportFiltersW(&documents, 1), S_OK);
    // E_INVALIDARG means that the manager does not offer the operation. E_FAIL means that it does,
    // but that the dialog was answered as cancelled.
    const Case cases[] = {{import_Manager(), E_FAIL, E_INVALIDARG},
                          {documents, E_FAIL, E_INVALIDARG},
                          {export_Manager(), E_INVALIDARG, E_FAIL}};
    for (const Case& c : cases) {
        ComPtr<IDocumentFile> file;
        ASSERT_EQ(c.manager->QueryInterface(IID_PPV_ARGS(&file)), S_OK);
        // Without a display the dialog answers as cancelled.
        EXPECT_EQ(file->FileOpen(u"/tmp/a.jpg", nullptr), c.open);
        EXPECT_EQ(file->FileSaveAs(u"/tmp/a.jpg", nullptr), c.saveAs);
    }
}

TEST_F(FilterManager, ExtensionsOfTheImportAndExportForms) {
    // In the map's order; the export form adds the ZIP archive of a picture and its page, the import form
    // Photo CD, the video streams and icons; the document list has RTF and plain text.
    const std::vector<std::u16string> exported = {u"bmp",  u"emf", u"gif", u"jpeg", u"jpg", u"pcx", u"png",
                                                  u"png8", u"tga", u"tif", u"tiff", u"wmf", u"zip"};
    const std::vector<std::u16string> imported = {u"avi",  u"bmp", u"divx", u"emf",  u"gif", u"ico", u"jpeg",
                                                  u"jpg",  u"mp3", u"mpeg", u"mpg",  u"pcd", u"pcx", u"png",
                                                  u"png8", u"tga", u"tif",  u"tiff", u"wmf", u"wmv"};
    struct Case {
        ComPtr<IImageFilterManager> manager;
        std::vector<std::u16string> extensions;
    };
    ComPtr<IImageFilterManager> documents;
    ASSERT_EQ(CreateImportFiltersW(&documents, 1), S_OK);
    const Case cases[] = {{import_Manager(), imported},
                          {export_Manager(), exported},
                          {documents, {u"doc", u"ini", u"rtf", u"txt"}}};
    for (const Case& c : cases) {
        ComPtr<IStringList> list;
        ASSERT_EQ(c.manager->get_Extensions(&list), S_OK);
        // Order counts in this comparison as well as content: "png" must come before "png8", and
        // "tif" before "tiff".
        EXPECT_EQ(texts_Of(list.Get()), c.extensions);
    }
}

TEST_F(FilterManager, FindFilterByExtensionIgnoresCaseAndTheDot) {
    auto manager = import_Manager();
    struct Case {
        const char16_t* extension;
        HRESULT result;
        GUID format;
    };
    // An empty extension is a valid question without an answer and gives E_FAIL, while a null
    // pointer is a wrong argument and gives E_INVALIDARG.
    const Case cases[] = {{u".JPG", S_OK, JPEG}, {u"jpeg", S_OK, JPEG}, {u"Gif", S_OK, GIF},
                          {u"xyz", E_FAIL, {}},  {u"", E_FAIL, {}},     {nullptr, E_INVALIDARG, {}}};
    for (const Case& c : cases) {
        ComPtr<IImageFilter> filter;
        EXPECT_EQ(manager->find_FilterByExtension(&filter, c.extension), c.result);
        // A filter must come back exactly when the call succeeds.
        EXPECT_EQ(filter != nullptr, c.result == S_OK);
        if (filter) {
            EXPECT_EQ(format_Of(filter.Get()), c.format);
        }
    }
    ComPtr<IImageFilter> filter;
    // Both extensions appear in the import list, so these failures show that the export manager
    // keeps a list of its own.
    EXPECT_EQ(export_Manager()->find_FilterByExtension(&filter, u"pcd"), E_FAIL);
    EXPECT_EQ(export_Manager()->find_FilterByExtension(&filter, u"ico"), E_FAIL);
}

TEST_F(FilterManager, FindFilterTestsTheFileOfItsExtension) {
    auto manager = import_Manager();
    // The picture is really written, because the import manager tests the content of a file and
    // not just its extension.
    const std::u16string jpeg = saved(u"photo.JPG");
    const std::u16string png = saved(u"a.png");
    ComPtr<IImageFilter> filter;
    ASSERT_EQ(manager->find_Filter(&filter, jpeg.c_str()), S_OK);
    EXPECT_EQ(format_Of(filter.Get()), JPEG);
    // The first PNG filter comes before the one that also takes "png8".
    ASSERT_EQ(manager->find_Filter(&filter, png.c_str()), S_OK);
    // Both PNG filters could read this file. The list of extensions tells which one was taken, as
    // the other would answer with "png" and "png8".
    EXPECT_EQ(extensions_Of(filter.Get()), std::vector<std::u16string>{u"png"});

    // A missing file fails the content test; without a dot the whole name is the key, and nothing is tested.
    const std::u16string missing = folder_.get_Path(u"missing.gif");
    EXPECT_EQ(manager->find_Filter(&filter, missing.c_str()), STG_E_FILENOTFOUND);
    EXPECT_EQ(filter, nullptr);
    // Here "gif" is no file on disk. The whole name serves as the extension and finds the GIF
    // filter.
    ASSERT_EQ(manager->find_Filter(&filter, u"gif"), S_OK);
    EXPECT_EQ(format_Of(filter.Get()), GIF);
    // A name that matches no extension gives the same result as a missing file.
    EXPECT_EQ(manager->find_Filter(&filter, u"README"), STG_E_FILENOTFOUND);
    EXPECT_EQ(manager->find_Filter(&filter, u""), E_INVALIDARG);
    EXPECT_EQ(manager->find_Filter(nullptr, jpeg.c_str()), E_INVALIDARG);
    // The export manager takes the filter of the extension without a test.
    ASSERT_EQ(export_Manager()->find_Filter(&filter, missing.c_str()), S_OK);
    EXPECT_EQ(format_Of(filter.Get()), GIF);
}

TEST_F(FilterManager, ReadAndSaveGoThroughTheFilterOfThePath) {
    auto manager = import_Manager();
    struct Case {
        const char16_t* name;
        int width, height;
    };
    // Each picture has a different size, so a reader that returned a fixed or an earlier size
    // would fail.
    for (const Case& c : {Case{u"a.bmp", 7, 2}, Case{u"b.png", 3, 4}, Case{u"c.tif", 1, 1}}) {
        const std::u16string path = saved(c.name, c.width, c.height);
        ComPtr<IUnknown> object;
        ASSERT_EQ(manager->read_File(&object, path.c_str()), S_OK) << text::to_Utf8(c.name);
        EXPECT_EQ(size_Of(object.Get()), std::make_pair(c.width, c.height));
    }
    const std::u16string missing = folder_.get_Path(u"gone.bmp");
    ComPtr<IUnknown> object;
    {
        // Logged as a warning with the method, the result and the path.
        common_test::LogCapture capture("com.morav.pixelon");
        EXPECT_EQ(manager->read_File(&object, missing.c_str()), STG_E_FILENOTFOUND);
        const auto entries = capture.entries();
        // One failure must give one log entry, not one for each layer that it passes through.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, "WARN");
        EXPECT_NE(entries[0].message.find("CImageFilterManager::read_File"), std::string::npos);
        // 0x80030002 is STG_E_FILENOTFOUND written as a number.
        EXPECT_NE(entries[0].message.find("0x80030002"), std::string::npos);
        EXPECT_NE(entries[0].message.find(text::to_Utf8(missing)), std::string::npos);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(manager->read_File(&object, nullptr), E_INVALIDARG);
    // The export form has no Photo CD writer.
    auto exports = export_Manager();
    // The folder exists and the picture is valid, so the result comes from the missing filter and
    // not from the disk.
    EXPECT_EQ(exports->save_File(folder_.get_Path(u"x.pcd").c_str(), new_Picture(exports.Get(), 2, 2).Get()),
              STG_E_FILENOTFOUND);
}

TEST_F(FilterManager, FilterTextsOfTheListAndOfThePrimaryFilters) {
    // The class is built directly because get_FilterText is called on it here. The second argument
    // selects the export form, as the ZIP entry in the expected text shows.
    auto manager = com::make_object<pixelon::CImageFilterManager>(u"Software\\None", true);
    const char16_t* text = nullptr;
    ASSERT_EQ(manager->get_FilterText(&text), S_OK);
    const std::u16string all =
        u"*.bmp;*.emf;*.gif;*.jpeg;*.jpg;*.pcx;*.png;*.png8;*.tga;*.tif;*.tiff;*.wmf;*.zip";
    // The text has pairs of label and pattern, separated by "|". The first pair joins all
    // extensions, and one pair for each filter follows in the manager's order, which is not
    // alphabetical.
    EXPECT_EQ(std::u16string(text), u"All files (" + all + u")|" + all +
                                        u"|JPEG File Interchange Format (*.jpeg;*.jpg)|*.jpeg;*.jpg|"
                                        u"Tag Image File Format (*.tif;*.tiff)|*.tif;*.tiff|"
                                        u"Graphics Interchange Format (*.gif)|*.gif|"
                                        u"Paintbrush Image File (*.pcx)|*.pcx|"
                                        u"Windows Bitmap (*.bmp)|*.bmp|"
                                        u"Portable Network Graphics (*.png)|*.png|"
                                        u"Portable Network Graphics (*.png;*.png8)|*.png;*.png8|"
                                        u"Targa Image File (*.tga)|*.tga|"
                                        u"Windows Metafile (*.wmf)|*.wmf|"
                                        u"Enhanced Windows Metafile (*.emf;*.wmf)|*.emf;*.wmf|"
                                        u"ZIP archive with web page (*.zip)|*.zip|");

    // The primary filters: every filter that comes first for one of its extensions, each once.
    const char16_t* primary = nullptr;
    ASSERT_EQ(manager->get_Text(&primary), S_OK);
    std::u16string_view rest = text::view(primary);
    ASSERT_TRUE(rest.starts_with(u"All files (" + all + u")|" + all + u"|"));
    // 14 is the length of the fixed characters around the two copies of the pattern list: 11 for
    // "All files (", 2 for ")|" and 1 for the last "|". The list has 80 characters, so the entries
    // begin at 80 * 2 + 14 = 174.
    const std::u16string_view entries = rest.substr(all.size() * 2 + 14);
    // Comparing lengths shows that no entry is missing or doubled without fixing the order of the
    // entries.
    EXPECT_EQ(entries.size(), text::view(text).size() - all.size() * 2 - 14);
    // This filter is not the first for "png", but it is the first for "png8", which is enough to
    // be listed.
    EXPECT_NE(entries.find(u"Portable Network Graphics (*.png;*.png8)"), std::u16string_view::npos);

    // The same items come through the manager's file filters.
    ComPtr<IFileFilters> filters;
    ASSERT_EQ(manager->get_FileFilters(&filters), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(filters->get_Filters(&list), S_OK);
    Pairs items = pairs_Of(list.Get());
    // Sorting by key and then by name makes the comparison independent of the order in which the
    // primary filters are kept.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (Pairs{{u"*.bmp", u"Windows Bitmap"},
                            {u"*.emf;*.wmf", u"Enhanced Windows Metafile"},
                            {u"*.gif", u"Graphics Interchange Format"},
                            {u"*.jpeg;*.jpg", u"JPEG File Interchange Format"},
                            {u"*.pcx", u"Paintbrush Image File"},
                            {u"*.png", u"Portable Network Graphics"},
                            {u"*.png;*.png8", u"Portable Network Graphics"},
                            {u"*.tga", u"Targa Image File"},
                            {u"*.tif;*.tiff", u"Tag Image File Format"},
                            {u"*.wmf", u"Windows Metafile"},
                            {u"*.zip", u"ZIP archive with web page"}}));
    ComPtr<IImageFilterList> primaries;
    ASSERT_EQ(manager->get_ImageFilters(&primaries), S_OK);
    int count = 0;
    EXPECT_EQ(primaries->get_Count(&count), S_OK);
    // Eleven filters cover the 13 extensions, since jpeg and jpg share one filter, as do tif and
    // tiff.
    EXPECT_EQ(count, 11);
    // Both lists also answer as generic object lists.
    for (IUnknown* any : {static_cast<IUnknown*>(primaries.Get()), static_cast<IUnknown*>(list.Get())}) {
        // The query is made through IUnknown, so it is the list object itself that must know the
        // interface.
        ComPtr<IUnknown> objects;
        EXPECT_EQ(any->QueryInterface(IID_IObjectList, reinterpret_cast<void**>(objects.GetAddressOf())),
                  S_OK);
    }
}

// A reader of `rows` rows that delivers at most `perRead` rows a call, then none.
class CFakeReader final : public com::ComObject<IImageReader> {
public:
    // The announced height and the number of rows really available are separate, so a test can
    // build a reader that ends too early.
    CFakeReader(int height, unsigned rows, unsigned perRead)
        : height_(height), rows_(rows), perRead_(perRead) {}
    HRESULT open(IUnknown*) override { return S_OK; }
    HRESULT close() override { return S_OK; }
    HRESULT get_Size(int* width, int* height) override {
        *width = 2;
        *height = height_;
        return S_OK;
    }
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override {
        // The smallest limit wins. With 2 rows available and 5 allowed for each call, a request
        // for 4 gives 2, and the next one gives 0. The subtraction cannot wrap, because given_
        // grows by at most what is left.
        const unsigned n = std::min({count, perRead_, rows_ - given_});
        // The first byte of each row holds its running number, which marks the row for the writer.
        for (unsigned i = 0; i < n; ++i)
            rows[i][0] = static_cast<BYTE>(given_ + i);
        given_ += n;
        *done = n;
        // Running out of rows is not an error here. The caller learns of it from a count of 0.
        return S_OK;
    }

private:
    int height_;
    unsigned rows_, perRead_, given_ = 0;
};

class CFakeWriter final : public com::ComObject<IImageWriter> {
public:
    HRESULT open(IUnknown*, int, int) override { return S_OK; }
    HRESULT close() override { return S_OK; }
    // Each call is recorded with its row count, so the test can see how the copy was divided.
    HRESULT write_Rows(BYTE** rows, unsigned count) override {
        chunks.push_back(count);
        for (unsigned i = 0; i < count; ++i)
            firsts.push_back(rows[i][0]);
        return S_OK;
    }
    std::vector<unsigned> chunks;
    std::vector<BYTE> firsts;
};

TEST_F(FilterManager, CopyRowsInChunksUntilTheHeight) {
    auto manager = import_Manager();
    struct Case {
        int height;
        unsigned available, perRead, chunk;
        HRESULT result;
        std::vector<unsigned> chunks;
    };
    // Five rows in chunks of 2 give writes of 2, 2 and 1. A reader that delivers one row a call
    // gives three writes of 1, although the chunk is 8: what was read is written at once and not
    // gathered first. A chunk of 0 is refused before anything is written.
    const Case cases[] = {
        {5, 5, 5, 2, S_OK, {2, 2, 1}},
        {3, 3, 1, 8, S_OK, {1, 1, 1}},
        // A reader that runs dry before its height makes the copy fail.
        {4, 2, 5, 4, E_FAIL, {2}},
        {2, 2, 2, 0, E_INVALIDARG, {}},
    };
    for (const Case& c : cases) {
        auto reader = com::make_object<CFakeReader>(c.height, c.available, c.perRead);
        auto writer = com::make_object<CFakeWriter>();
        const HRESULT hr = manager->copy_Rows(writer.Get(), reader.Get(), c.chunk);
        // Just success or failure is compared, not the exact code.
        EXPECT_EQ(SUCCEEDED(hr), SUCCEEDED(c.result)) << c.height << " " << c.chunk;
        // The chunks are checked for failed copies too. The reader that promises 4 rows but has 2
        // still gets those 2 written before the copy fails.
        EXPECT_EQ(writer->chunks, c.chunks);
    }
    EXPECT_EQ(manager->copy_Rows(nullptr, nullptr, 1), E_INVALIDARG);
}

TEST_F(FilterManager, ObjectFactoryMakesInMemoryPictures) {
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(import_Manager()->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    // The factory accepts each of these three interfaces as the way to ask for a picture.
    for (const IID* iid : {&IID_IImage, &IID_IImageBits, &IID_IDisplayImage}) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(factory->create_Object(*iid, &object), S_OK);
        EXPECT_NE(object, nullptr);
    }
    ComPtr<IUnknown> object;
    // IFilterInfo is a known interface, but not one of a picture, so the factory refuses it and
    // gives no object.
    EXPECT_EQ(factory->create_Object(IID_IFilterInfo, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
}

// A data object that offers one medium of one format; the medium's handle is made per request.
class CFakeData final : public com::DataSource<> {
public:
    // The medium comes from a function and not from a stored value, because a receiver may free
    // what it gets. Each request therefore needs a fresh handle.
    CFakeData(CLIPFORMAT format, std::function<STGMEDIUM()> make) : format_(format), make_(std::move(make)) {}
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // The format is noted before it is checked, so refused requests are recorded as well.
        asked.push_back(format->cfFormat);
        if (format->cfFormat != format_) return E_FAIL;
        *medium = make_();
        return S_OK;
    }
    // S_FALSE is a success code too, so a caller has to compare with S_OK to learn whether the
    // format is offered.
    HRESULT QueryGetData(FORMATETC* format) override { return format->cfFormat == format_ ? S_OK : S_FALSE; }
    std::vector<CLIPFORMAT> asked;

private:
    CLIPFORMAT format_;
    std::function<STGMEDIUM()> make_;
};

TEST_F(FilterManager, DataObjectsGiveDroppedFilesAndBitmaps) {
    auto manager = import_Manager();
    const std::u16string path = saved(u"dropped.bmp", 6, 4);
    const std::uint32_t pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    struct Case {
        CLIPFORMAT format;
        std::function<STGMEDIUM()> make;
        HRESULT result;
        std::pair<int, int> size;
    };
    // The medium has no release object, so by the OLE rules the receiver owns the block and must
    // free it.
    auto drop = [](std::vector<std::u16string> files) {
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = new_DropFiles(std::move(files));
        return medium;
    };
    // The dropped file was saved with 6 by 4 pixels, and that size must come back. A drop without
    // files fails although its format is the right one.
    const Case cases[] = {
        {CF_HDROP, [&] { return drop({path}); }, S_OK, {6, 4}},
        {CF_HDROP, [&] { return drop({}); }, E_FAIL, {}},
        {CF_BITMAP,
         [&] {
             STGMEDIUM medium{};
             medium.tymed = TYMED_GDI;
             medium.hBitmap = CreateBitmap(2, 2, 1, 32, pixels);
             return medium;
         },
         S_OK,
         {2, 2}},
        // A medium without its handle is no usable format.
        {CF_ENHMETAFILE, [] { return STGMEDIUM{}; }, E_FAIL, {}},
    };
    for (const Case& c : cases) {
        auto data = com::make_object<CFakeData>(c.format, c.make);
        ComPtr<IUnknown> object;
        // The exact result is compared here, so an offer that cannot be used must end in E_FAIL
        // and not in another error.
        EXPECT_EQ(manager->read_DataObject(&object, data.Get()), c.result) << c.format;
        if (c.result == S_OK) {
            EXPECT_EQ(size_Of(object.Get()), c.size);
        }
    }
    ComPtr<IUnknown> object;
    EXPECT_EQ(manager->read_DataObject(&object, nullptr), E_INVALIDARG);
    // With no display there is no clipboard to read, so the call fails instead of waiting.
    EXPECT_EQ(manager->read_Clipboard(&object), E_FAIL);
}

// Counts the releases of a medium that its data object frees.
class CReleaseCounter final : public com::ComObject<IUnknown> {
public:
    int released = 0;
    // Each Release is counted, including those of a ComPtr. The tests therefore read the count
    // while their own pointer still holds the object.
    ULONG Release() override {
        // The count goes up first because the base call may destroy the object.
        ++released;
        return com::ComObject<IUnknown>::Release();
    }
};

// An enhanced metafile of a red rectangle over (0, 0, 40, 30).
HENHMETAFILE red_Emf() {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With the null pen GDI draws a rectangle one unit smaller at the right and at the bottom, so
    // 41 and 31 fill the area up to 40 and 30.
    Rectangle(dc, 0, 0, 41, 31);
    // A brush must not be deleted while a device context has it selected, so a stock brush takes
    // its place first.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    return CloseEnhMetaFile(dc);
}

HMETAFILE red_Wmf() {
    const std::vector<BYTE> bits = tavtest::red_Rectangle_Wmf();
    // SetMetaFileBitsEx makes its own copy of the bytes, so the vector may go away when the
    // function returns.
    return SetMetaFileBitsEx(UINT(bits.size()), bits.data());
}

// A METAFILEPICT block in task memory, as a data object hands it over.
HGLOBAL metafile_Pict(HMETAFILE metafile, LONG mapMode = MM_ANISOTROPIC, LONG x = 0, LONG y = 0) {
    // The block comes from CoTaskMemAlloc, so whoever ends up owning it has to free it with
    // CoTaskMemFree. The metafile inside is a separate handle that needs its own DeleteMetaFile.
    auto* picture = static_cast<METAFILEPICT*>(CoTaskMemAlloc(sizeof(METAFILEPICT)));
    *picture = {mapMode, x, y, metafile};
    return picture;
}

// The colour of a pixel of the picture rendered on white, without its fourth byte.
std::uint32_t pixel_Of(IUnknown* object, int x, int y) {
    ComPtr<IImage> image;
    // The bits of the picture are a table of row pointers, so y picks the row before x picks the
    // pixel. The point must lie inside the picture, since nothing here checks it.
    void* rows = nullptr;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&image))) || FAILED(image->get_Bits(&rows)) || !rows)
        return 0;
    return pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x) & 0xFFFFFF;
}

TEST_F(FilterManager, DataObjectsGiveMetafilePicturesThatDraw) {
    // Red is the lowest byte of a pixel, so it reads 0x0000FF and not 0xFF0000.
    constexpr std::uint32_t RED = 0x0000FF;
    auto manager = import_Manager();
    struct Case {
        const char* what;
        CLIPFORMAT format;
        bool releaser;             // the data object keeps the handle and frees it through a releasing object
        std::pair<int, int> size;  // the bounds of the metafile's records
    };
    // Two formats are each tried with two owners: the receiver, when the medium has no release
    // object, and the data object, when it has one.
    const Case cases[] = {
        {"enhanced metafile handed over", CF_ENHMETAFILE, false, {42, 32}},
        {"enhanced metafile kept by the data object", CF_ENHMETAFILE, true, {42, 32}},
        {"Windows metafile picture handed over", CF_METAFILEPICT, false, {41, 31}},
        {"Windows metafile picture kept by the data object", CF_METAFILEPICT, true, {41, 31}},
    };
    for (const Case& c : cases) {
        auto counter = com::make_object<CReleaseCounter>();
        // Both variables are filled inside the callback and keep the raw handles, so the test can
        // look at them after the medium has been dealt with.
        HGDIOBJ handle = nullptr;
        HGLOBAL block = nullptr;
        auto data = com::make_object<CFakeData>(c.format, [&] {
            STGMEDIUM medium{};
            if (c.format == CF_ENHMETAFILE) {
                medium.tymed = TYMED_ENHMF;
                medium.hEnhMetaFile = red_Emf();
                handle = medium.hEnhMetaFile;
            } else {
                medium.tymed = TYMED_MFPICT;
                HMETAFILE wmf = red_Wmf();
                handle = wmf;
                // The medium holds the block and the block holds the metafile. Both are
                // remembered, because the data object has to free each of them when it stays the
                // owner.
                medium.hMetaFilePict = block = metafile_Pict(wmf);
            }
            if (c.releaser) {
                // This reference belongs to the medium. Releasing the medium gives it back, which
                // the counter sees as one call.
                counter->AddRef();
                medium.pUnkForRelease = counter.Get();
            }
            return medium;
        });
        ComPtr<IUnknown> object;
        ASSERT_EQ(manager->read_DataObject(&object, data.Get()), S_OK) << c.what;
        // The last format asked for must be the one offered, so the search stopped once it had
        // been found.
        EXPECT_EQ(data->asked.back(), c.format) << c.what;
        // A medium with a release object must be released exactly once. Without one the counter is
        // never handed over and stays at 0.
        EXPECT_EQ(counter->released, c.releaser ? 1 : 0) << c.what;

        // An enhanced metafile handed over is the picture's own; every other handle goes with its medium.
        ComPtr<IPicture> picture;
        OLE_HANDLE held = 0;
        SHORT type = 0;
        ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&picture)), S_OK) << c.what;
        EXPECT_EQ(picture->get_Handle(&held), S_OK);
        EXPECT_EQ(picture->get_Type(&type), S_OK);
        // A Windows metafile must arrive as an enhanced one too, so it is converted on the way in.
        EXPECT_EQ(type, PICTYPE_ENHMETAFILE) << c.what;
        // This is true for one of the four cases: an enhanced metafile without a release object.
        const bool taken = c.format == CF_ENHMETAFILE && !c.releaser;
        // The picture must hold the very same handle when it took it over, and a different one in
        // the other three cases.
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(held) == handle, taken) << c.what;
        const DWORD handleType = c.format == CF_ENHMETAFILE ? OBJ_ENHMETAFILE : OBJ_METAFILE;
        // GetObjectType gives 0 for a handle that no longer exists. Of the four handles just the
        // handed-over Windows metafile must be gone, because its content was converted and its
        // medium freed. The others are held by the picture or by the data object.
        EXPECT_EQ(GetObjectType(handle), taken || c.releaser ? handleType : 0u) << c.what;

        EXPECT_EQ(size_Of(object.Get()), c.size) << c.what;
        // The point (20, 15) is the middle of the 40 by 30 rectangle, well away from its edges.
        EXPECT_EQ(pixel_Of(object.Get(), 20, 15), RED) << c.what;

        // A handle the data object keeps is freed by it.
        if (c.releaser && c.format == CF_ENHMETAFILE) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
        if (c.releaser && c.format == CF_METAFILEPICT) {
            // The metafile goes first, then the block that pointed to it.
            DeleteMetaFile(static_cast<HMETAFILE>(handle));
            CoTaskMemFree(block);
        }
    }
}

TEST_F(FilterManager, AFailedMetafileConversionFreesItsMediumOnce) {
    auto manager = import_Manager();
    struct Case {
        const char* what;
        CLIPFORMAT format;
        std::function<void(STGMEDIUM&)> fill;
    };
    std::uint32_t pixel = 0;
    // The three media fail at different depths: a handle of the wrong kind, a block without a
    // metafile, and a block whose metafile is of the wrong kind.
    const Case cases[] = {
        {"a bitmap offered as an enhanced metafile", CF_ENHMETAFILE,
         [&](STGMEDIUM& m) {
             m.tymed = TYMED_ENHMF;
             m.hEnhMetaFile = reinterpret_cast<HENHMETAFILE>(CreateBitmap(1, 1, 1, 32, &pixel));
         }},
        {"a metafile picture without its metafile", CF_METAFILEPICT,
         [](STGMEDIUM& m) {
             m.tymed = TYMED_MFPICT;
             m.hMetaFilePict = metafile_Pict(nullptr);
         }},
        {"a metafile picture over a bitmap", CF_METAFILEPICT,
         [&](STGMEDIUM& m) {
             m.tymed = TYMED_MFPICT;
             m.hMetaFilePict = metafile_Pict(reinterpret_cast<HMETAFILE>(CreateBitmap(1, 1, 1, 32, &pixel)));
         }},
    };
    for (const Case& c : cases) {
        auto counter = com::make_object<CReleaseCounter>();
        // This copy of the medium outlives the reading, so the handles can still be checked and
        // freed afterwards.
        STGMEDIUM given{};
        auto data = com::make_object<CFakeData>(c.format, [&] {
            // The medium is filled anew on each request, and it gets its own reference to the
            // counter.
            c.fill(given);
            counter->AddRef();
            given.pUnkForRelease = counter.Get();
            return given;
        });
        ComPtr<IUnknown> object;
        EXPECT_EQ(manager->read_DataObject(&object, data.Get()), E_FAIL) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
        // The data object frees what it gave once, and the reading touched none of its handles.
        EXPECT_EQ(counter->released, 1) << c.what;
        if (c.format == CF_ENHMETAFILE) {
            // DeleteObject succeeds for a living handle, so this both frees the bitmap and proves
            // that the reading did not free it.
            EXPECT_TRUE(DeleteObject(given.hEnhMetaFile)) << c.what;
        } else {
            auto* picture = static_cast<METAFILEPICT*>(given.hMetaFilePict);
            // One case has no metafile in its block, and then just the block is left to free.
            if (picture->hMF) {
                EXPECT_TRUE(DeleteObject(picture->hMF)) << c.what;
            }
            CoTaskMemFree(picture);
        }
    }

    // Handed over, a medium that cannot be read is freed by the reading (the leak checker sees the rest).
    auto data = com::make_object<CFakeData>(CF_METAFILEPICT, [] {
        STGMEDIUM medium{};
        medium.tymed = TYMED_MFPICT;
        medium.hMetaFilePict = metafile_Pict(nullptr);
        return medium;
    });
    ComPtr<IUnknown> object;
    EXPECT_EQ(manager->read_DataObject(&object, data.Get()), E_FAIL);
}

// Static file-filter lists.
constexpr GUID CHART = com::make_guid("0018FBE6-9107-4AE0-A8C8-A8DE1854F441");
// The row with id 0 ends the table, so the list has three items.
const CFileFilter kThreeRows[] = {
    {4481, u"*.gfg", &CHART}, {4482, u"*.html;*.htm", &JPEG}, {4483, u"*.txt", &GIF}, {0, nullptr, nullptr}};
// The pattern and the class id are set, but the id is 0. This shows that the id alone ends a
// table, here at the very first row.
const CFileFilter kNoRows[] = {{0, u"*.x", &CHART}};

TEST(StaticFileFilters, CountItemsAndEnumerators) {
    struct Case {
        const CFileFilter* table;
        int count;
    };
    for (const Case& c : {Case{kThreeRows, 3}, Case{kNoRows, 0}}) {
        ComPtr<IFileFilters> filters;
        ASSERT_EQ(CreateStaticFileFilters(&filters, c.table), S_OK);
        ComPtr<IFilterInfoList> list;
        ASSERT_EQ(filters->get_Filters(&list), S_OK);
        // Starting at -1 shows that the count is really written, even when it is 0.
        int count = -1;
        EXPECT_EQ(list->get_Count(&count), S_OK);
        EXPECT_EQ(count, c.count);
        // Valid indexes run from 1 to the count. For three rows 0, -1 and 4 must fail, for the
        // empty list 0, -1 and 1.
        for (int index : {0, -1, c.count + 1}) {
            ComPtr<IFilterInfo> item;
            EXPECT_EQ(list->get_Item(index, &item), E_FAIL) << index;
            EXPECT_EQ(item, nullptr);
        }
        ComPtr<IEnumFilterInfo> items;
        ASSERT_EQ(list->get_Enum(&items), S_OK);
        IFilterInfo* fetched[16] = {};
        ULONG n = 99;
        // Asking for more items than there are gives S_FALSE together with those that exist.
        EXPECT_EQ(items->Next(16, fetched, &n), S_FALSE);
        EXPECT_EQ(n, static_cast<ULONG>(c.count));
        for (ULONG i = 0; i < n; ++i) {
            const char16_t* key = nullptr;
            EXPECT_EQ(fetched[i]->get_Key(&key), S_OK);
            // The pointers are compared, not the texts. The items hand out the table's own
            // strings, so a table must live longer than the lists made from it.
            EXPECT_EQ(key, c.table[i].pattern);
            EXPECT_EQ(format_Of(fetched[i]), *c.table[i].classId);
            // Next gives each item with a reference for the caller, and plain pointers do not give
            // it back by themselves.
            fetched[i]->Release();
        }
    }
    ComPtr<IFileFilters> none;
    EXPECT_EQ(CreateStaticFileFilters(&none, nullptr), E_INVALIDARG);
}

TEST(StaticFileFilters, SkipResetAndClone) {
    ComPtr<IFileFilters> filters;
    ASSERT_EQ(CreateStaticFileFilters(&filters, kThreeRows), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(filters->get_Filters(&list), S_OK);
    ComPtr<IEnumFilterInfo> items;
    ASSERT_EQ(list->get_Enum(&items), S_OK);
    EXPECT_EQ(items->Skip(2), S_OK);
    ComPtr<IEnumFilterInfo> copy;
    // The copy must start at the position reached so far, after two items, and not at the
    // beginning.
    ASSERT_EQ(items->Clone(&copy), S_OK);
    IFilterInfo* item = nullptr;
    ULONG n = 0;
    ASSERT_EQ(copy->Next(1, &item, &n), S_OK);
    const char16_t* key = nullptr;
    item->get_Key(&key);
    // After the two skipped items the copy gives the third row.
    EXPECT_EQ(std::u16string(key), u"*.txt");
    item->Release();
    // One item is left behind the first two, so skipping two more cannot be done in full.
    EXPECT_EQ(items->Skip(2), S_FALSE);
    EXPECT_EQ(items->Reset(), S_OK);
    ASSERT_EQ(items->Next(1, &item, &n), S_OK);
    item->get_Key(&key);
    // After the reset the enumeration starts again with the first row.
    EXPECT_EQ(std::u16string(key), u"*.gfg");
    item->Release();
}

// The dialog resolver over the standard resolver, without an owner window.
class DialogResolver : public FilterManager {
protected:
    // The owner is null by default, so any request that needs the dialog has to fail.
    ComPtr<IUriResolver> resolver(HWND owner = nullptr) {
        ComPtr<IUriResolver> inner;
        EXPECT_EQ(CreateStdUriResolverW(&inner, nullptr), S_OK);
        ComPtr<IFileFilters> filters;
        EXPECT_EQ(CreateStaticFileFilters(&filters, kThreeRows), S_OK);
        ComPtr<IUriResolver> out;
        EXPECT_EQ(CreateDialogUriResolver(&out, owner, filters.Get(), inner.Get()), S_OK);
        return out;
    }
};

TEST_F(DialogResolver, AnExistingFileGetsTheFiltersOfItsExtension) {
    struct Case {
        const char16_t* name;
        HRESULT result;
        std::vector<std::u16string> keys;
    };
    // S_FALSE means that the source was opened but that no row matches its extension. A missing
    // extension is treated like an unknown one.
    const Case cases[] = {{u"page.HTM", S_OK, {u"*.html;*.htm"}},
                          {u"tree.gfg", S_OK, {u"*.gfg"}},
                          {u"photo.jpg", S_FALSE, {}},
                          {u"noextension", S_FALSE, {}}};
    for (const Case& c : cases) {
        const std::u16string path = folder_.get_Path(c.name);
        // Each file holds a single "x", so the match comes from the name and not from the content.
        std::ofstream(win::to_NativePath(path)) << "x";
        ComPtr<IInputSource> source;
        ASSERT_EQ(resolver()->resolve_Source(&source, path.c_str(), nullptr), c.result)
            << text::to_Utf8(c.name);
        ComPtr<IFileFilters> attached;
        // The source must offer its filters even when none match. The list is then empty and not
        // missing.
        ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&attached)), S_OK);
        ComPtr<IFilterInfoList> list;
        ASSERT_EQ(attached->get_Filters(&list), S_OK);
        std::vector<std::u16string> keys;
        for (const auto& [key, name] : pairs_Of(list.Get()))
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        ComPtr<IPersist> persist;
        ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
        GUID id{};
        // The class id comes from the matching filter, so without one there is no id to give.
        EXPECT_EQ(persist->GetClassID(&id), c.keys.empty() ? E_FAIL : S_OK);
    }
}

TEST_F(DialogResolver, AMissingFileWithoutAWindowFails) {
    common_test::LogCapture capture("com.morav.pixelon");
    ComPtr<IInputSource> source;
    // The missing file would call for the dialog, and without an owner window that ends in
    // E_HANDLE.
    EXPECT_EQ(resolver()->resolve_Source(&source, folder_.get_Path(u"gone.gfg").c_str(), nullptr), E_HANDLE);
    EXPECT_EQ(source, nullptr);
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, "ERROR");
    // Just the end of the message is fixed, which leaves the text before it open.
    EXPECT_TRUE(entries[0].message.ends_with(": CUriResolverOnFilter::init, no window handle."))
        << entries[0].message;
}

TEST_F(DialogResolver, AWriteWithoutAWindowMakesTheFolder) {
    // Neither "new" nor "deeper" exists yet, so two levels of folders have to be made.
    const std::u16string path = folder_.get_Path(u"new/deeper/out.txt");
    ComPtr<IOutputSink> sink;
    // Without an owner the path is used as given. With one, the save dialog would open first.
    ASSERT_EQ(resolver()->resolve_Sink(&sink, path.c_str(), nullptr), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(win::to_NativePath(folder_.get_Path(u"new/deeper"))));
    // A folder as the target needs the dialog, which needs a window.
    EXPECT_EQ(resolver()->resolve_Sink(&sink, folder_.get_Path().c_str(), nullptr), E_HANDLE);
}

TEST_F(DialogResolver, TheStringIsTheFilterTextWithoutAllFiles) {
    ComPtr<IStringable> text;
    ASSERT_EQ(resolver()->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* value = nullptr;
    ASSERT_EQ(text->get_String(&value), S_OK);
    // The text has zero characters inside it, so its length of 72 is given, including the two
    // zeros at its end. An octal escape takes up to three digits, so \000 is written out before
    // 4482. A shorter \0 would swallow the digits that follow it.
    const std::u16string expected(
        u"4481 (*.gfg)\0*.gfg\0004482 (*.html;*.htm)\0*.html;*.htm\0004483 (*.txt)\0*.txt\0\0", 72);
    // The value is read for exactly the expected length, since a plain conversion would stop at
    // the first zero character.
    EXPECT_EQ(std::u16string(value, expected.size()), expected);
    ComPtr<IOleWindow> window;
    ASSERT_EQ(resolver()->QueryInterface(IID_PPV_ARGS(&window)), S_OK);
    HWND owner = nullptr;
    // Without an owner window GetWindow has nothing to give and fails.
    EXPECT_EQ(window->GetWindow(&owner), E_FAIL);
}

TEST_F(FilterManager, ABitmapItsDataObjectFreesStaysItsOwn) {
    auto manager = import_Manager();
    const std::uint32_t pixels[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0, 0x00808080};
    auto counter = com::make_object<CReleaseCounter>();
    STGMEDIUM given{};
    // The medium is also stored outside the callback, so the bitmap handle can be checked after
    // the reading.
    auto data = com::make_object<CFakeData>(CF_BITMAP, [&] {
        given.tymed = TYMED_GDI;
        given.hBitmap = CreateBitmap(3, 2, 1, 32, pixels);
        counter->AddRef();
        given.pUnkForRelease = counter.Get();
        return given;
    });
    ComPtr<IUnknown> object;
    ASSERT_EQ(manager->read_DataObject(&object, data.Get()), S_OK);
    EXPECT_EQ(size_Of(object.Get()), std::make_pair(3, 2));
    // The medium is released while the picture is still alive, so the picture does not hold on to
    // it.
    EXPECT_EQ(counter->released, 1);
    // The handle is still the data object's to free.
    EXPECT_TRUE(DeleteObject(given.hBitmap));
}

}  // namespace
