// The application context against stand-in libraries: where libraries are found, what is cached and what
// every failure leaves in the out pointer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Pixelon/filters/IImageFilter.h"
#include "TavCommon/settings/IFileFilters.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IFamilyTree.h"
#include "model/IParentLink.h"
#include "model/IPluginManager.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/text/digest.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace {

const std::filesystem::path kFixtures = CTX_FIXTURES;

std::u16string u16(const std::filesystem::path& path) {
    return text::from_Utf8(path.string());
}

// Holds a fixture library loaded by full path, so its counters live across the context's loads.
class Library {
public:
    // A failed load leaves module_ null, which the destructor allows for; tests that depend on the
    // library check get() or the counter values.
    explicit Library(const std::filesystem::path& path) : module_(win::load_Library(u16(path), 0, nullptr)) {}
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }
    // For exports that take nothing and return an int. A missing export gives -1, a value the
    // counters, which start at 0 and only rise, do not reach.
    int call(const char* name) const {
        auto f = reinterpret_cast<int (*)()>(GetProcAddress(module_, name));
        return f ? f() : -1;
    }

private:
    HMODULE module_;
};

// Runs a test in a current folder of its choice and puts the old one back.
class InFolder {
public:
    // The old folder is read in the initializer, before the body changes it, so the destructor
    // also restores it when an ASSERT leaves the test early.
    explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test searches without the
        // anchor's folder.
        ASSERT_TRUE(anchor_.get());
        context_.set_Module(anchor_.get());
    }
    // Declared before context_ and so destroyed after it: the module the context was given stays
    // loaded for the context's whole life.
    Library anchor_{kFixtures / "module" / "anchor.so"};
    CAppContext context_;
};

// A non-null pointer that is only compared, never followed. Out pointers start with it, so a null
// afterwards proves that the call wrote there.
IUnknown* const kGarbage = reinterpret_cast<IUnknown*>(0x1);

