/*
 * Checks the module calls against the system's loader: how Windows library names lead to shared
 * objects, how a name or an address leads to a handle, and which last error a failure leaves. The
 * tests tell the probe libraries apart by the number they answer, 42 or 7, and by their file
 * paths. Loaded modules belong to the whole process, so the tests that load a probe free it again;
 * otherwise a later test could find it already loaded.
 */
#include "platform/win/module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/error.h"
#include "platform/win/tests/helpers.h"

namespace {

using wintest::u16;
using wintest::utf8;

const std::u16string kTests = u16(TAV_BINARY_DIR "/tests");
const std::u16string kBin = u16(TAV_BINARY_DIR "/bin");

using AnswerFunction = int (*)();
using LoadFunction = HMODULE (*)(const char16_t*);

// A module without the export gives -1, which is no probe's answer, so a failed lookup shows as a
// wrong number and not as a call through null.
int answer_Of(HMODULE module) {
    auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "probe_Answer"));
    return answer ? answer() : -1;
}

// The returned length sets the end of the string. A null module asks for the path of the program
// itself.
std::u16string file_Name(HMODULE module) {
    char16_t buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::u16string(buffer, n);
}

TEST(WinModules, TheProgramAndThePlatformLibraryAreFound) {
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    // Code of this test lies in the program; GetLastError in the platform library.
    EXPECT_EQ(win::get_ModuleOf(reinterpret_cast<const void*>(&file_Name)), program);
    EXPECT_EQ(file_Name(nullptr), kTests + u"/platform_win_tests");
    EXPECT_EQ(file_Name(program), kTests + u"/platform_win_tests");
    EXPECT_EQ(GetModuleHandleW(u"platform_win_tests"), program);
    HMODULE fromAddress = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(&answer_Of), &fromAddress));
    EXPECT_EQ(fromAddress, program);

    HMODULE platform = nullptr;
    // With UNCHANGED_REFCOUNT the handle comes without a reference of its own, so there is nothing
    // to free.
    ASSERT_TRUE(GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&GetLastError), &platform));
    EXPECT_NE(platform, program);
    EXPECT_EQ(file_Name(platform), kBin + u"/libtavplatform.so");
    // Other case, a ".dll" ending, no "lib...so" ending and the full path must all lead to the one
    // handle that the address gave.
    EXPECT_EQ(GetModuleHandleW(u"LIBTAVPLATFORM.DLL"), platform);
    EXPECT_EQ(GetModuleHandleW(u"libtavplatform"), platform);
    EXPECT_EQ(GetModuleHandleW((kBin + u"/libtavplatform.so").c_str()), platform);
    // The layer's functions have C++ linkage, so the export carries the mangled name.
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(platform, "_Z12GetLastErrorv")),
              reinterpret_cast<const void*>(&GetLastError));

    // A buffer that is too small gets the cut path.
    char16_t small[5];
    // The result is the buffer size, 5, although the text is one shorter: four characters of the
    // path and the terminating zero fill the buffer.
    EXPECT_EQ(GetModuleFileNameW(platform, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), kBin.substr(0, 4));
}

// The module of an address is the base the loader gives for it: code, read-only data and writable data of
// the program, the layer and the C library alike; an address of no module has none.
TEST(WinModules, TheModuleOfAnAddressIsTheLoadersBase) {
    static int writable = 0;
    static const char readOnly[] = "probe";
    const void* addresses[] = {reinterpret_cast<const void*>(&file_Name), &writable, readOnly,
                               reinterpret_cast<const void*>(&GetLastError),
                               reinterpret_cast<const void*>(&::strlen)};
    for (const void* address : addresses) {
        Dl_info info{};
        // Unlike many C calls, dladdr returns 0 on failure.
        ASSERT_NE(::dladdr(address, &info), 0) << address;
        EXPECT_EQ(win::get_ModuleOf(address), static_cast<HMODULE>(info.dli_fbase)) << info.dli_fname;
    }
    // The stack is mapped memory, but it is part of no loaded object.
    int onTheStack = 0;
    EXPECT_EQ(win::get_ModuleOf(&onTheStack), nullptr);
    EXPECT_EQ(win::get_ModuleOf(nullptr), nullptr);
}

