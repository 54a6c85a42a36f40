// File filters: the dialog filter text, joined filter lists, and loading and saving documents through them,
// over the image library's filter lists, managers and dialog resolver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TavCommon/pictures/ImageLibrary.h"
#include "TavCommon/settings/FileFilter.h"
#include "TavCommon/settings/FilterString.h"
#include "common_filter_fakes.h"
#include "common_log_capture.h"
#include "common_uri_fakes.h"
#include "platform/com/enum.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

using namespace common_test;

// Checks how filters become a dialog's filter text, how filter lists are joined, and how documents
// are loaded and saved in the format their file pattern selects. The filter text tests run on
// plain lists from CFakeFilters. The load and save tests run on a fixture that builds a manager
// over a recording resolver and encoder, with a document that writes down each call it gets. A
// test sets a result on one of these objects, calls Load or Save, and compares the recorded calls,
// so both the order of the steps and the step where a failure stops are visible.
constexpr GUID CHART_FORMAT = com::make_guid("0018FBE6-9107-4AE0-A8C8-A8DE1854F441");

// The trailing blank belongs to the caption, because the bracketed pattern list follows it
// directly.
const std::u16string ALL = u"Alle unterstützten Dateien ";

TEST(CommonFilterString, EntriesAndTheEntryOfAllPatterns) {
    auto filters = com::make_object<CFakeFilters>(Pairs{{u"*.bmp", u"Bitmap"}, {u"*.jpg;*.jpeg", u"JPEG"}});
    char16_t buffer[512];
    EXPECT_EQ(GetFileFilterString(buffer, 512, filters.Get()), S_OK);
    // An entry is "name (patterns)|patterns|" and one more bar ends the text, so the last entry is
    // followed by two bars. The combined entry comes first.
    EXPECT_EQ(std::u16string(buffer), ALL +
                                          u"(*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|"
                                          u"Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg||");
    // With false the combined entry is left out and the list's own entries start the text.
    EXPECT_EQ(common::build_FilterString(filters.Get(), false),
              u"Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg||");
}

// Patterns are compared with case: the second "*.png" is dropped from the combination while
// "*.PNG" stays. The empty pattern adds nothing there, not even a separator, yet its own entry
// remains as "Nothing ()||".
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
    // Without entries just the closing bar is left. With the combined entry there are three: one
    // after "()", one after the empty pattern list, and the closing one.
    EXPECT_EQ(common::build_FilterString(empty.Get(), false), u"|");
    EXPECT_EQ(common::build_FilterString(empty.Get(), true), ALL + u"()|||");
    // A null list gives the same text as an empty one instead of a failure.
    EXPECT_EQ(common::build_FilterString(nullptr, true), ALL + u"()|||");
}

TEST(CommonFilterString, LongListsAreReadWhole) {
    Pairs many;
    std::u16string combined;
    for (int i = 0; i < 40; ++i) {
        // The patterns run from "*.0" to "*.39". Joined they take 10*3 + 30*4 characters and 39
        // separators, 189 in all. They appear twice in the text and the single entries add 540
        // more, so the whole is over 900 characters long.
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
    // Of the 6 places one goes to the terminator, which leaves the 5 characters "Alle ". The cut
    // is not reported: the result is still S_OK.
    EXPECT_EQ(GetFileFilterString(buffer, 6, filters.Get()), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"Alle ");
}

TEST(CommonFilterString, FileNameWithoutADisplayIsCancelled) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    auto filters = com::make_object<CFakeFilters>(Pairs{{u"*.ged", u"GEDCOM"}});
    // The buffer starts with a known text so that the check after the call can tell whether a
    // cancelled dialog wrote to it.
    char16_t buffer[MAX_PATH] = u"unchanged";
    // The direct call answers a cancelled dialog with E_ABORT, whereas Load and Save below answer
    // with ERROR_CANCELLED as an HRESULT.
    EXPECT_EQ(GetFileNameFromFileFilter(buffer, MAX_PATH, filters.Get(), u"tree.ged", false, nullptr),
              E_ABORT);
    EXPECT_EQ(std::u16string(buffer), u"unchanged");
    auto errors = capture.errors();
    ASSERT_EQ(errors.size(), 1u);
    // The message is compared at its start and its end. What stands between "FileFilter:" and the
    // closing bracket is left open, so the test does not depend on it.
    EXPECT_TRUE(errors[0].starts_with("GetFileNameFromFileFilter (.\\FileFilter:")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(") failed.")) << errors[0];
}