TEST_F(ContextTest, FindsLibrariesBesideItsModuleFirstAndKeepsTheCurrentFolder) {
    InFolder current(kFixtures / "current");
    const auto before = std::filesystem::current_path();
    // The copy beside the module answers S_OK, the one in the current folder S_FALSE.
    ComPtr<IFamilyTree> first, second;
    // Both copies succeed, so the exact code has to be compared; SUCCEEDED would accept the
    // S_FALSE of the wrong copy.
    EXPECT_EQ(context_.create_FamilyTree(&first), S_OK);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(context_.create_FamilyTree(&second), S_OK);
    // Both trees are still held here, so different addresses do mean two objects.
    EXPECT_NE(first.Get(), second.Get());

    // A context without a module of its own (the test program's folder has no such library) finds the copy
    // in the current folder.
    CAppContext loose;
    ComPtr<IFamilyTree> tree;
    EXPECT_EQ(loose.create_FamilyTree(&tree), S_FALSE);
    EXPECT_TRUE(tree);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(ContextTest, MissingLibrariesFailAndNullTheOutPointer) {
    // Its module's folder and the current one hold no siblings but a language library whose factory gives
    // nothing.
    Library alone(kFixtures / "empty" / "anchor.so");
    CAppContext empty;
    empty.set_Module(alone.get());
    InFolder elsewhere(kFixtures / "empty");
    IFamilyTree* tree = reinterpret_cast<IFamilyTree*>(kGarbage);
    EXPECT_EQ(empty.create_FamilyTree(nullptr), E_INVALIDARG);
    EXPECT_EQ(empty.create_FamilyTree(&tree), E_FAIL);
    EXPECT_EQ(tree, nullptr);
    IUnknown* object = kGarbage;
    EXPECT_EQ(empty.create_DesignerManager(&object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    object = kGarbage;
    EXPECT_EQ(empty.create_Options(&object, nullptr), E_FAIL);
    EXPECT_EQ(object, nullptr);
    IPluginManager* plugins = reinterpret_cast<IPluginManager*>(kGarbage);
    EXPECT_EQ(empty.get_PluginManager(&plugins), E_FAIL);
    EXPECT_EQ(plugins, nullptr);
    IBabel* babel = reinterpret_cast<IBabel*>(kGarbage);
    // Unlike the libraries above, this one is found, but its factory returns S_OK with a null
    // object; the context has to turn that into a failure.
    EXPECT_EQ(empty.get_Babel(&babel), E_INVALIDARG);
    EXPECT_EQ(babel, nullptr);
    IImageFilterManager* filters = reinterpret_cast<IImageFilterManager*>(kGarbage);
    EXPECT_EQ(empty.get_ImportFilters(&filters, 0), E_INVALIDARG);
    EXPECT_EQ(filters, nullptr);
    EXPECT_EQ(empty.init_Dialog(7, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(empty.configure_Object(IID_IUnknown, nullptr, nullptr, 0, nullptr), E_FAIL);
    EXPECT_EQ(empty.display_Object(IID_IUnknown, nullptr, nullptr, 0, nullptr), E_FAIL);
    HMODULE messages = reinterpret_cast<HMODULE>(kGarbage);
    // S_FALSE is a success code, so a caller has to test the handle and not just SUCCEEDED.
    EXPECT_EQ(empty.get_MessageModule(&messages), S_FALSE);
    EXPECT_EQ(messages, nullptr);
    EXPECT_EQ(empty.get_String(4096), std::u16string_view(u""));
    EXPECT_EQ(empty.get_Language(), nullptr);
    // Nothing is remembered: the factory is asked again.
    Library nobabel(kFixtures / "empty" / "TavBabelU.so");
    // The count is taken after earlier lookups have already failed, so only differences matter:
    // get_Babel adds one, the next get_String and get_Language add none, and the first
    // get_Language after release_All adds the second.
    const int asked = nobabel.call("FixtureBabelsW");
    EXPECT_EQ(empty.get_Babel(&babel), E_INVALIDARG);
    EXPECT_EQ(nobabel.call("FixtureBabelsW"), asked + 1);
    // The texts' lookup does not search again for every text, only after release_All.
    EXPECT_EQ(empty.get_String(4096), std::u16string_view(u""));
    EXPECT_EQ(empty.get_Language(), nullptr);
    EXPECT_EQ(nobabel.call("FixtureBabelsW"), asked + 1);
    EXPECT_EQ(empty.release_All(), S_OK);
    EXPECT_EQ(empty.get_Language(), nullptr);
    EXPECT_EQ(nobabel.call("FixtureBabelsW"), asked + 2);
    IUnknown* loaded = kGarbage;
    // Only failure as such is checked, not a particular code, together with the nulled out
    // pointer.
    EXPECT_TRUE(FAILED(empty.load_Object(IID_IUnknown, reinterpret_cast<void**>(&loaded), u"a.png")));
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(ContextTest, FilterListsAreMadeOncePerKind) {
    ComPtr<IImageFilterManager> a, b, c;
    IImageFilterManager* untouched = reinterpret_cast<IImageFilterManager*>(kGarbage);
    // 2 and -1 lie just outside the valid kinds 0 and 1 on either side.
    EXPECT_EQ(context_.get_ImportFilters(&untouched, 2), E_FAIL);
    EXPECT_EQ(context_.get_ExportFilters(&untouched, -1), E_FAIL);
    ASSERT_EQ(context_.get_ImportFilters(&a, 0), S_OK);
    ASSERT_EQ(context_.get_ImportFilters(&b, 0), S_OK);
    ASSERT_EQ(context_.get_ImportFilters(&c, 1), S_OK);
    EXPECT_EQ(a.Get(), b.Get());
    // Lists are kept per kind, so kind 1 must not be answered with the list already made for kind
    // 0.
    EXPECT_NE(a.Get(), c.Get());
    // The fixture has no export lists.
    ComPtr<IImageFilterManager> none;
    EXPECT_EQ(context_.get_ExportFilters(&none, 0), E_INVALIDARG);
}

TEST_F(ContextTest, LoadObjectReadsAFileOnceUntilSixteenOthersPushItOut) {
    Library pixelon(kFixtures / "module" / "pixelonU.so");
    auto reads = [&] { return pixelon.call("FixtureReadsW"); };
    const int start = reads();
    // The first request asks for an interface the object lacks: the object is kept all the same.
    ComPtr<IText> text;
    EXPECT_EQ(context_.load_Object(IID_PPV_ARGS(&text), u"/pics/a.png"), E_NOINTERFACE);
    ComPtr<IUnknown> first, again;
    ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&first), u"/pics/a.png"), S_OK);
    ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&again), u"/pics/a.png"), S_OK);
    EXPECT_EQ(first.Get(), again.Get());
    // Three requests, the first of them refused with E_NOINTERFACE, cost a single read.
    EXPECT_EQ(reads(), start + 1);

    // A failed load is remembered: the same failure, a null out, no second read.
    IUnknown* failed = kGarbage;
    const HRESULT failure = context_.load_Object(IID_IUnknown, reinterpret_cast<void**>(&failed), u"bad.png");
    EXPECT_EQ(failure, E_ACCESSDENIED);
    failed = kGarbage;
    EXPECT_EQ(context_.load_Object(IID_IUnknown, reinterpret_cast<void**>(&failed), u"bad.png"), failure);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(reads(), start + 2);

    // An interface the object lacks: its QueryInterface answer, and the object stays cached.
    EXPECT_EQ(context_.load_Object(IID_PPV_ARGS(&text), u"/pics/a.png"), E_NOINTERFACE);
    EXPECT_EQ(reads(), start + 2);

    // a.png and bad.png already take two of the sixteen places. Fourteen new names fill the rest,
    // the fifteenth pushes out bad.png and the sixteenth a.png, which was asked for later. With
    // one name fewer a.png would still be cached.
    for (int i = 0; i < 16; ++i) {
        ComPtr<IUnknown> other;
        const std::u16string name = u"/pics/other" + text::from_Utf8(std::to_string(i)) + u".png";
        ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&other), name.c_str()), S_OK);
    }
    // The 2 earlier reads plus 16 new names make 18; reading a.png again below makes 19.
    EXPECT_EQ(reads(), start + 18);
    ComPtr<IUnknown> reread;
    ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&reread), u"/pics/a.png"), S_OK);
    EXPECT_EQ(reads(), start + 19);
}

