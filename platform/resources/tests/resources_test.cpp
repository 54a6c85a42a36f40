/*
 * Looks up resources and texts through the public functions and compares them with the source
 * files on disk and with literal texts. Two helpers run the chain of calls for a module handle,
 * where null stands for the test program itself. The enumeration test hands its state to the
 * callback through the parameter, and a fixture loads a second module so that the same ids can be
 * asked of both. Several tests clear the last error before a call, so that the value they check
 * comes from that call.
 */
#include "platform/resources/resources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace {

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened records a
// failure but does not stop the test; the result is then an empty string.
std::string read_File(const std::string& relative) {
    std::ifstream in(std::string(TAV_SOURCE_DIR) + "/tests/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a resource through FindResource, LoadResource, LockResource and SizeofResource.
std::string load_Bytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    // A miss comes back as text with the error number in it, so a failed comparison in a caller
    // shows why the lookup failed.
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return "<missing " + std::to_string(GetLastError()) + ">";
    HGLOBAL loaded = LoadResource(module, found);
    EXPECT_NE(loaded, nullptr);
    auto* bytes = static_cast<const char*>(LockResource(loaded));
    // The length comes from SizeofResource because the data is binary: it has no terminator to
    // rely on and may contain zero bytes.
    std::string out(bytes, SizeofResource(module, found));
    FreeResource(loaded);
    return out;
}

// Uses the bufferMax 0 mode, in which the address of the local pointer travels as the buffer
// argument. The returned length bounds the copy, since nothing promises a terminator behind the
// text. A missing text gives an empty string.
std::u16string load_String(HMODULE module, UINT id) {
    const WCHAR* text = nullptr;
    int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::u16string(text, length) : std::u16string();
}

// Asks for the same data by each spelling of its key: a number, a "#" text and texts in other
// letter case, for the name as well as for the type.
TEST(ResourceFind, FindsDataByNumberNameAndType) {
    const std::string rcdata = read_File("res/rcdata-101.bin");
    const std::string xslt = read_File("res/XSLT-MAIN.xsl");
    const std::string zip = read_File("res/ZIP-9090.zip");
    const std::string pic = read_File("res/rcdata/pics/a.png");
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        // A reference, so the strings must outlive the array. The temporary that read_File returns
        // in the last row does so only because brace initialization of an aggregate extends its
        // life; a constructor taking the reference would leave it dangling.
        const std::string& bytes;
    } cases[] = {
        {MAKEINTRESOURCEW(101), RT_RCDATA, rcdata},
        {u"#101", RT_RCDATA, rcdata},
        {MAKEINTRESOURCEW(101), u"#10", rcdata},
        {MAKEINTRESOURCEW(9090), u"ZIP", zip},
        {MAKEINTRESOURCEW(9090), u"zip", zip},
        {u"#9090", u"Zip", zip},
        {u"MAIN", u"XSLT", xslt},
        {u"main", u"xslt", xslt},
        {u"pics/a.png", RT_RCDATA, pic},
        {u"PICS/A.PNG", MAKEINTRESOURCEW(10), pic},
        {MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(240), read_File("res/240-7.bin")},
    };
    // The streamed pointer difference is the index of the row, which identifies the failing case.
    for (const auto& c : cases) {
        EXPECT_EQ(load_Bytes(nullptr, c.name, c.type), c.bytes) << (&c - cases);
        // The main program answers both a null handle and its own handle.
        EXPECT_EQ(load_Bytes(res::main_Module(), c.name, c.type), c.bytes) << (&c - cases);
    }
    EXPECT_NE(res::main_Module(), nullptr);
    EXPECT_EQ(res::module_Of(&cases), nullptr);  // a stack address lies in no module
}