TEST(CommonCombineFilters, FirstListsFiltersComeFirst) {
    auto first = com::make_object<CFakeFilters>(Pairs{{u"*.a", u"A"}});
    auto second = com::make_object<CFakeFilters>(Pairs{{u"*.b", u"B"}, {u"*.c", u"C"}});
    ComPtr<IFileFiltersManager> both;
    // The out pointer starts empty and receives a manager with the filters of the first list
    // followed by those of the second.
    ASSERT_EQ(CombineFilters(&both, first.Get(), second.Get()), S_OK);
    EXPECT_EQ(list_Filters(both.Get()), (Pairs{{u"*.a", u"A"}, {u"*.b", u"B"}, {u"*.c", u"C"}}));

    // The image library's graphics filters follow, each first for one of its extensions (in no fixed order);
    // both forms have the enhanced metafile, the export form the Windows metafile, the import form adds Photo
    // CD, video and icons.
    const Pairs writable = {{u"*.bmp", u"Windows Bitmap"},
                            {u"*.emf;*.wmf", u"Enhanced Windows Metafile"},
                            {u"*.gif", u"Graphics Interchange Format"},
                            {u"*.jpeg;*.jpg", u"JPEG File Interchange Format"},
                            {u"*.pcx", u"Paintbrush Image File"},
                            {u"*.png", u"Portable Network Graphics"},
                            {u"*.png;*.png8", u"Portable Network Graphics"},
                            {u"*.tga", u"Targa Image File"},
                            {u"*.tif;*.tiff", u"Tag Image File Format"}};
    // The first list's own filters, then the manager's sorted.
    auto split = [](Pairs all, std::size_t own) {
        // The offset is capped at the list's size, so a list shorter than expected fails the
        // comparison instead of moving the iterator past the end. Pairs sort by pattern and then
        // by name.
        std::sort(all.begin() + static_cast<std::ptrdiff_t>(std::min(own, all.size())), all.end());
        return all;
    };
    // The same pointer is used again, but the result holds just "*.a" and the library's filters:
    // "*.b" and "*.c" of the earlier combination are gone.
    ASSERT_EQ(AddBitmapImportFilters(&both, first.Get()), S_OK);
    Pairs expected = {{u"*.a", u"A"}};
    expected.insert(expected.end(), writable.begin(), writable.end());
    expected.insert(expected.end(), {{u"*.ico", u"Icon Format"},
                                     {u"*.pcd", u"Kodak Photo CD"},
                                     {u"*.avi;*.divx;*.mp3;*.mpeg;*.mpg;*.wmv", u"Video Stream"}});
    // Sorting starts at the second element, as in split, so the caller's own filter must still
    // come first while the order of the library's filters does not matter.
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(split(list_Filters(both.Get()), 1), expected);
    // A static table gives the name as a number and ends with a row of zeros. Number 4481 comes
    // out here as the name "4481".
    const CFileFilter table[] = {{4481, u"*.gfg", &CHART_FORMAT}, {0, nullptr, nullptr}};
    ASSERT_EQ(AddBitmapExportFilters(&both, table), S_OK);
    // The expectation is built anew because the export call also replaces the earlier content. The
    // icon, Photo CD and video filters of the import form must not be left over.
    expected = {{u"*.gfg", u"4481"}};
    expected.insert(expected.end(), writable.begin(), writable.end());
    expected.push_back({u"*.wmf", u"Windows Metafile"});
    expected.push_back({u"*.zip", u"ZIP archive with web page"});
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(split(list_Filters(both.Get()), 1), expected);
}

