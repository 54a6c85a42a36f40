// File filters: the dialog filter text, joined filter lists, and loading and saving documents through them.
// The image library's exports are stood in for by this program (it exports them; the library binds them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "TavCommon/settings/FileFilter.h"
#include "TavCommon/settings/FilterString.h"
#include "common_filter_fakes.h"
#include "common_log_capture.h"
#include "common_uri_fakes.h"
#include "platform/com/enum.h"
#include "platform/win/export.h"
#include "platform/win/path.h"

namespace {

using namespace common_test;

constexpr GUID CHART_FORMAT = com::make_guid("0018FBE6-9107-4AE0-A8C8-A8DE1854F441");

class CFakeImageManager final : public com::ComObject<IImageFilterManager> {
public:
    explicit CFakeImageManager(Pairs filters)
        : filters_(com::make_object<CFakeFilters>(std::move(filters))) {}
    HRESULT get_PersistStream(IPersistStream**, const GUID*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT select_File(IImageFilter**, const char16_t**, const char16_t*, HWND) override {
        return E_NOTIMPL;
    }
    HRESULT get_ImageFilters(IImageFilterList**) override { return E_NOTIMPL; }
    HRESULT get_FileFilters(IFileFilters** out) override {
        *out = filters_.Get();
        (*out)->AddRef();
        return S_OK;
    }

private:
    ComPtr<CFakeFilters> filters_;
};

// What the stand-in dialog resolver saw, and how the stand-ins fail when a test asks.
struct DialogLog {
    std::vector<Pairs> filters;
    std::vector<HWND> owners;
    HRESULT managerResult = S_OK;
    HRESULT dialogResult = S_OK;
} dialogs;

// Resolves through the wrapped resolver, as the dialog resolver does when the file is found, and names the
// chart format as the chosen filter's.
class CFakeDialogResolver final : public com::ComObject<IUriResolver> {
public:
    explicit CFakeDialogResolver(IUriResolver* inner) : inner_(inner) {}
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override {
        return resolve(out, path, base);
    }
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override {
        return resolve(out, path, base);
    }

private:
    template <class I>
    HRESULT resolve(I** out, const char16_t* path, const char16_t* base) {
        *out = nullptr;
        if (FAILED(dialogs.dialogResult)) return dialogs.dialogResult;
        ComPtr<I> inner;
        HRESULT hr;
        if constexpr (std::is_same_v<I, IInputSource>)
            hr = inner_->resolve_Source(&inner, path, base);
        else
            hr = inner_->resolve_Sink(&inner, path, base);
        if (FAILED(hr)) return hr;
        const char16_t* resolved = nullptr;
        inner->get_Path(&resolved);
        return com::create_object<CFakeStream>(out, resolved, CHART_FORMAT);
    }
    ComPtr<IUriResolver> inner_;
};

}  // namespace

// The image library's exports, as this program stands in for them.
extern "C" {

TAV_EXPORT HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table) {
    Pairs filters;
    for (const CFileFilter* row = table; row && row->textId; ++row)
        filters.emplace_back(row->pattern, text::widen("text " + std::to_string(row->textId)));
    return com::create_object<CFakeFilters>(out, std::move(filters));
}

TAV_EXPORT HRESULT CreateFileFilterManager(IFileFiltersManager** out) {
    if (FAILED(dialogs.managerResult)) return *out = nullptr, dialogs.managerResult;
    return com::create_object<CFakeFilters>(out);
}

TAV_EXPORT HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters,
                                           IUriResolver* inner) {
    dialogs.filters.push_back(list_Filters(filters));
    dialogs.owners.push_back(owner);
    return com::create_object<CFakeDialogResolver>(out, inner);
}

TAV_EXPORT HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind) {
    return com::create_object<CFakeImageManager>(out,
                                                 Pairs{{u"*.bmp", u"Bitmap"}, {u"*.jpg;*.jpeg", u"JPEG"}});
}

TAV_EXPORT HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind) {
    return com::create_object<CFakeImageManager>(out, Pairs{{u"*.png", u"PNG"}});
}

}  // extern "C"

