// The resolver and the filter manager with their file dialogs answered by a script instead of a user.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// The layer's headers first: wx defines macros that clash with some of their names.
#include "Pixelon/filters/DialogUriResolver.h"
#include "Pixelon/filters/StaticFileFilters.h"
#include "Pixelon/services/FilterManagers.h"
#include "platform/com/guid.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

#include <wx/filedlg.h>

#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

constexpr GUID CHART = com::make_guid("0018FBE6-9107-4AE0-A8C8-A8DE1854F441");
constexpr GUID PAGE = com::make_guid("6B1E7F9A-0C51-4C7B-9A35-2E2D0F4B8C11");
// The row with id 0 ends the table. The list entries checked below show the ids as names, as in
// "4481 (*.gfg)".
const CFileFilter kRows[] = {
    {4481, u"*.gfg", &CHART}, {4482, u"*.html;*.htm", &PAGE}, {4483, u"*.txt", &PAGE}, {0, nullptr, nullptr}};
// No window is created for this value. It matters here that it is not null, since the resolver
// refuses to show a dialog without an owner.
const HWND OWNER = reinterpret_cast<HWND>(0x1234);

wxString wx_Of(const std::u16string& path) {
    // The native path is read as UTF-8, so names outside ASCII survive the way into wx.
    return wxString::FromUTF8(win::to_NativePath(path));
}

// What the dialog showed: its wildcard, style and proposed file.
struct Shown {
    wxString wildcard;
    // With no dialog shown the style stays 0, and the tests for wxFD_OPEN or wxFD_SAVE fail.
    long style = 0;
    wxString proposed;
};

// While it lives, each file dialog is recorded and answered with `path` (cancelled for an empty one).
class ScriptedDialog {
public:
    // The callback keeps a copy of the path but the address of this object, so the object must
    // stay where it was built for as long as dialogs may open.
    explicit ScriptedDialog(const wxString& path)
        : script_([this, path](wxFileDialog& files) {
              // The state is taken before a file is chosen, since choosing changes the file name.
              // A second dialog overwrites the record of the first.
              shown = {files.GetWildcard(), files.GetWindowStyle(), files.GetFilename()};
              if (path.empty()) return wxID_CANCEL;
              // An open chooser takes the file once it has read the folder; a busy one may drop the first
              // choice.
              for (int attempt = 0; attempt < 3 && (attempt == 0 || files.GetPath() != path); ++attempt) {
                  // The first attempt is made in every case. Up to two more follow while the
                  // dialog reports a path other than the wanted one.
                  ui::testing::choose_Path(&files, path);
                  // The wait ends at any path that is not empty, even a wrong one. The loop
                  // condition then compares it with the wanted path.
                  ui::testing::pump_Until([&] { return !files.GetPath().empty(); });
              }
              // OK is returned even if the choice did not take. The tests notice this when they
              // compare the resolved path.
              return wxID_OK;
          }) {}
    int count() const { return script_.get_Count(); }
    Shown shown;

private:
    ui::testing::ExpectModal<wxFileDialog> script_;
};

// Builds the chain under test: a dialog resolver with an owner window and the three rows, placed
// over the standard resolver.
ComPtr<IUriResolver> resolver() {
    ComPtr<IUriResolver> inner;
    EXPECT_EQ(CreateStdUriResolverW(&inner, nullptr), S_OK);
    ComPtr<IFileFilters> filters;
    EXPECT_EQ(CreateStaticFileFilters(&filters, kRows), S_OK);
    ComPtr<IUriResolver> out;
    EXPECT_EQ(CreateDialogUriResolver(&out, OWNER, filters.Get(), inner.Get()), S_OK);
    return out;
}

// The keys of the filters a resolved stream carries.
std::vector<std::u16string> keys_Of(IUnknown* resolved) {
    // If any step up to the count fails, the result is an empty list, so an expected key then
    // shows up as missing.
    std::vector<std::u16string> keys;
    ComPtr<IFileFilters> filters;
    ComPtr<IFilterInfoList> list;
    int count = 0;
    if (FAILED(resolved->QueryInterface(IID_PPV_ARGS(&filters))) || FAILED(filters->get_Filters(&list)) ||
        FAILED(list->get_Count(&count)))
        return keys;
    // Items are numbered from 1, so the last index is the count itself.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IFilterInfo> item;
        const char16_t* key = nullptr;
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_Key(&key))) keys.emplace_back(key);
    }
    return keys;
}

std::u16string path_Of(IResolvedStream* stream) {
    const char16_t* path = nullptr;
    // A failing call and a null path both give an empty string, which equals no chosen path.
    return SUCCEEDED(stream->get_Path(&path)) && path ? path : u"";
}

class FilterDialogs : public testing::Test {
protected:
    std::u16string existing(const char16_t* name) {
        const std::u16string path = folder_.get_Path(name);
        // The unnamed stream closes at the end of this statement, so the file is on disk before
        // its path is returned.
        std::ofstream(win::to_NativePath(path)) << "x";
        return path;
    }
    win::CTempFolder folder_{u"tavresolver"};
};