TEST(CommonCombineFilters, FailuresLeaveTheOutPointer) {
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    auto list = com::make_object<CFakeFilters>();
    // A marker that points to no object. It is held in a raw pointer because a ComPtr would try to
    // release it, and it must still be there after the failed call.
    IFileFiltersManager* out = reinterpret_cast<IFileFiltersManager*>(0x1);
    // A list that cannot be added.
    EXPECT_EQ(CombineFilters(&out, list.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(out, reinterpret_cast<IFileFiltersManager*>(0x1));
    // The failure is logged once, not again at a further level.
    EXPECT_EQ(capture.errors().size(), 1u);
}

constexpr GUID PDF_FORMAT = com::make_guid("6B1E7F9A-0C51-4C7B-9A35-2E2D0F4B8C11");
// The order of the rows matters: the whole table serves for export, and the table from its second
// row on serves for import. "*.pdf" can therefore be saved but not loaded, which lets a test tell
// which of the two lists was used. The row of zeros ends both.
const CFileFilter kFormats[] = {
    {4482, u"*.pdf", &PDF_FORMAT}, {4481, u"*.gfg", &CHART_FORMAT}, {0, nullptr, nullptr}};

// A document that records what the file-filter functions do with it.
class CFakeDocument final : public com::ComObject<IPersistFilter> {
public:
    HRESULT Load(IInputSource* source, REFCLSID format, HWND owner) override {
        return record("load", source, format);
    }
    HRESULT Save(IOutputSink* sink, REFCLSID format, HWND owner) override {
        return record("save", sink, format);
    }
    // This succeeds whatever result is set, so a test that makes the document fail does so in Load
    // or Save and not here.
    HRESULT set_Link(const char16_t* link) override {
        calls.push_back("link " + text::to_Utf8(link));
        return S_OK;
    }
    // The dialog resolver names the format of the filter whose pattern matches the file.
    HRESULT get_ImportFilters(IFileFilters** out) override {
        return common::image::CreateStaticFileFilters(out, kFormats + 1);
    }
    HRESULT get_ExportFilters(IFileFilters** out) override {
        return common::image::CreateStaticFileFilters(out, kFormats);
    }
    std::vector<std::string> calls;
    // What Load and Save return. The call is recorded before this is returned, so a failing call
    // also appears in the list.
    HRESULT result = S_OK;

private:
    HRESULT record(const char* what, IResolvedStream* stream, REFCLSID format) {
        const char16_t* path = nullptr;
        stream->get_Path(&path);
        // An entry reads "what path format", for example "save |out.pdf pdf". A format that is
        // neither of the two known ones shows as "?".
        calls.push_back(std::string(what) + " " + text::to_Utf8(path) +
                        (format == CHART_FORMAT ? " chart"
                         : format == PDF_FORMAT ? " pdf"
                                                : " ?"));
        return result;
    }
};

class CommonLoadSave : public testing::Test {
protected:
    void SetUp() override {
        // Without a display a file dialog answers as cancelled.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // The manager works on the fixture's own resolver and encoder, so a test can change their
        // results and read their calls after the manager exists.
        ASSERT_EQ(CreateUriManager(&manager_, resolver_.Get(), encoder_.Get()), S_OK);
    }
    // A file the fake resolver finds under the base: "<base>|<name>".
    std::string existing(const char16_t* name) {
        const std::u16string path = base_ + u"|" + name;
        // The content does not matter, since the fake document looks at the path alone. The stream
        // is a temporary and closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(win::to_NativePath(path)) << "x";
        return text::to_Utf8(path);
    }
    ComPtr<CFakeResolver> resolver_ = com::make_object<CFakeResolver>();
    ComPtr<CFakeEncoder> encoder_ = com::make_object<CFakeEncoder>();
    ComPtr<IUriManager> manager_;
    ComPtr<CFakeDocument> document_ = com::make_object<CFakeDocument>();
    // No real window stands behind this handle. It serves to make the owner argument non-null.
    HWND owner_ = reinterpret_cast<HWND>(0x1234);
    win::CTempFolder folder_{u"tavloadsave"};
    // Initialised from folder_, so it must stay declared after it.
    std::u16string base_ = folder_.get_Path();
};

TEST_F(CommonLoadSave, LoadReadsInTheChosenFormatAndStoresTheLink) {
    const std::string path = existing(u"tree.gfg");
    ASSERT_EQ(Load(document_.Get(), u"tree.gfg", base_.c_str(), manager_.Get(), owner_), S_OK);
    // The resolver is asked once and gets the name as the caller gave it, without the base.
    EXPECT_EQ(resolver_->calls, std::vector<std::string>{"source tree.gfg"});
    // The link is stored after the document has been read. It is made from the resolved path, not
    // from the name passed to Load, and "link:" in front shows that it went through the encoder.
    EXPECT_EQ(document_->calls, (std::vector<std::string>{"load " + path + " chart", "link link:" + path}));
}

TEST_F(CommonLoadSave, SaveWritesWithTheExportFiltersAndStoresTheLinkOnlyWhenAsked) {
    // With no base the fake resolver's path is just "|out.pdf". The format pdf can come from the
    // export list only, because the import list lacks that pattern.
    ASSERT_EQ(Save(document_.Get(), u"out.pdf", nullptr, manager_.Get(), false, nullptr), S_OK);
    EXPECT_EQ(resolver_->calls, std::vector<std::string>{"sink out.pdf"});
    EXPECT_EQ(document_->calls, std::vector<std::string>{"save |out.pdf pdf"});
    EXPECT_EQ(encoder_->calls, 0);

    document_->calls.clear();
    ASSERT_EQ(Save(document_.Get(), u"out.pdf", nullptr, manager_.Get(), true, nullptr), S_OK);
    EXPECT_EQ(document_->calls, (std::vector<std::string>{"save |out.pdf pdf", "link link:|out.pdf"}));

    // With an owner window saving always asks; without a display the dialog answers as cancelled.
    document_->calls.clear();
    // Nothing reads this capture. While it lives, the expected error messages go to it and not to
    // the appenders of the parent loggers.
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    EXPECT_EQ(Save(document_.Get(), u"out.pdf", nullptr, manager_.Get(), false, owner_),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_TRUE(document_->calls.empty());
}

TEST_F(CommonLoadSave, FailuresStopAtTheFailingStep) {
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    // The link cannot be encoded: the document is written all the same, and Save fails.
    encoder_->result = E_NOTIMPL;
    // Encoding comes after the document is saved, so its error becomes the result of Save although
    // the file has been written. No "link" entry follows.
    EXPECT_EQ(Save(document_.Get(), u"out.gfg", nullptr, manager_.Get(), true, nullptr), E_NOTIMPL);
    EXPECT_EQ(document_->calls, std::vector<std::string>{"save |out.gfg chart"});
    // The document cannot read the file: no link is stored.
    document_->calls.clear();
    document_->result = STG_E_READFAULT;
    const std::string path = existing(u"in.gfg");
    EXPECT_EQ(Load(document_.Get(), u"in.gfg", base_.c_str(), manager_.Get(), nullptr), STG_E_READFAULT);
    EXPECT_EQ(document_->calls, std::vector<std::string>{"load " + path + " chart"});
    // The file is not found and the dialog is cancelled.
    document_->calls.clear();
    resolver_->result = STG_E_FILENOTFOUND;
    // Having an owner, Load turns to the dialog when the name cannot be resolved, so the caller
    // sees the cancellation and not STG_E_FILENOTFOUND.
    EXPECT_EQ(Load(document_.Get(), u"in.gfg", nullptr, manager_.Get(), owner_),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_TRUE(document_->calls.empty());
    // Without a manager nothing can be resolved or encoded.
    EXPECT_EQ(Load(document_.Get(), u"in.gfg", nullptr, nullptr, nullptr), E_INVALIDARG);

    std::vector<std::string> contexts;
    for (const auto& error : capture.errors())
        contexts.push_back(error.substr(0, error.find(' ')));
    // The first word of a message names the function that failed, and an inner function logs
    // before its caller. The link failure gives "UpdateLink" and "Save", the read failure "Load",
    // the cancelled dialog "GetInputSourceFromFilter" and "Load", and the missing manager the last
    // "Load".
    EXPECT_EQ(contexts, (std::vector<std::string>{"UpdateLink", "Save", "Load", "GetInputSourceFromFilter",
                                                  "Load", "Load"}));
}

TEST_F(CommonLoadSave, InputFromAStaticTable) {
    const CFileFilter table[] = {{4481, u"*.gfg", &CHART_FORMAT}, {0, nullptr, nullptr}};
    const std::string expected = existing(u"a.gfg");
    ComPtr<IInputSource> source;
    // Here the formats come straight from a table, with no document to ask for its import filters.
    ASSERT_EQ(GetInputSourceFromStatic(&source, u"a.gfg", base_.c_str(), manager_.Get(), table, owner_),
              S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(source->get_Path(&path), S_OK);
    EXPECT_EQ(text::to_Utf8(path), expected);
    ComPtr<IPersist> persist;
    // The source also answers as IPersist, and its class ID is the format of the table row whose
    // pattern matched the file.
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
    CLSID format{};
    ASSERT_EQ(persist->GetClassID(&format), S_OK);
    EXPECT_EQ(format, CHART_FORMAT);
}

}  // namespace