namespace {

const std::u16string ALL = u"Alle unterstützten Dateien ";

TEST(CommonFilterString, EntriesAndTheEntryOfAllPatterns) {
    auto filters = com::make_object<CFakeFilters>(Pairs{{u"*.bmp", u"Bitmap"}, {u"*.jpg;*.jpeg", u"JPEG"}});
    char16_t buffer[512];
    EXPECT_EQ(GetFileFilterString(buffer, 512, filters.Get()), S_OK);
    EXPECT_EQ(std::u16string(buffer), ALL +
                                          u"(*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|"
                                          u"Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg||");
    EXPECT_EQ(common::build_FilterString(filters.Get(), false),
              u"Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg||");
}

TEST(CommonFilterString, RepeatedAndEmptyPatternsAppearOnceInTheCombination) {
    auto filters = com::make_object<CFakeFilters>(
        Pairs{{u"*.png", u"PNG"}, {u"", u"Nothing"}, {u"*.png", u"PNG 8"}, {u"*.PNG", u"Upper"}});
    EXPECT_EQ(common::build_FilterString(filters.Get(), true),
              ALL +
                  u"(*.png;*.PNG)|*.png;*.PNG|PNG (*.png)|*.png|Nothing ()||PNG 8 (*.png)|*.png|Upper "
                  u"(*.PNG)|*.PNG||");
}

TEST(CommonFilterString, EmptyOrMissingLists) {
    auto empty = com::make_object<CFakeFilters>();
    EXPECT_EQ(common::build_FilterString(empty.Get(), false), u"|");
    EXPECT_EQ(common::build_FilterString(empty.Get(), true), ALL + u"()|||");
    EXPECT_EQ(common::build_FilterString(nullptr, true), ALL + u"()|||");
}

TEST(CommonFilterString, LongListsAreReadWhole) {
    Pairs many;
    std::u16string combined;
    for (int i = 0; i < 40; ++i) {
        std::u16string key = u"*." + text::widen(std::to_string(i));
        many.emplace_back(key, u"F");
        combined += (i ? u";" : u"") + key;
    }
    auto filters = com::make_object<CFakeFilters>(many);
    std::u16string text = common::build_FilterString(filters.Get(), true);
    EXPECT_TRUE(text.starts_with(ALL + u"(" + combined + u")|")) << text::to_Utf8(text);
    EXPECT_TRUE(text.ends_with(u"F (*.39)|*.39||"));
    // A short buffer gets the start of the text, terminated.
    char16_t buffer[6];
    EXPECT_EQ(GetFileFilterString(buffer, 6, filters.Get()), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"Alle ");
}

TEST(CommonFilterString, FileNameWithoutADisplayIsCancelled) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    auto filters = com::make_object<CFakeFilters>(Pairs{{u"*.ged", u"GEDCOM"}});
    char16_t buffer[MAX_PATH] = u"unchanged";
    EXPECT_EQ(GetFileNameFromFileFilter(buffer, MAX_PATH, filters.Get(), u"tree.ged", false, nullptr),
              E_ABORT);
    EXPECT_EQ(std::u16string(buffer), u"unchanged");
    auto errors = capture.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("GetFileNameFromFileFilter (.\\FileFilter:")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(") failed.")) << errors[0];
}

TEST(CommonCombineFilters, FirstListsFiltersComeFirst) {
    auto first = com::make_object<CFakeFilters>(Pairs{{u"*.a", u"A"}});
    auto second = com::make_object<CFakeFilters>(Pairs{{u"*.b", u"B"}, {u"*.c", u"C"}});
    ComPtr<IFileFiltersManager> both;
    ASSERT_EQ(CombineFilters(&both, first.Get(), second.Get()), S_OK);
    EXPECT_EQ(list_Filters(both.Get()), (Pairs{{u"*.a", u"A"}, {u"*.b", u"B"}, {u"*.c", u"C"}}));

    ASSERT_EQ(AddBitmapImportFilters(&both, first.Get()), S_OK);
    EXPECT_EQ(list_Filters(both.Get()),
              (Pairs{{u"*.a", u"A"}, {u"*.bmp", u"Bitmap"}, {u"*.jpg;*.jpeg", u"JPEG"}}));
    const CFileFilter table[] = {{4481, u"*.gfg", &CHART_FORMAT}, {0, nullptr, nullptr}};
    ASSERT_EQ(AddBitmapExportFilters(&both, table), S_OK);
    EXPECT_EQ(list_Filters(both.Get()), (Pairs{{u"*.gfg", u"text 4481"}, {u"*.png", u"PNG"}}));
}