TEST_F(ContextTest, NamesSharingAHashKeepObjectsOfTheirOwn) {
    // Two names with the same 31-bit hash (found by search); the cache compares the names too.
    const std::u16string a = u"/pics/p10190.png", b = u"/pics/p39601.png";
    // The test rests on this collision: if hash_Name changes, a new pair of names is needed, since
    // differing hashes would leave the name comparison unexercised.
    ASSERT_EQ(text::hash_Name(a), text::hash_Name(b));
    Library pixelon(kFixtures / "module" / "pixelonU.so");
    const int start = pixelon.call("FixtureReadsW");
    ComPtr<IUnknown> first, second;
    ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&first), a.c_str()), S_OK);
    ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&second), b.c_str()), S_OK);
    // Comparing the hash alone would return the first object for b and leave the count at start +
    // 1.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(pixelon.call("FixtureReadsW"), start + 2);
}

TEST_F(ContextTest, LoadObjectFromTakesTheNameOfTheSourcesText) {
    class CSource final : public com::ComObject<IText> {
    public:
        HRESULT get_Text(const char16_t** text) override {
            *text = u"/pics/from.png";
            return S_OK;
        }
        HRESULT put_Text(const char16_t*) override { return E_NOTIMPL; }
    };
    // Each of its operations answers E_NOTIMPL, so the E_NOINTERFACE expected below shows that the
    // context asked for the interface instead of calling into the object.
    class CMute final : public com::ComObject<IParentLink> {
    public:
        HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
        HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
        HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    };
    ComPtr<CSource> source = com::make_object<CSource>();
    ComPtr<IUnknown> object, direct;
    ASSERT_EQ(context_.load_ObjectFrom(IID_PPV_ARGS(&object), source.Get()), S_OK);
    ASSERT_EQ(context_.load_Object(IID_PPV_ARGS(&direct), u"/pics/from.png"), S_OK);
    // The same object from both calls shows that the name from the source leads to the same cache
    // entry as the name given directly.
    EXPECT_EQ(object.Get(), direct.Get());
    // An object that names no file is refused, never called blindly.
    ComPtr<CMute> mute = com::make_object<CMute>();
    IUnknown* out = kGarbage;
    EXPECT_EQ(context_.load_ObjectFrom(IID_IUnknown, reinterpret_cast<void**>(&out), mute.Get()),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

// A model object: a tree (it answers IFamilyTree) or a link to a parent.
class CNode final : public IParentLink {
public:
    // The parent is a borrowed pointer: nodes live on the test's stack, and a parent must outlive
    // its children.
    explicit CNode(bool tree, IUnknown* parent = nullptr) : tree_(tree), parent_(parent) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        // A tree refuses IParentLink, so a walk has to recognise it by IFamilyTree. The pointer
        // handed out for that is the node's own address and no real IFamilyTree; it may be
        // compared, but not called through.
        if (iid == IID_IUnknown || (!tree_ && iid == IID_IParentLink) ||
            (tree_ && iid == com::iid_of<IFamilyTree>)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Nothing is counted, as stack objects must not delete themselves; this is also why get_Parent
    // can hand out parent_ without adding a reference.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // A node without a parent answers S_OK with null, so success alone does not mean there is
    // another link to follow.
    HRESULT get_Parent(IUnknown** out) override {
        *out = parent_;
        return S_OK;
    }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }

private:
    bool tree_;
    IUnknown* parent_;
};

TEST_F(ContextTest, TreeOfAnObjectFollowsParentLinks) {
    // Declared from the root down, so each parent exists before the child that points to it and is
    // destroyed after it.
    CNode tree(true), family(false, &tree), person(false, &family), orphan(false);
    struct Case {
        IUnknown* object;
        // A null here stands for E_FAIL with a nulled out pointer. The cases cover the tree
        // itself, one link up, two links up, a chain that ends without a tree, and no object at
        // all.
        IUnknown* expected;
    } cases[] = {{&tree, &tree}, {&family, &tree}, {&person, &tree}, {&orphan, nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        IFamilyTree* found = reinterpret_cast<IFamilyTree*>(kGarbage);
        EXPECT_EQ(context_.get_Tree(&found, c.object), c.expected ? S_OK : E_FAIL);
        EXPECT_EQ(reinterpret_cast<void*>(found), reinterpret_cast<void*>(c.expected));
    }
}

TEST_F(ContextTest, DialogLibrariesAreBoundByName) {
    EXPECT_EQ(context_.init_Dialog(7, nullptr, nullptr), S_OK);
    EXPECT_EQ(context_.init_Dialog(3, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(context_.init_DialogIn(u"other.dll", 7, nullptr, nullptr), S_OK);
    EXPECT_EQ(context_.init_DialogIn(u"missing.dll", 7, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(context_.init_DialogIn(nullptr, 7, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ContextTest, LanguageObjectIsKeptUntilReleaseAll) {
    Library babels(kFixtures / "module" / "TavBabelU.so");
    const int start = babels.call("FixtureBabelsW");
    ComPtr<IBabel> a, b, c;
    ASSERT_EQ(context_.get_Babel(&a), S_OK);
    ASSERT_EQ(context_.get_Babel(&b), S_OK);
    EXPECT_EQ(a.Get(), b.Get());
    // get_Language hands back a plain pointer to the same object get_Babel gave, and the test
    // releases nothing for it.
    EXPECT_EQ(context_.get_Language(), a.Get());
    EXPECT_EQ(babels.call("FixtureBabelsW"), start + 1);
    // The test gives up its own references first, so none of them keeps the old object alive past
    // release_All.
    a = b = nullptr;
    EXPECT_EQ(context_.release_All(), S_OK);
    ASSERT_EQ(context_.get_Babel(&c), S_OK);
    // The factory count proves that a new object was made; its address could not, since memory of
    // the released one may be reused.
    EXPECT_EQ(babels.call("FixtureBabelsW"), start + 2);
}

// Texts are asked for from worker threads: the first lookups race to make the language object, and all
// get the one that was made.
TEST_F(ContextTest, LanguageObjectIsMadeOnceForConcurrentLookups) {
    Library babels(kFixtures / "module" / "TavBabelU.so");
    const int start = babels.call("FixtureBabelsW");
    // Sized before the threads start, so the elements do not move; each thread writes only its
    // own, which needs no lock.
    std::vector<IBabel*> seen(4);
    std::vector<std::thread> threads;
    for (IBabel*& babel : seen)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                babel = context_.get_Language();
        });
    // Joining comes before any check, since only then are the writes to seen finished and visible
    // here.
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 100 lookups each may cause one factory call between them.
    EXPECT_EQ(babels.call("FixtureBabelsW"), start + 1);
    ASSERT_NE(seen[0], nullptr);
    for (IBabel* babel : seen)
        EXPECT_EQ(babel, seen[0]);
    EXPECT_EQ(context_.release_All(), S_OK);
    // Two lookups after release_All must agree and share one new object, which brings the count to
    // start + 2 and not + 3.
    EXPECT_EQ(context_.get_Language(), context_.get_Language());
    EXPECT_EQ(babels.call("FixtureBabelsW"), start + 2);
}

TEST_F(ContextTest, IsNotCountedAndAnswersItsOwnInterfaces) {
    EXPECT_EQ(context_.AddRef(), 2u);
    EXPECT_EQ(context_.Release(), 1u);
    // This second Release has no matching AddRef; the answer stays 1 and the context, a plain
    // member of the test class, stays usable for the calls below.
    EXPECT_EQ(context_.Release(), 1u);
    void* out = nullptr;
    EXPECT_EQ(context_.QueryInterface(IID_IAppContext, &out), S_OK);
    // Cast to IAppContext first, so that the address compared is that of the interface asked for.
    EXPECT_EQ(out, static_cast<IAppContext*>(&context_));
    out = kGarbage;
    EXPECT_EQ(context_.QueryInterface(IID_IParentLink, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    HMODULE module = nullptr;
    EXPECT_EQ(context_.get_Module(&module), S_OK);
    EXPECT_EQ(module, anchor_.get());
}

}  // namespace