// The error names the first step that misses: module, then type, then name. Number 101 exists
// under RT_RCDATA, yet asking for it under "PNG" reports the type. A lone "#" matches no name, and
// the trailing blank in "ZIP " makes it another type.
TEST(ResourceFind, MissingResourcesFailWithTheirErrors) {
    auto* noModule = reinterpret_cast<HMODULE>(0x1000);
    struct Case {
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    } cases[] = {
        {nullptr, MAKEINTRESOURCEW(101), u"PNG", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(101), RT_HTML, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(101), nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(103), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, u"MAIN", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, u"#65637", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},  // 101 + 65536 is not 101
        {nullptr, u"#", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, u"pics", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, nullptr, RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(9090), u"ZIP ", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {noModule, MAKEINTRESOURCEW(101), RT_RCDATA, ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << (&c - cases);
        EXPECT_EQ(GetLastError(), c.error) << (&c - cases);
    }
}

// A handle that is no registered entry must be refused, whether it is null or the address of an
// unrelated object.
TEST(ResourceFind, ForeignHandlesAreRefused) {
    int notAResource = 0;
    auto* bogus = reinterpret_cast<HRSRC>(&notAResource);
    // The cast gives both list elements the type HRSRC; a plain nullptr beside bogus would leave
    // the list without a single type to deduce.
    for (HRSRC handle : {bogus, static_cast<HRSRC>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(LoadResource(nullptr, handle), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        // Called after the error check, so that the check concerns LoadResource alone.
        EXPECT_EQ(SizeofResource(nullptr, handle), 0u);
    }
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

// Size 0 alone does not tell an empty resource from an unknown one, since SizeofResource gives 0
// for both. The non-null results of FindResourceW and LoadResource do.
TEST(ResourceFind, EmptyFileIsAResourceOfSizeZero) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(102), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 0u);
    EXPECT_NE(LoadResource(nullptr, found), nullptr);
}

TEST(ResourceFind, SizesOfOneIconAreVariants) {
    auto variants = res::find_Variants(nullptr, MAKEINTRESOURCEW(8958), RT_ICON);
    // Stops the test here on a wrong count, because the lines below index both elements.
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0]->size, 16u);
    EXPECT_EQ(variants[1]->size, 32u);
    const std::string small = read_File("res/icon-8958-16.png");
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(variants[0]->begin), variants[0]->end - variants[0]->begin),
        small);
    // FindResource takes the largest.
    EXPECT_EQ(load_Bytes(nullptr, MAKEINTRESOURCEW(8958), RT_ICON), read_File("res/icon-8958-32.png"));
    SetLastError(0);
    EXPECT_TRUE(res::find_Variants(nullptr, MAKEINTRESOURCEW(8959), RT_ICON).empty());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// State of one enumeration, passed to collect_Name as the LONG_PTR parameter.
struct Enumerated {
    std::vector<std::u16string> names;
    // Number of names after which the callback stops; a negative value means it runs to the end.
    int stopAfter = -1;
    // Starts true and stays false after the first name that cannot be found from inside the
    // callback.
    bool foundInside = true;
};

BOOL collect_Name(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto* seen = reinterpret_cast<Enumerated*>(param);
    // A number is recorded as text, so 3 becomes "#3" and fits the same list as the text names.
    // Both kinds are copied, because the name pointer may not be kept after the call.
    seen->names.push_back(IS_INTRESOURCE(name) ? text::widen("#" + std::to_string(LOWORD(ULONG_PTR(name))))
                                               : std::u16string(name));
    // The callback may look resources up itself.
    seen->foundInside = seen->foundInside && FindResourceW(module, name, type) != nullptr;
    // With stopAfter 1 the first name makes the size 1, 1 < 1 is false, and the enumeration ends
    // after one name.
    return seen->stopAfter < 0 || static_cast<int>(seen->names.size()) < seen->stopAfter;
}