TEST(WinModules, MissingLibrariesAndExportsFailCleanly) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"TavNoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(win::get_ErrorText(GetLastError()), u"The specified module could not be found.");
    // The loader's message names the file that was looked for, so it shows that ".dll" was turned
    // into ".so".
    EXPECT_NE(win::get_LoadError().find("TavNoSuchLibrary.so"), std::string::npos) << win::get_LoadError();
    EXPECT_EQ(LoadLibraryW(u"/no/such/folder/x.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleW(u"TavNoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    HMODULE probe = LoadLibraryW(u"WinProbe.dll");
    ASSERT_NE(probe, nullptr) << win::get_LoadError();
    EXPECT_EQ(GetProcAddress(probe, "CreateNothingW"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(win::get_ErrorText(GetLastError()), u"The specified procedure could not be found.");
    EXPECT_FALSE(win::get_LoadError().empty());
    // What the module links does not count as its own export.
    EXPECT_EQ(GetProcAddress(probe, "_Z12GetLastErrorv"), nullptr);
    // In the Windows API a pointer value this small is an export's ordinal, not a name. It must
    // give null here and must not be read as a string at address 1.
    EXPECT_EQ(GetProcAddress(probe, reinterpret_cast<LPCSTR>(1)), nullptr);
    EXPECT_TRUE(FreeLibrary(probe));

    win::CTempFolder temp(u"wintest");
    // The request for "fake.dll" must first be matched to "Fake.so". Without that match the error
    // would be ERROR_MOD_NOT_FOUND; ERROR_BAD_EXE_FORMAT shows that the file was found and then
    // rejected.
    wintest::write_File(temp.get_Path(u"Fake.so"), "not a library");
    EXPECT_EQ(LoadLibraryW((temp.get_Path() + u"/fake.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    // A made-up handle must be refused, not passed off as a module.
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1000)));
}

TEST(WinModules, NamesMapToSharedObjectsMatchedIgnoringCase) {
    // The test program asks, so its folder is searched first.
    HMODULE probe = LoadLibraryW(u"winprobe.DLL");
    ASSERT_NE(probe, nullptr) << win::get_LoadError();
    EXPECT_EQ(answer_Of(probe), 42);
    EXPECT_EQ(file_Name(probe), kTests + u"/WinProbe.so");
    EXPECT_EQ(GetModuleHandleW(u"WINPROBE.dll"), probe);
    // Asking for a data file makes no second mapping: the same handle comes back with one more
    // reference, so two FreeLibrary calls are due in all.
    HMODULE again = LoadLibraryExW(u"WinProbe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_EQ(again, probe);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(answer_Of(probe), 42);  // still loaded: one reference left
    // A full path gets the same treatment as a bare name: the backslash separates folders, and the
    // file is found as WinProbeOther.so.
    HMODULE byPath = LoadLibraryW((kTests + u"\\winprobeother.dll").c_str());
    EXPECT_EQ(answer_Of(byPath), 7);
    EXPECT_TRUE(FreeLibrary(byPath));
    EXPECT_TRUE(FreeLibrary(probe));
}

TEST(WinModules, TheAskingModulesFolderComesBeforeTheCurrentFolder) {
    win::CTempFolder asking(u"wintest"), current(u"wintest");
    // Folder "asking" holds a copy of the probe and a Sibling that answers 7; the current folder holds a
    // Sibling that answers 42.
    ASSERT_TRUE(CopyFileW((kTests + u"/WinProbe.so").c_str(), asking.get_Path(u"Asker.so").c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW((kTests + u"/WinProbeOther.so").c_str(), asking.get_Path(u"Sibling.so").c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW((kTests + u"/WinProbe.so").c_str(), current.get_Path(u"sibling.so").c_str(), FALSE));
    // Declared after both folders and so destroyed before them: the process has left `current` by
    // the time that folder's object goes.
    wintest::CwdGuard cwd(current.get_Path());

    HMODULE asker = LoadLibraryW(asking.get_Path(u"asker.dll").c_str());
    ASSERT_NE(asker, nullptr) << win::get_LoadError();
    // The request has to come from code inside Asker.so, as the folder of the asking module is
    // searched first. Calling LoadLibraryW from here would make the test program the asker.
    auto load = reinterpret_cast<LoadFunction>(GetProcAddress(asker, "probe_Load"));
    ASSERT_NE(load, nullptr);
    HMODULE fromAsker = load(u"SIBLING.DLL");
    ASSERT_NE(fromAsker, nullptr) << win::get_LoadError();
    EXPECT_EQ(answer_Of(fromAsker), 7);
    EXPECT_EQ(file_Name(fromAsker), asking.get_Path(u"Sibling.so"));

    // The test program's folder has no Sibling, so its own request ends in the current folder.
    HMODULE fromTest = LoadLibraryW(u"Sibling.dll");
    ASSERT_NE(fromTest, nullptr) << win::get_LoadError();
    // The Sibling from the asker's folder is still loaded now. An answer of 7 would mean that the
    // request was met with that module because of its name, without a search for the asker at
    // hand.
    EXPECT_EQ(answer_Of(fromTest), 42);
    EXPECT_EQ(file_Name(fromTest), current.get_Path(u"sibling.so"));

    // Released here, while the folders the libraries came from still exist.
    FreeLibrary(fromTest);
    FreeLibrary(fromAsker);
    FreeLibrary(asker);
}

TEST(WinModules, ReferencesFromGetModuleHandleEx) {
    HMODULE probe = LoadLibraryW(u"WinProbe.dll");
    ASSERT_NE(probe, nullptr);
    auto answer = reinterpret_cast<const void*>(GetProcAddress(probe, "probe_Answer"));
    HMODULE found = nullptr;
    // No UNCHANGED_REFCOUNT this time, so success adds a reference. This test holds one from
    // LoadLibraryW, two after this call, one after `probe` is freed and none after `found` is
    // freed.
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(answer), &found));
    EXPECT_EQ(found, probe);
    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(answer_Of(found), 42);  // held by the reference GetModuleHandleEx took
    EXPECT_TRUE(FreeLibrary(found));

    // Starts as a value other than null, so the check below proves that a failed lookup writes
    // null to the handle and does not leave it as it was.
    HMODULE none = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(8), &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