TEST(CommonCombineFilters, FailuresLeaveTheOutPointer) {
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    dialogs.managerResult = E_OUTOFMEMORY;
    auto list = com::make_object<CFakeFilters>();
    IFileFiltersManager* out = reinterpret_cast<IFileFiltersManager*>(0x1);
    EXPECT_EQ(CombineFilters(&out, list.Get(), list.Get()), E_OUTOFMEMORY);
    EXPECT_EQ(out, reinterpret_cast<IFileFiltersManager*>(0x1));
    dialogs.managerResult = S_OK;
    // A list that cannot be added.
    EXPECT_EQ(CombineFilters(&out, list.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(out, reinterpret_cast<IFileFiltersManager*>(0x1));
    EXPECT_EQ(capture.errors().size(), 2u);
}

// A document that records what the file-filter functions do with it.
class CFakeDocument final : public com::ComObject<IPersistFilter> {
public:
    HRESULT Load(IInputSource* source, REFCLSID format, HWND owner) override {
        return record("load", source, format);
    }
    HRESULT Save(IOutputSink* sink, REFCLSID format, HWND owner) override {
        return record("save", sink, format);
    }
    HRESULT set_Link(const char16_t* link) override {
        calls.push_back("link " + text::to_Utf8(link));
        return S_OK;
    }
    HRESULT get_ImportFilters(IFileFilters** out) override {
        return com::create_object<CFakeFilters>(out, Pairs{{u"*.gfg", u"Chart"}});
    }
    HRESULT get_ExportFilters(IFileFilters** out) override {
        return com::create_object<CFakeFilters>(out, Pairs{{u"*.gfg", u"Chart"}, {u"*.pdf", u"PDF"}});
    }
    std::vector<std::string> calls;
    HRESULT result = S_OK;

private:
    HRESULT record(const char* what, IResolvedStream* stream, REFCLSID format) {
        const char16_t* path = nullptr;
        stream->get_Path(&path);
        calls.push_back(std::string(what) + " " + text::to_Utf8(path) +
                        (format == CHART_FORMAT ? " chart" : " ?"));
        return result;
    }
};

class CommonLoadSave : public testing::Test {
protected:
    void SetUp() override {
        dialogs = DialogLog();
        ASSERT_EQ(CreateUriManager(&manager_, resolver_.Get(), encoder_.Get()), S_OK);
    }
    ComPtr<CFakeResolver> resolver_ = com::make_object<CFakeResolver>();
    ComPtr<CFakeEncoder> encoder_ = com::make_object<CFakeEncoder>();
    ComPtr<IUriManager> manager_;
    ComPtr<CFakeDocument> document_ = com::make_object<CFakeDocument>();
    HWND owner_ = reinterpret_cast<HWND>(0x1234);
};

TEST_F(CommonLoadSave, LoadReadsInTheChosenFormatAndStoresTheLink) {
    ASSERT_EQ(Load(document_.Get(), u"tree.gfg", u"/base", manager_.Get(), owner_), S_OK);
    EXPECT_EQ(dialogs.filters, (std::vector<Pairs>{{{u"*.gfg", u"Chart"}}}));
    EXPECT_EQ(dialogs.owners, std::vector<HWND>{owner_});
    EXPECT_EQ(resolver_->calls, std::vector<std::string>{"source tree.gfg"});
    EXPECT_EQ(document_->calls,
              (std::vector<std::string>{"load /base|tree.gfg chart", "link link:/base|tree.gfg"}));
}

TEST_F(CommonLoadSave, SaveWritesWithTheExportFiltersAndStoresTheLinkOnlyWhenAsked) {
    ASSERT_EQ(Save(document_.Get(), u"out.pdf", nullptr, manager_.Get(), false, owner_), S_OK);
    EXPECT_EQ(dialogs.filters, (std::vector<Pairs>{{{u"*.gfg", u"Chart"}, {u"*.pdf", u"PDF"}}}));
    EXPECT_EQ(resolver_->calls, std::vector<std::string>{"sink out.pdf"});
    EXPECT_EQ(document_->calls, std::vector<std::string>{"save |out.pdf chart"});
    EXPECT_EQ(encoder_->calls, 0);

    document_->calls.clear();
    ASSERT_EQ(Save(document_.Get(), u"out.pdf", nullptr, manager_.Get(), true, owner_), S_OK);
    EXPECT_EQ(document_->calls, (std::vector<std::string>{"save |out.pdf chart", "link link:|out.pdf"}));
}

TEST_F(CommonLoadSave, FailuresStopAtTheFailingStep) {
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    // The link cannot be encoded: the document is written all the same, and Save fails.
    encoder_->result = E_NOTIMPL;
    EXPECT_EQ(Save(document_.Get(), u"out.gfg", nullptr, manager_.Get(), true, nullptr), E_NOTIMPL);
    EXPECT_EQ(document_->calls, std::vector<std::string>{"save |out.gfg chart"});
    // The document cannot read the file: no link is stored.
    document_->calls.clear();
    document_->result = STG_E_READFAULT;
    EXPECT_EQ(Load(document_.Get(), u"in.gfg", nullptr, manager_.Get(), nullptr), STG_E_READFAULT);
    EXPECT_EQ(document_->calls, std::vector<std::string>{"load |in.gfg chart"});
    // The user cancels the dialog.
    document_->calls.clear();
    dialogs.dialogResult = HRESULT_FROM_WIN32(ERROR_CANCELLED);
    EXPECT_EQ(Load(document_.Get(), u"in.gfg", nullptr, manager_.Get(), nullptr),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_TRUE(document_->calls.empty());
    // Without a manager nothing can be resolved or encoded.
    EXPECT_EQ(Load(document_.Get(), u"in.gfg", nullptr, nullptr, nullptr), E_INVALIDARG);

    std::vector<std::string> contexts;
    for (const auto& error : capture.errors())
        contexts.push_back(error.substr(0, error.find(' ')));
    EXPECT_EQ(contexts, (std::vector<std::string>{"UpdateLink", "Save", "Load", "GetInputSourceFromFilter",
                                                  "Load", "Load"}));
}

TEST_F(CommonLoadSave, InputFromAStaticTable) {
    const CFileFilter table[] = {{4481, u"*.gfg", &CHART_FORMAT}, {0, nullptr, nullptr}};
    ComPtr<IInputSource> source;
    ASSERT_EQ(GetInputSourceFromStatic(&source, u"a.gfg", u"/b", manager_.Get(), table, owner_), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(source->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), u"/b|a.gfg");
    EXPECT_EQ(dialogs.filters, (std::vector<Pairs>{{{u"*.gfg", u"text 4481"}}}));
}

}  // namespace