TEST(ResourceFind, EnumeratesNamesTextsFirst) {
    Enumerated all;
    EXPECT_TRUE(EnumResourceNamesW(nullptr, u"lng", collect_Name, reinterpret_cast<LONG_PTR>(&all)));
    EXPECT_EQ(all.names, (std::vector<std::u16string>{u"English", u"french", u"#3"}));
    EXPECT_TRUE(all.foundInside);

    Enumerated stopped;
    stopped.stopAfter = 1;
    EXPECT_FALSE(EnumResourceNamesW(nullptr, u"LNG", collect_Name, reinterpret_cast<LONG_PTR>(&stopped)));
    // FALSE alone could also mean an unknown type, as in the last part of this test; the error
    // tells the two apart.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_ENUM_USER_STOP));
    EXPECT_EQ(stopped.names.size(), 1u);

    Enumerated none;
    EXPECT_FALSE(EnumResourceNamesW(nullptr, u"PiPL", collect_Name, reinterpret_cast<LONG_PTR>(&none)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_TRUE(none.names.empty());
}

// Covers the limits of bufferMax. The clef is one character but two UTF-16 units, so a bufferMax
// of 3 holds it whole together with the terminator.
TEST(ResourceStrings, LoadStringBufferRules) {
    const std::u16string full = u"Neue Person anlegen\nNeue Person";  // id 16427, 31 units
    struct Case {
        UINT id;
        int bufferMax;
        int result;
        std::u16string text;
    } cases[] = {
        {16427, 64, 31, full},
        {16427, 32, 31, full},                // exactly room for the terminator
        {16427, 31, 30, full.substr(0, 30)},  // one short: cut, still terminated
        {16427, 5, 4, u"Neue"},
        {16427, 1, 0, u""},  // room for the terminator only
        {7, 10, 5, u"Größe"},
        {9, 3, 2, u"𝄞"},  // units, not characters
        {0xE000, 10, 6, u"Fehler"},
        {2, 10, 0, u""},  // missing: empty buffer
    };
    for (const auto& c : cases) {
        // The 80 units exceed the largest bufferMax of 64, so the unit at index bufferMax exists
        // and still holds '#' unless the call wrote too far.
        std::u16string buffer(80, u'#');
        EXPECT_EQ(LoadStringW(nullptr, c.id, buffer.data(), c.bufferMax), c.result) << (&c - cases);
        // c_str() makes the comparison end at the terminator that LoadStringW wrote, not at the 80
        // units.
        EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << (&c - cases);
        EXPECT_EQ(buffer[c.bufferMax], u'#') << "wrote past the buffer, case " << (&c - cases);
    }
}

TEST(ResourceStrings, SizeZeroGivesAPointerToTheText) {
    const WCHAR* text = nullptr;
    EXPECT_EQ(LoadStringW(nullptr, 7, reinterpret_cast<LPWSTR>(&text), 0), 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 5), u"Größe");

    SetLastError(0);
    // text still points at the previous result, so the null check below proves that a miss
    // overwrites the pointer.
    EXPECT_EQ(LoadStringW(nullptr, 2, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// Invalid arguments leave the buffer alone, while an unknown module counts as a missing text and
// empties it. The '#' is therefore checked before the last call.
TEST(ResourceStrings, BadArgumentsAndUnknownModules) {
    WCHAR buffer[8] = {u'#'};
    EXPECT_EQ(LoadStringW(nullptr, 7, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadStringW(nullptr, 7, buffer, -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(LoadStringW(reinterpret_cast<HMODULE>(0x1000), 7, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(buffer[0], u'\0');
}

// The test module, loaded and unloaded with dlopen.
class ResourceModule : public testing::Test {
protected:
    void SetUp() override {
        // The handle from dlopen is not a module handle in the sense of the resource functions;
        // those want the base address, found below.
        library_ = dlopen(TAV_RES_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        link_map* map = nullptr;
        ASSERT_EQ(dlinfo(library_, RTLD_DI_LINKMAP, &map), 0);
        // l_ld points at the module's dynamic section, an address inside its mapping, from which
        // module_Of finds the base.
        module_ = res::module_Of(map->l_ld);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and a test may have closed the library itself;
        // both leave null here.
        if (library_) dlclose(library_);
    }
    void* library_ = nullptr;
    // Just an address: it keeps its value after the module is unloaded.
    HMODULE module_ = nullptr;
};

// Ids 101, 9090 and 1 exist in both modules with different contents, text 3 only in the module and
// text 7 only in the program.
TEST_F(ResourceModule, SameIdsGiveEachModuleItsOwnResources) {
    ASSERT_NE(module_, res::main_Module());
    EXPECT_EQ(load_Bytes(module_, MAKEINTRESOURCEW(101), RT_RCDATA), read_File("module/res/rcdata-101.bin"));
    EXPECT_EQ(load_Bytes(nullptr, MAKEINTRESOURCEW(101), RT_RCDATA), read_File("res/rcdata-101.bin"));
    EXPECT_EQ(load_Bytes(module_, MAKEINTRESOURCEW(9090), u"ZIP"), read_File("module/res/ZIP-9090.zip"));
    EXPECT_EQ(load_String(module_, 1), u"Modul eins");
    EXPECT_EQ(load_String(nullptr, 1), u"Programm eins");
    EXPECT_EQ(load_String(module_, 3), u"Nur im Modul");
    EXPECT_EQ(load_String(nullptr, 3), u"");
    EXPECT_EQ(load_String(module_, 7), u"");
    // What only the program has stays in the program.
    EXPECT_EQ(FindResourceW(module_, u"MAIN", u"XSLT"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST_F(ResourceModule, UnloadingRemovesTheModulesResources) {
    ASSERT_NE(FindResourceW(module_, MAKEINTRESOURCEW(101), RT_RCDATA), nullptr);
    // The exchange clears library_ so that TearDown does not close the handle a second time.
    ASSERT_EQ(dlclose(std::exchange(library_, nullptr)), 0);
    // RTLD_NOLOAD yields a handle only if the module is still resident. Without this check, a
    // module that never left would make the failures below look like a registry error.
    ASSERT_EQ(dlopen(TAV_RES_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
    SetLastError(0);
    // module_ now names an address without a registered table, so the lookup fails at the module
    // and not at the type or name.
    EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(101), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    WCHAR buffer[16];
    EXPECT_EQ(LoadStringW(module_, 1, buffer, 16), 0);
    // The program's own resources stay.
    EXPECT_EQ(load_String(nullptr, 1), u"Programm eins");
}

}  // namespace
