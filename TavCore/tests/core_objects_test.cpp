// The core's generic object operations, the search hit and the developer test object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/app/CFamilyTreeTest.h"
#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/CFindResult.h"
#include "appcontext/IAppContext.h"
#include "model/ICanvasDevice.h"
#include "model/IComparable.h"
#include "model/IConfigurable.h"
#include "model/ICopyFrom.h"
#include "model/ICopyTo.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IFileLink.h"
#include "model/IGraphTree.h"
#include "model/IGraphTree2.h"
#include "model/ITreeClass.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace {

// An object whose one setting is a number; it remembers the file its settings went through.
class CSetting : public com::ComObject<IConfigurable> {
public:
    // With saves set to false the object still notes its store's path but answers false when
    // saving, so a test can follow the file of a copy that fails.
    explicit CSetting(int value, bool saves = true) : value_(value), saves_(saves) {}
    // Reads the same key that save_Settings writes; the two names must stay equal or a copy would
    // lose the number.
    bool load_Settings(IProperties* store) override { return store->read_Int(u"Value", &value_, -1); }
    bool save_Settings(IProperties* store) override {
        // The store's text is taken as its file path. It is read before saves_ is looked at, so
        // file_ is filled for a failed save as well.
        ComPtr<IStringable> name;
        const char16_t* path = nullptr;
        if (SUCCEEDED(store->QueryInterface(IID_PPV_ARGS(&name))) && SUCCEEDED(name->get_String(&path)))
            file_ = text::to_Utf8(path);
        // The short circuit matters: when saves_ is false nothing is written to the store and the
        // caller gets false.
        return saves_ && store->write_Int(u"Value", value_);
    }
    // Any value above zero counts as a confirmed dialog, so a test turns the answer round by
    // setting value_ to 0.
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return value_ > 0; }

    int value_;
    bool saves_;
    std::string file_;
};

// Takes copies from anything, counting them; fails when told.
class CCopyTarget : public com::ComObject<ICopyFrom, IConfigurable> {
public:
    explicit CCopyTarget(HRESULT result) : result_(result) {}
    // The attempt is counted before the result is returned, so a refused copy leaves its mark in
    // copies_ too.
    HRESULT copy_From(IUnknown*) override {
        ++copies_;
        return result_;
    }
    // Reads nothing from the store; it only counts the call and answers true, because the count is
    // at least 1 after the increment.
    bool load_Settings(IProperties*) override { return ++loads_ > 0; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    HRESULT result_;
    int copies_ = 0;
    int loads_ = 0;
};

class CCopySource : public com::ComObject<ICopyTo> {
public:
    // S_FALSE is a success code other than S_OK, so a caller that gets it back knows the answer
    // came from here.
    HRESULT copy_To(IUnknown*) override { return S_FALSE; }
};

// A picture object: its text is its path, and its link keeps what was stored last.
class CPicture : public com::ComObject<IStringable, IFileLink> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"/data/family/bild.jpg";
        return S_OK;
    }
    HRESULT get_Path(const char16_t** path) override { return E_NOTIMPL; }
    HRESULT get_FullPath(const char16_t*, const char16_t**) override { return E_NOTIMPL; }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    // Joins both arguments with a bar so that one comparison checks base and path together.
    // Neither may be null, since both go into a string.
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override {
        stored_ = std::u16string(base) + u"|" + path;
        return S_OK;
    }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }

    // Stays empty until put_RelativePath runs, which is how a test sees that no path was stored.
    std::u16string stored_;
};