TEST_F(FilterDialogs, AMissingFileIsChosenInTheOpenDialog) {
    // The upper-case extension must still match the pattern *.htm.
    const std::u16string chosen = existing(u"found.HTM");
    ScriptedDialog dialog(wx_Of(chosen));
    ComPtr<IInputSource> source;
    ASSERT_EQ(resolver()->resolve_Source(&source, folder_.get_Path(u"gone.gfg").c_str(), nullptr), S_OK);
    EXPECT_EQ(dialog.count(), 1);
    // The entry of all patterns comes first; the missing file is proposed.
    const wxString all = "(*.gfg;*.html;*.htm;*.txt)|*.gfg;*.html;*.htm;*.txt|";
    EXPECT_NE(dialog.shown.wildcard.find(all), wxString::npos) << dialog.shown.wildcard;
    // Just the end of the text is compared, which leaves the label before the first bracket open.
    // After the entry for all patterns come the rows in table order, each as "id
    // (patterns)|patterns".
    EXPECT_TRUE(dialog.shown.wildcard.EndsWith(all + "4481 (*.gfg)|*.gfg|4482 (*.html;*.htm)|*.html;*.htm|"
                                                     "4483 (*.txt)|*.txt"))
        << dialog.shown.wildcard;
    EXPECT_TRUE(dialog.shown.style & wxFD_OPEN);
    EXPECT_EQ(dialog.shown.proposed, "gone.gfg");
    EXPECT_EQ(path_Of(source.Get()), chosen);
    // The filters follow the file that was chosen, not the *.gfg file that was asked for.
    EXPECT_EQ(keys_Of(source.Get()), std::vector<std::u16string>{u"*.html;*.htm"});
}

TEST_F(FilterDialogs, AnOwnerWindowAlwaysGetsTheSaveDialog) {
    // This name is not created on disk, because a save target need not exist.
    const std::u16string chosen = folder_.get_Path(u"other.txt");
    ScriptedDialog dialog(wx_Of(chosen));
    ComPtr<IOutputSink> sink;
    ASSERT_EQ(resolver()->resolve_Sink(&sink, folder_.get_Path(u"first.gfg").c_str(), nullptr), S_OK);
    EXPECT_EQ(dialog.count(), 1);
    // The whole text is compared here: unlike the open dialog, the save dialog has no entry for
    // all patterns.
    EXPECT_EQ(dialog.shown.wildcard,
              "4481 (*.gfg)|*.gfg|4482 (*.html;*.htm)|*.html;*.htm|4483 (*.txt)|*.txt");
    EXPECT_TRUE(dialog.shown.style & wxFD_SAVE);
    EXPECT_EQ(dialog.shown.proposed, "first.gfg");
    EXPECT_EQ(path_Of(sink.Get()), chosen);
    // The sink carries the filter of other.txt and not that of the proposed first.gfg.
    EXPECT_EQ(keys_Of(sink.Get()), std::vector<std::u16string>{u"*.txt"});
}

TEST_F(FilterDialogs, CancellingFailsWithNothingResolved) {
    // An empty path makes the script cancel each dialog.
    ScriptedDialog dialog("");
    ComPtr<IInputSource> source;
    EXPECT_EQ(resolver()->resolve_Source(&source, folder_.get_Path(u"gone.txt").c_str(), nullptr),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_EQ(source, nullptr);
    ComPtr<IOutputSink> sink;
    EXPECT_EQ(resolver()->resolve_Sink(&sink, folder_.get_Path(u"out.txt").c_str(), nullptr),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    // One script answered both calls, so the source and the sink each showed one dialog.
    EXPECT_EQ(dialog.count(), 2);
}

TEST_F(FilterDialogs, TheManagersChooseTheFilterOfTheChosenFile) {
    struct Case {
        bool exporting;
        const char16_t* name;
        long style;
        GUID format;
    };
    const Case cases[] = {
        {false, u"picture.bmp", wxFD_OPEN, com::make_guid("B96B3CAB-0728-11D3-9D7B-0000F81EF32E")},
        {true, u"saved.png", wxFD_SAVE, com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E")}};
    for (const Case& c : cases) {
        // The file to import must exist, while the export target is just a name. The imported
        // picture.bmp holds a single "x", so the filter is chosen by name and not by content.
        const std::u16string chosen = c.exporting ? folder_.get_Path(c.name) : existing(c.name);
        ScriptedDialog dialog(wx_Of(chosen));
        ComPtr<IImageFilterManager> manager;
        ASSERT_EQ(c.exporting ? CreateExportFiltersW(&manager, 0) : CreateImportFiltersW(&manager, 0), S_OK);
        ComPtr<IImageFilter> filter;
        const char16_t* path = nullptr;
        ASSERT_EQ(manager->select_File(&filter, &path, nullptr, OWNER), S_OK);
        EXPECT_TRUE(dialog.shown.style & c.style);
        // Both forms begin with an entry for all their extensions, and "*.bmp;" must be among
        // these.
        EXPECT_TRUE(dialog.shown.wildcard.StartsWith("All files (*.")) << dialog.shown.wildcard;
        EXPECT_NE(dialog.shown.wildcard.find("*.bmp;"), wxString::npos) << dialog.shown.wildcard;
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::u16string(path), chosen);
        ComPtr<IPersist> persist;
        ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
        // The id starts as zeros, so a failing GetClassID cannot pass the comparison.
        GUID format{};
        persist->GetClassID(&format);
        EXPECT_EQ(format, c.format);
    }
}

}  // namespace