// The class face of a tree in the folder "/data/family".
class CTreeFolder : public com::ComObject<ITreeClass> {
public:
    // The text is a literal, so the pointer handed out stays valid after the call and the caller
    // has nothing to free.
    HRESULT get_Folder(const char16_t** folder) override {
        *folder = u"/data/family";
        return S_OK;
    }
    HRESULT get_PersonCollection(IPersonLinkCollection**) override { return E_NOTIMPL; }
    HRESULT Export(const char16_t*, IPersonManager*, LONG_PTR, HWND) override { return E_NOTIMPL; }
    HRESULT reserved(LONG_PTR, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT create_Exporter(const char16_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT notify_PersonSet() override { return E_NOTIMPL; }
    HRESULT create_GraphTree(IUnknown**) override { return E_NOTIMPL; }
};

// Compares itself against anything as if that were 10; as a document it records which file operation ran.
class CNumbered : public com::ComObject<IComparable, IDocumentFile> {
public:
    explicit CNumbered(LONG number) : number_(number) {}
    // Ignores the other object: number 5 gives 5 - 10 = -5. An uneven result like this shows
    // whether a caller kept or turned the sign.
    HRESULT compare_To(IUnknown*, LONG* result) override {
        *result = number_ - 10;
        return S_OK;
    }
    HRESULT FileOpen(const char16_t* path, HWND) override { return record(u"open", path); }
    HRESULT FileSave(HWND) override { return record(u"save", nullptr); }
    HRESULT FileSaveAs(const char16_t* path, HWND) override { return record(u"save as", path); }

    LONG number_;
    // Empty means that no file operation has reached the object yet.
    std::u16string last_;

private:
    // A null path is written as "-", so "open -" means null was passed, while an empty path would
    // leave "open " with nothing behind it.
    HRESULT record(const char16_t* operation, const char16_t* path) {
        last_ = std::u16string(operation) + u" " + (path ? path : u"-");
        return S_OK;
    }
};

}  // namespace

TEST(ObjectHelpers, CopyGoesThroughOneTemporaryProfileFileThatIsGoneAfterwards) {
    auto source = com::make_object<CSetting>(42);
    auto target = com::make_object<CSetting>(7);
    // CSetting offers neither ICopyFrom nor ICopyTo, so the copy has to go through save_Settings
    // on the source and load_Settings on the target.
    ASSERT_EQ(copy_Object(target.Get(), source.Get()), S_OK);
    EXPECT_EQ(target->value_, 42);
    // Must hold before the file checks below mean anything: an empty path never exists, so the
    // last check would pass without a file having been used.
    ASSERT_FALSE(source->file_.empty());
    // Compares the first three characters of the bare file name, without its folder.
    EXPECT_EQ(std::filesystem::path(source->file_).filename().string().substr(0, 3), "cop");
    EXPECT_FALSE(std::filesystem::exists(source->file_));

    // A source that cannot save: E_FAIL, the target unchanged, no file left.
    auto silent = com::make_object<CSetting>(5, false);
    EXPECT_EQ(copy_Object(target.Get(), silent.Get()), E_FAIL);
    // Still the 42 of the first copy, not the 5 of the silent source: a failed save must not reach
    // the target.
    EXPECT_EQ(target->value_, 42);
    EXPECT_FALSE(std::filesystem::exists(silent->file_));
}

TEST(ObjectHelpers, CopyTriesCopyFromThenCopyToThenSettings) {
    auto accepting = com::make_object<CCopyTarget>(S_OK);
    auto source = com::make_object<CSetting>(3);
    EXPECT_EQ(copy_Object(accepting->get_Unknown(), source.Get()), S_OK);
    EXPECT_EQ(accepting->copies_, 1);
    // The source could have supplied settings, so zero loads show that a successful copy_From ends
    // the search.
    EXPECT_EQ(accepting->loads_, 0);

    // A failing copy_From falls back to the source's copy_To, whose success is returned as it is.
    auto refusing = com::make_object<CCopyTarget>(E_FAIL);
    auto copier = com::make_object<CCopySource>();
    // CCopySource has no settings to offer, so the S_FALSE can only be the answer of its copy_To.
    EXPECT_EQ(copy_Object(refusing->get_Unknown(), copier.Get()), S_FALSE);
    // Then the settings, when both are configurable.
    EXPECT_EQ(copy_Object(refusing->get_Unknown(), source.Get()), S_OK);
    // Here copy_From fails again and CSetting has no copy_To, which leaves the settings; the
    // single load is the one from this call.
    EXPECT_EQ(refusing->loads_, 1);

    auto plain = com::make_object<CFindResult>();
    // A target without a copy_From that works still gets its copy from the source's copy_To.
    EXPECT_EQ(copy_Object(plain->get_Unknown(), copier.Get()), S_FALSE);
    // With a search hit on both sides none of the three ways is open, and that is told apart from
    // a way that was tried and failed.
    EXPECT_EQ(copy_Object(plain->get_Unknown(), plain->get_Unknown()), E_NOINTERFACE);
    EXPECT_EQ(copy_Object(nullptr, source.Get()), E_POINTER);
    EXPECT_EQ(copy_Object(source.Get(), nullptr), E_POINTER);
}

TEST(ObjectHelpers, OperationsAnswerForMissingObjectsAndInterfaces) {
    auto setting = com::make_object<CSetting>(1);
    auto copier = com::make_object<CCopySource>();
    EXPECT_EQ(call_Configure(setting.Get(), nullptr, nullptr, nullptr), S_OK);
    // A value of 0 makes Configure answer false, which call_Configure must turn into E_FAIL; with
    // 1 it answered S_OK above.
    setting->value_ = 0;
    EXPECT_EQ(call_Configure(setting.Get(), nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(call_Configure(copier.Get(), nullptr, nullptr, nullptr), E_NOINTERFACE);
    EXPECT_EQ(call_Configure(nullptr, nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(load_Object(nullptr, setting.Get()), E_POINTER);
    EXPECT_EQ(save_Object(nullptr, setting.Get()), E_POINTER);

    // Starts as a real pointer, without a reference of its own, so that the null check after the
    // call proves the output was cleared and not just left alone.
    IUnknown* made = setting.Get();
    EXPECT_EQ(call_CreateObject(IID_IConfigurable, reinterpret_cast<void**>(&made), nullptr), E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);
    // The creator given here exists but offers no way to create objects, and that gives the same
    // code as passing no creator.
    EXPECT_EQ(call_CreateObject(IID_IConfigurable, reinterpret_cast<void**>(&made), copier.Get()),
              E_NOINTERFACE);

    // Without the image viewer library nothing is edited, and that is a failure.
    EXPECT_EQ(edit_InViewer(setting.Get(), nullptr, nullptr, nullptr), E_FAIL);
    // The null object is reported as such even though the viewer library is missing here as well.
    EXPECT_EQ(edit_InViewer(nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

TEST(ObjectHelpers, CompareAsksTheSecondObjectWhenTheFirstCannotAndNegates) {
    auto five = com::make_object<CNumbered>(5);
    auto plain = com::make_object<CCopySource>();
    LONG result = 0;
    // The first object can compare, so its own answer is passed on unchanged: 5 - 10 = -5.
    ASSERT_EQ(compare_Objects(five->get_Unknown(), plain.Get(), &result), S_OK);
    EXPECT_EQ(result, -5);
    // The first object has no IComparable, so the second is asked. It answers -5 from its own
    // side, and turning the sign gives 5 from the side of the first.
    ASSERT_EQ(compare_Objects(plain.Get(), five->get_Unknown(), &result), S_OK);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(compare_Objects(nullptr, five->get_Unknown(), &result), E_POINTER);
    // Both objects exist but neither can compare, which is a different failure from a null object.
    EXPECT_EQ(compare_Objects(plain.Get(), plain.Get(), &result), E_NOINTERFACE);
}

TEST(ObjectHelpers, DocumentsOpenOnlyExistingFilesAndSaveAsOnlyWithAPath) {
    auto document = com::make_object<CNumbered>(1);
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "tav-no-such-file.ged";
    // Clears a file that an earlier run may have left under this name; removing a file that is not
    // there is no error.
    std::filesystem::remove(missing);
    const std::u16string missingPath = text::from_Utf8(missing.string());
    EXPECT_EQ(open_Document(missingPath.c_str(), document->get_Unknown(), nullptr), STG_E_FILENOTFOUND);
    // The document was never called: the missing file is noticed before FileOpen, so an open
    // document would not be disturbed.
    EXPECT_TRUE(document->last_.empty());
    // A null path skips the file check and is handed on to the document, which records it as "open
    // -".
    EXPECT_EQ(open_Document(nullptr, document->get_Unknown(), nullptr), S_OK);
    EXPECT_EQ(document->last_, u"open -");
    // An empty path means saving in place, so FileSave runs and not FileSaveAs; only a path with
    // text selects the latter.
    EXPECT_EQ(save_Document(u"", document->get_Unknown(), nullptr), S_OK);
    EXPECT_EQ(document->last_, u"save -");
    // No file appears on disk, as CNumbered only records the call.
    EXPECT_EQ(save_Document(u"/tmp/x.ged", document->get_Unknown(), nullptr), S_OK);
    EXPECT_EQ(document->last_, u"save as /tmp/x.ged");
    auto plain = com::make_object<CCopySource>();
    EXPECT_EQ(open_Document(nullptr, plain.Get(), nullptr), E_NOINTERFACE);
    EXPECT_EQ(save_Document(nullptr, nullptr, nullptr), E_POINTER);

    IUnknown* held = nullptr;
    EXPECT_EQ(attach_Interface(&held, nullptr), E_INVALIDARG);
    EXPECT_EQ(held, nullptr);
    ASSERT_EQ(attach_Interface(&held, plain.Get()), S_OK);
    ComPtr<IUnknown> owned;
    // Takes over the reference in held without adding another, so owned gives it back at the end
    // of the test.
    owned.Attach(held);
    // Any non-null address will do as a start value; it lets the check below see that a failed
    // clone clears the output.
    void* clone = &held;
    EXPECT_EQ(call_Clone(IID_IUnknown, &clone, plain.Get()), E_NOINTERFACE);
    EXPECT_EQ(clone, nullptr);
}

TEST(ObjectHelpers, EditInViewerStoresThePathOnlyWhenTheEditIsConfirmed) {
    auto picture = com::make_object<CPicture>();
    auto tree = com::make_object<CTreeFolder>();
    // The current folder belongs to the whole process, so it is kept here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test early and skip that step.
    const auto folder = std::filesystem::current_path();
    // The viewer library is looked for in the current folder too.
    std::filesystem::current_path(TAV_VIEWER_STUB_DIR);
    // The same edit is run with "0" and then with "1" in this variable, so only the answer of the
    // viewer differs between the two calls.
    setenv("TAV_VIEWER_CONFIRM", "0", 1);
    // S_FALSE is a success code: leaving the edit unconfirmed is not an error, yet it has to be
    // distinguishable from S_OK because nothing is stored.
    EXPECT_EQ(edit_InViewer(picture->get_Unknown(), tree.Get(), nullptr, nullptr), S_FALSE);
    EXPECT_EQ(picture->stored_, u"");
    setenv("TAV_VIEWER_CONFIRM", "1", 1);
    EXPECT_EQ(edit_InViewer(picture->get_Unknown(), tree.Get(), nullptr, nullptr), S_OK);
    // The part before the bar is the folder that CTreeFolder gives, the part after it the
    // picture's own text. The full path is handed over beside its base; making it relative is left
    // to the link.
    EXPECT_EQ(picture->stored_, u"/data/family|/data/family/bild.jpg");
    // A tree without a folder: the edit happened, but the path could not be stored.
    picture->stored_.clear();
    // The picture stands in for the tree. It has no ITreeClass, so there is no folder to store a
    // path against, although the viewer confirmed.
    EXPECT_EQ(edit_InViewer(picture->get_Unknown(), picture->get_Unknown(), nullptr, nullptr), E_NOINTERFACE);
    unsetenv("TAV_VIEWER_CONFIRM");
    std::filesystem::current_path(folder);
}

TEST(FindResult, HoldsItsTextObjectAndContextOnItsFaces) {
    ComPtr<CFindResult> hit = com::make_object<CFindResult>();
    const char16_t* text = nullptr;
    ASSERT_EQ(hit->get_Text(&text), S_OK);
    // A new hit gives an empty text and not null, so callers may build a string from it without a
    // check.
    EXPECT_EQ(std::u16string(text), u"");
    ASSERT_EQ(hit->put_Text(u"Anna Berg"), S_OK);

    ComPtr<IStringable> stringable;
    ComPtr<IText> editable;
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(hit->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    ASSERT_EQ(hit->QueryInterface(IID_PPV_ARGS(&editable)), S_OK);
    ASSERT_EQ(hit->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    stringable->get_String(&text);
    EXPECT_EQ(std::u16string(text), u"Anna Berg");
    // Written through one face and read through another: the faces share one text, and null is
    // stored as the empty text.
    editable->put_Text(nullptr);
    hit->get_Text(&text);
    EXPECT_EQ(std::u16string(text), u"");
    editable->put_Text(u"Berg");
    const char16_t* kind = nullptr;
    // Gives two texts at once: the first names the kind of object from the core's text table, the
    // second is the hit's current text.
    ASSERT_EQ(info->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), core::load_String(4384));
    EXPECT_EQ(std::u16string(text), u"Berg");
    ComPtr<IConfigurable> none;
    EXPECT_EQ(hit->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);

    // Object and context: a reference each while held, null with E_INVALIDARG when none.
    auto object = com::make_object<CSetting>(1);
    // Preset to a live object so that the null afterwards shows the getter clears its output when
    // it fails.
    IUnknown* out = object.Get();
    EXPECT_EQ(hit->get_Object(&out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(hit->put_Object(object.Get()), S_OK);
    ASSERT_EQ(hit->put_Context(object.Get()), S_OK);
    // Four references: the one from make_object, one each for object and context, and the one
    // AddRef has just added. The raw pointer in out does not count. The extra reference is given
    // back at once.
    EXPECT_EQ(object->AddRef(), 4u);
    object->Release();
    ASSERT_EQ(hit->get_Context(&out), S_OK);
    EXPECT_EQ(out, object.Get());
    // The getter added a reference for its caller; without this release the count checked at the
    // end would be one too high.
    out->Release();
    // Putting null empties the slot even though the call answers E_INVALIDARG, as the getter on
    // the next line shows.
    EXPECT_EQ(hit->put_Object(nullptr), E_INVALIDARG);
    EXPECT_EQ(hit->get_Object(&out), E_INVALIDARG);
    // The last reference of the hit releases both.
    stringable.Reset();
    editable.Reset();
    info.Reset();
    hit.Reset();
    // Two are left: the test's own and the one just added. A larger number would mean that the hit
    // kept its context or object.
    EXPECT_EQ(object->AddRef(), 2u);
    object->Release();
}

TEST(FindResult, KindAndFlagWithTheirTexts) {
    ComPtr<CFindResult> hit = com::make_object<CFindResult>();
    // Neither start value is a default of the hit, so a getter that failed to write its output
    // would be noticed below.
    LONG kind = -1;
    BYTE flag = 9;
    hit->get_Kind(&kind);
    hit->get_Flag(&flag);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(flag, 0);
    const char16_t* text = nullptr;
    // The flag's text is looked up by its value: 0 gives text 4108 and 1 gives text 4107.
    hit->get_FlagText(&text);
    EXPECT_EQ(std::u16string(text), core::load_String(4108));
    hit->put_Kind(21);
    hit->put_Flag(1);
    hit->get_Kind(&kind);
    hit->get_FlagText(&text);
    EXPECT_EQ(kind, 21);
    EXPECT_EQ(std::u16string(text), core::load_String(4107));
}

TEST(FamilyTreeTest, PrintsTheDateTableAsTheGoldenFileHasIt) {
    ComPtr<IFamilyTreeTest> test;
    ASSERT_EQ(CreateFamilyTreeTestW(&test), S_OK);
    // Capturing must begin before test_Dates prints, and GetCapturedStdout ends it again, so later
    // output goes to the console as usual.
    testing::internal::CaptureStdout();
    EXPECT_EQ(test->test_Dates(), S_OK);
    const std::string output = testing::internal::GetCapturedStdout();
    // Binary mode leaves the line ends as they are in the file, so the comparison covers every
    // byte.
    std::ifstream golden(std::string(TAV_SOURCE_DIR) + "/golden/date_test_output.txt", std::ios::binary);
    // Stops here when the file cannot be opened; otherwise the output would be compared with an
    // empty text and the cause would be hard to see.
    ASSERT_TRUE(golden);
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(output, expected.str());
}

TEST(FamilyTreeTest, AnswersItsFactoryAndOpensTrees) {
    EXPECT_EQ(CreateFamilyTreeTestW(nullptr), E_INVALIDARG);
    ComPtr<IFamilyTreeTest> test;
    ASSERT_EQ(CreateFamilyTreeTestW(&test), S_OK);
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(test->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    IUnknown* made = nullptr;
    // An interface the factory does not make gives E_FAIL with a null output, so there is nothing
    // to release.
    EXPECT_EQ(factory->create_Object(IID_IConfigurable, &made), E_FAIL);
    EXPECT_EQ(made, nullptr);

    ComPtr<IFamilyTree> tree;
    // An empty path still gives a tree, while configure_Person with an empty path fails below.
    ASSERT_EQ(test->open_Tree(&tree, u""), S_OK);
    EXPECT_NE(tree.Get(), nullptr);
    EXPECT_EQ(test->reserved(), S_OK);
    EXPECT_EQ(test->configure_Person(u"", 1), E_FAIL);

    // The application context comes from operation 8 and from the factory face alike.
    ComPtr<IAppContext> context;
    ASSERT_EQ(test->get_AppContext(&context), S_OK);
    ASSERT_EQ(factory->create_Object(IID_IAppContext, &made), S_OK);
    // Compares bare addresses: both ways have to lead to one shared context, not to two equal
    // ones.
    EXPECT_EQ(static_cast<void*>(made), static_cast<void*>(context.Get()));
    // The factory's pointer is raw and carries a reference, which has to be given back by hand.
    made->Release();
}

// The sample text is drawn black on white at 20, 20 and framed by its extent.
TEST(FamilyTreeTest, DrawsTheSampleTextFramedByItsExtent) {
    ComPtr<IFamilyTreeTest> test;
    ASSERT_EQ(CreateFamilyTreeTestW(&test), S_OK);
    EXPECT_EQ(test->draw_SampleText(), S_OK);

    HDC dc = CreateCompatibleDC(nullptr);
    // Drawing on a memory context needs a bitmap behind it; 500 by 500 leaves room for the text
    // with its margin of 20.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 500, 500);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SIZE extent{};
    ASSERT_EQ(CFamilyTreeTest::draw_SampleTextOn(dc, &extent), S_OK);
    // Two lines of a 50-unit font.
    EXPECT_GT(extent.cx, 100);
    // More than one 50-unit line would take, so a text that lost its line break is noticed.
    EXPECT_GT(extent.cy, 60);
    // The frame: the middle of its top and of its right edge are inked.
    EXPECT_LT(GetPixel(dc, 20 + extent.cx / 2, 20) & 0xFF, 128u);
    EXPECT_LT(GetPixel(dc, 20 + extent.cx, 20 + extent.cy / 2) & 0xFF, 128u);
    // Five pixels beyond the right edge the ground is still white, so the frame ends at the
    // extent. The mask keeps the three colour bytes.
    EXPECT_EQ(GetPixel(dc, 20 + extent.cx + 5, 20) & 0xFFFFFF, 0xFFFFFFu);
    int inked = 0;
    // Starts two pixels inside the frame and stops before its far edges, so the count covers the
    // text and not the lines around it.
    for (int y = 22; y < 20 + extent.cy - 1; ++y)
        for (int x = 22; x < 20 + extent.cx - 1; ++x)
            if ((GetPixel(dc, x, y) & 0xFF) < 128) ++inked;
    EXPECT_GT(inked, 200);
    // The bitmap must leave the context before it is deleted, since GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The chart operations start a chart at a person of an opened file; a person the file lacks fails cleanly.
TEST(FamilyTreeTest, MakesAndExportsChartsOfAPerson) {
    ComPtr<IFamilyTreeTest> test;
    ASSERT_EQ(CreateFamilyTreeTestW(&test), S_OK);
    const std::u16string file = text::widen(std::string(TAV_TESTDATA "/gedcom/555SAMPLE.GED"));
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(test->open_Tree(&tree, file.c_str()), S_OK);

    ComPtr<IUnknown> person;
    ASSERT_EQ(test->make_PersonObject(&person, tree.Get(), 1), S_OK);
    ComPtr<IGraphTree2> second;
    // The two operations return different objects: the person object offers IGraphTree2, the chart
    // object IGraphTree with its size.
    EXPECT_EQ(person.As(&second), S_OK);
    ComPtr<IUnknown> chart;
    ASSERT_EQ(test->make_ChartObject(&chart, tree.Get(), 1), S_OK);
    ComPtr<IGraphTree> first;
    EXPECT_EQ(chart.As(&first), S_OK);
    LONG width = 0, height = 0;
    EXPECT_EQ(first->get_Size(&width, &height), S_OK);
    EXPECT_GT(width, 0);

    // An address that is never followed, used only to show that a failed call overwrites the
    // output with null.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_TRUE(FAILED(test->make_ChartObject(&none, tree.Get(), 9999)));
    EXPECT_EQ(none, nullptr);

    tavtest::TempFolder folder;
    // Takes the path of the family file and not the open tree, so this operation has to load the
    // file by itself.
    EXPECT_EQ(test->export_Chart(file.c_str(), folder.wide("chart.svg").c_str(), 1), S_OK);
    // The limit only rules out an empty or cut-off file; the drawing itself is not compared.
    EXPECT_GT(folder.read("chart.svg").size(), 100u);
}

// The tree's object factory makes the device factory, whose devices draw on the caller's context.
TEST(FamilyTreeTest, TheTreesFactoryMakesDevicesOnACallersContext) {
    ComPtr<IFamilyTreeTest> test;
    ASSERT_EQ(CreateFamilyTreeTestW(&test), S_OK);
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(test->open_Tree(&tree, u""), S_OK);
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    IUnknown* made = nullptr;
    ASSERT_EQ(factory->create_Object(IID_IDeviceFactory, &made), S_OK);
    ComPtr<IDeviceFactory> devices;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&devices)), S_OK);
    // The ComPtr has its own reference from QueryInterface, so the raw one from the factory can
    // go.
    made->Release();
    HDC dc = CreateCompatibleDC(nullptr);
    ComPtr<ICanvasDevice> device;
    ASSERT_EQ(devices->create(nullptr, &device, dc), S_OK);
    ASSERT_NE(device->get_Canvas(), nullptr);
    // The very handle that was passed in comes back, so drawing lands on the caller's context and
    // not on a copy.
    EXPECT_EQ(device->get_Canvas()->GetDC(), dc);
    // The device is let go while the context it draws on still exists; only then is the context
    // deleted, by the caller who made it.
    device = nullptr;
    DeleteDC(dc);
}
