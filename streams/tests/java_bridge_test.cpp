// The Java bridge: the Java stream proxy over a child-process stream with a stand-in launcher and with the
// installed runtime, and the in-process virtual machine writing through JniOutputStream into streams.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/registry/registry.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/java.h"
#include "streams/tests/TestStreams.h"

// The virtual machine's threads keep pages in their local storage that the leak checker must not read.
extern "C" const char* __lsan_default_options() {
    // The leak checker's runtime calls this function by its fixed name at startup, before main.
    // The second option stops it from listing the suppressions that matched.
    return "use_tls=0:print_suppressions=0";
}

namespace streams::test {
namespace {

// ---- Java stream proxy ----

constexpr const char16_t* kJavaKey = u"SOFTWARE\\JavaSoft\\Java Runtime Environment";

// Gives each test a registry of its own inside a temporary folder, so the Java entries of the host
// have no influence and entries made by one test do not reach the next.
class JavaStream : public ::testing::Test {
protected:
    void SetUp() override { registry::set_StorageFolder(text::to_Utf8(temp.get_Path(u"registry"))); }
    // The storage folder is a process-wide setting that outlives this object, so it is put back
    // before the temporary folder goes away.
    void TearDown() override { registry::set_StorageFolder({}); }

    // A failed fatal check here leaves only this helper; the calling test goes on without the
    // value.
    void set_Value(HKEY root, const std::u16string& key, const char16_t* name, const std::u16string& value) {
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        // The registry counts bytes and wants the terminator included, so "1.6" is stored with (3
        // + 1) * 2 = 8 bytes.
        RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
        RegCloseKey(handle);
    }

    // Registers a Java home under root whose launcher prints `version` to standard error and its
    // arguments, each in brackets, to standard output.
    std::u16string install_Launcher(HKEY root, const std::string& version) {
        // The folder is the same on each call, so a second call in one test replaces the launcher
        // at the same path. The errors mkdir then gives for existing folders are ignored.
        std::u16string home = temp.get_Path(u"jre");
        std::string bin = text::to_Utf8(home) + "/bin";
        ::mkdir(text::to_Utf8(home).c_str(), 0755);
        ::mkdir(bin.c_str(), 0755);
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is made executable. The version sits inside single quotes: double
        // quotes in it pass through unchanged, but a single quote would end the string.
        std::ofstream(bin + "/java") << "#!/bin/sh\necho '" << version
                                     << "' >&2\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n";
        ::chmod((bin + "/java").c_str(), 0755);
        // The home is found in two steps: CurrentVersion names a subkey, and JavaHome is read from
        // that subkey. Both values must agree on "1.6".
        set_Value(root, kJavaKey, u"CurrentVersion", u"1.6");
        set_Value(root, std::u16string(kJavaKey) + u"\\1.6", u"JavaHome", home);
        return home + u"/bin/java";
    }

    // The local reference to the process stream ends with this function, so the proxy returned
    // must hold its own to remain usable.
    ComPtr<IResettableStream> make_Proxy(const char16_t* classPath) {
        ComPtr<IResettableStream> process, proxy;
        EXPECT_EQ(CreateResettableProcessStream(&process, nullptr, nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(CreateJavaStreamProxyW(&proxy, classPath, process.Get()), S_OK);
        return proxy;
    }

    // One run of the proxy's current command; what the child printed to its main output.
    static std::string run(IResettableStream* proxy) {
        auto output = memory_Stream();
        EXPECT_EQ(proxy->reset_Stream(output.Get()), S_OK);
        EXPECT_EQ(proxy->close_Stream(), S_OK);
        return output->text();
    }

    static HRESULT version_Of(IResettableStream* proxy, int& major, int& minor, int& build) {
        ComPtr<IRemoteVersion> version;
        EXPECT_EQ(proxy->QueryInterface(IID_PPV_ARGS(&version)), S_OK);
        // Starts as true so that the false expected on success must have been stored by the call.
        // The three numbers are references, which lets a test check that a failed query leaves
        // them alone.
        bool beta = true;
        HRESULT hr = version->get_Version(&major, &minor, &build, &beta);
        if (hr == S_OK) {
            EXPECT_FALSE(beta);
        }
        return hr;
    }

    win::CTempFolder temp;
};

TEST_F(JavaStream, AnswersItsFaces) {
    auto proxy = make_Proxy(nullptr);
    ComPtr<IStringable> stringable;
    ASSERT_EQ(proxy.As(&stringable), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(stringable->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Java Runtime Environment");
    ComPtr<IProcessStream> process;
    EXPECT_EQ(proxy.As(&process), S_OK);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(proxy.As(&sequential), S_OK);
    EXPECT_TRUE(com::is_SameObject(process.Get(), stringable.Get()));

    ComPtr<IResettableStream> none;
    auto plain = memory_Stream();
    // A memory stream is no process stream, so the proxy has nothing to pass its command to and
    // refuses it, leaving the result pointer empty.
    EXPECT_EQ(CreateJavaStreamProxyW(&none, nullptr, plain.Get()), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

TEST_F(JavaStream, VersionOfTheLauncherOnStandardError) {
    // The build combines the third number, times 65536, with the number after the underscore:
    // 1.4.2_08 gives 2 * 65536 + 8 = 131080, and 17.0.15 gives 983040. The last row shows that
    // upper-case letters are accepted and that a "-beta" suffix does not set the beta flag.
    struct Case {
        const char* line;
        int major, minor, build;
    } cases[] = {
        {"java version \"1.6.0_07\"", 1, 6, 7},
        {"java version \"1.4.2_08\"", 1, 4, 2 * 65536 + 8},
        {"openjdk version \"17.0.15\" 2025-04-15", 17, 0, 15 * 65536},
        {"Java Version \"1.5.0-beta\"", 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::u16string launcher = install_Launcher(HKEY_CURRENT_USER, c.line);
        // A new proxy for each row keeps the answer for one launcher from being taken for the
        // next, which stands at the same path.
        auto proxy = make_Proxy(nullptr);
        int major = -1, minor = -1, build = -1;
        ASSERT_EQ(version_Of(proxy.Get(), major, minor, build), S_OK);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(build, c.build);
        ComPtr<IRemoteVersion> version;
        ASSERT_EQ(proxy.As(&version), S_OK);
        const char16_t* path = nullptr;
        ASSERT_EQ(version->get_Path(&path), S_OK);
        EXPECT_EQ(std::u16string(path), launcher);
    }
}

TEST_F(JavaStream, OutputWithoutAVersionLeavesItOpen) {
    install_Launcher(HKEY_CURRENT_USER, "no version here");
    auto proxy = make_Proxy(nullptr);
    int major = -1, minor = -1, build = -1;
    // The value 1 is S_FALSE: the launcher ran, but its output held no version. The numbers keep
    // their initial -1.
    EXPECT_EQ(version_Of(proxy.Get(), major, minor, build), 1);
    EXPECT_EQ(major, -1);
    // Still open: a later query runs the launcher again.
    install_Launcher(HKEY_CURRENT_USER, "java version \"1.8.0_1\"");
    ASSERT_EQ(version_Of(proxy.Get(), major, minor, build), S_OK);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 8);
    EXPECT_EQ(build, 1);
}

TEST_F(JavaStream, CommandGetsTheClassPathInFront) {
    install_Launcher(HKEY_CURRENT_USER, "java version \"1.6.0_07\"");
    // The brackets show where each argument begins and ends. A class path with a space must arrive
    // as one argument, and null and empty both leave out the -cp option instead of passing an
    // empty one.
    struct Case {
        const char16_t* classPath;
        const char* arguments;
    } cases[] = {
        {u"C:\\lib\\tool.jar", "[-cp][C:\\lib\\tool.jar][Main][x]"},
        {nullptr, "[Main][x]"},
        {u"", "[Main][x]"},
        {u"/my lib/tool.jar", "[-cp][/my lib/tool.jar][Main][x]"},
    };
    for (const Case& c : cases) {
        auto proxy = make_Proxy(c.classPath);
        ComPtr<IProcessStream> process;
        ASSERT_EQ(proxy.As(&process), S_OK);
        // The second argument appears in none of the expected outputs: the program is the
        // launcher, whatever the caller names here.
        EXPECT_EQ(process->set_Command(u"Main x", u"ignored"), S_OK);
        EXPECT_EQ(run(proxy.Get()), c.arguments);
    }
}

TEST_F(JavaStream, VersionQueryKeepsTheCallersCommand) {
    install_Launcher(HKEY_CURRENT_USER, "java version \"1.6.0_07\"");
    auto proxy = make_Proxy(nullptr);
    ComPtr<IProcessStream> process;
    ASSERT_EQ(proxy.As(&process), S_OK);
    ASSERT_EQ(process->set_Command(u"Main", nullptr), S_OK);
    int major = 0, minor = 0, build = 0;
    // The query runs the launcher between setting the command and using it. The single "[Main]"
    // below shows that the query's own arguments neither replaced the caller's command nor stayed
    // behind.
    ASSERT_EQ(version_Of(proxy.Get(), major, minor, build), S_OK);
    EXPECT_EQ(run(proxy.Get()), "[Main]");
}

TEST_F(JavaStream, MissingHomeFolderIsPathNotFound) {
    // These entries are under the machine root, while the launcher tests use the user root, so the
    // lookup has to cover both. The home they name is never created.
    set_Value(HKEY_LOCAL_MACHINE, kJavaKey, u"CurrentVersion", u"1.6");
    set_Value(HKEY_LOCAL_MACHINE, std::u16string(kJavaKey) + u"\\1.6", u"JavaHome", temp.get_Path(u"gone"));
    auto proxy = make_Proxy(u"x.jar");
    ComPtr<IRemoteVersion> version;
    ASSERT_EQ(proxy.As(&version), S_OK);
    const char16_t* path = nullptr;
    EXPECT_EQ(version->get_Path(&path), STG_E_PATHNOTFOUND);
    EXPECT_EQ(path, nullptr);
    int major = 0;
    // A caller may pass null for the parts it does not need. The missing path is reported here
    // with the same code that get_Path gives.
    EXPECT_EQ(version->get_Version(&major, nullptr, nullptr, nullptr), STG_E_PATHNOTFOUND);
    // The command still reaches the inner stream, with an empty program.
    ComPtr<IProcessStream> process;
    ASSERT_EQ(proxy.As(&process), S_OK);
    EXPECT_EQ(process->set_Command(u"Main", nullptr), S_FALSE);
}

TEST_F(JavaStream, InstalledRuntimeWithoutRegistryEntries) {
    TAV_NEED_JUDGE(std::filesystem::exists("/usr/lib/jvm/default-java/bin/java") || getenv("JAVA_HOME"),
                   "a Java runtime (default-jre)");
    // The registry folder of this test is empty, so the runtime has to be found without any
    // entries.
    auto proxy = make_Proxy(nullptr);
    int major = 0, minor = -1, build = -1;
    ASSERT_EQ(version_Of(proxy.Get(), major, minor, build), S_OK);
    EXPECT_GE(major, 1);
    ComPtr<IRemoteVersion> version;
    ASSERT_EQ(proxy.As(&version), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(version->get_Path(&path), S_OK);
    EXPECT_TRUE(text::view(path).ends_with(u"/bin/java"));
}

TEST_F(JavaStream, ProgramOfTheInstalledRuntimeFiltersTheStream) {
    TAV_NEED_JUDGE(std::filesystem::exists("/usr/lib/jvm/default-java/bin/java") || getenv("JAVA_HOME"),
                   "a Java runtime (default-jre)");
    std::u16string classPath =
        text::widen(std::string(TAV_BINARY_DIR) + "/tests/streams_java_testclasses.jar");
    auto proxy = make_Proxy(classPath.c_str());
    ComPtr<IProcessStream> process;
    ASSERT_EQ(proxy.As(&process), S_OK);
    // The command line names the class with dots, as the launcher expects, whereas the in-process
    // machine below is given names with slashes.
    ASSERT_EQ(process->set_Command(u"com.morav.test.Echo one two", nullptr), S_OK);
    auto output = memory_Stream();
    ASSERT_EQ(proxy->reset_Stream(output.Get()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(proxy->Write("through the jvm", 15, &written), S_OK);
    EXPECT_EQ(written, 15u);
    // Closing ends the child's input and lets it finish. Both the output and the exit code are
    // meaningful only after this point.
    ASSERT_EQ(proxy->close_Stream(), S_OK);
    EXPECT_EQ(output->text(), "one two:THROUGH THE JVM");
    int exitCode = -1;
    EXPECT_EQ(process->get_ExitCode(&exitCode), S_OK);
    EXPECT_EQ(exitCode, 0);
}

// ---- In-process virtual machine ----

// One machine for the whole process: a runtime cannot be created again once destroyed.
class JavaVM : public ::testing::Test {
protected:
    // Runs once before the tests of this suite. Without a runtime it returns early and leaves the
    // machine null, which SetUp then detects for every test.
    static void SetUpTestSuite() {
        if (!std::filesystem::exists("/usr/lib/jvm/default-java/lib/server/libjvm.so") &&
            !getenv("JAVA_HOME"))
            return;
        // Detach hands the reference over to the static pointer, so it must be released by hand
        // when the suite ends.
        output_ = memory_Stream().Detach();
        ASSERT_EQ(CreateJVM(&machine_), S_OK);
        std::u16string classPath =
            text::widen(std::string(TAV_BINARY_DIR) + "/bin/JniOutputStream.jar:" + TAV_BINARY_DIR +
                        "/tests/streams_java_testclasses.jar");
        // The properties hold pointers into the class path string, so that string must stay alive
        // until the machine has been opened.
        JavaProperty properties[] = {{u"java.class.path", classPath.c_str()}, {u"tav.test", u"1"}};
        // The result is kept, not checked here, so that SetUp can fail each test that depends on
        // an open machine.
        opened_ = machine_->open_JVM(nullptr, output_, properties, 2);
    }
    static void TearDownTestSuite() {
        // The machine goes first because it was opened with the output stream and may still use it
        // while shutting down.
        if (machine_) machine_->Release();
        if (output_) output_->Release();
        machine_ = nullptr;
        output_ = nullptr;
    }

    void SetUp() override {
        TAV_NEED_JUDGE(machine_ != nullptr, "a Java runtime (default-jre)");
        ASSERT_EQ(opened_, S_OK);
        // All tests share one output stream. Contents and position are cleared together, so that
        // each test sees only its own text, written from the start.
        output_->data_.clear();
        output_->position_ = 0;
    }

    static inline IJavaVM* machine_ = nullptr;
    static inline CMemoryStream* output_ = nullptr;
    static inline HRESULT opened_ = E_FAIL;
};

TEST(JavaVMClosed, OperationsBeforeOpenFail) {
    // This machine is a separate object that is never opened, so the test creates no second
    // runtime and needs none installed. Closing it is still allowed and succeeds.
    ComPtr<IJavaVM> machine;
    ASSERT_EQ(CreateJVM(&machine), S_OK);
    const char16_t* none[] = {nullptr};
    EXPECT_EQ(machine->run_Main(u"com/morav/test/Greeter", none, 0), E_FAIL);
    char16_t result[8];
    EXPECT_EQ(machine->call_Static(result, 8, u"com/morav/test/Greeter", u"shout", u"x"), E_FAIL);
    EXPECT_EQ(machine->close_JVM(), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(machine.As(&unknown), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(machine.As(&stream), E_NOINTERFACE);
}

TEST_F(JavaVM, MainWritesIntoTheOutputStream) {
    const char16_t* arguments[] = {u"big", u"w\u00f6rld"};
    EXPECT_EQ(machine_->run_Main(u"com/morav/test/Greeter", arguments, 2), S_OK);
    EXPECT_EQ(output_->text(), "hello big w\xc3\xb6rld\n");
    // The Java side gave its reference back when its stream closed.
    output_->AddRef();
    // Release returns the references that remain. The added one is gone again, which leaves
    // output_ itself and one on the machine's side; a Java stream that kept its own would make it
    // 3.
    EXPECT_EQ(output_->Release(), 2u);
    EXPECT_EQ(machine_->run_Main(u"com/morav/test/Greeter", nullptr, 0), S_OK);
    EXPECT_EQ(output_->text(), "hello big w\xc3\xb6rld\nhello\n");
}

TEST_F(JavaVM, ExceptionInMainIsFalse) {
    // S_FALSE means that main ran and threw; the text it wrote before that stays in the stream.
    // E_FAIL below means that no main could be run at all.
    EXPECT_EQ(machine_->run_Main(u"com/morav/test/Failing", nullptr, 0), S_FALSE);
    EXPECT_EQ(output_->text(), "before the failure");
    EXPECT_EQ(machine_->run_Main(u"com/morav/test/Missing", nullptr, 0), E_FAIL);
    EXPECT_EQ(machine_->run_Main(u"com/morav/JniOutputStream", nullptr, 0), E_FAIL);
    // A run after three failures must work normally, so no pending Java exception may be left
    // behind.
    EXPECT_EQ(machine_->run_Main(u"com/morav/test/Greeter", nullptr, 0), S_OK);
}

TEST_F(JavaVM, StaticTextMethod) {
    char16_t result[16];
    EXPECT_EQ(machine_->call_Static(result, 16, u"com/morav/test/Greeter", u"shout", u"abc"), S_OK);
    EXPECT_EQ(std::u16string(result), u"ABC");
    // A null argument reaches the Java method as null and is not turned into empty text. The
    // "NOTHING" it leaves in the buffer also proves that the empty result of the next call is
    // really stored.
    EXPECT_EQ(machine_->call_Static(result, 16, u"com/morav/test/Greeter", u"shout", nullptr), S_OK);
    EXPECT_EQ(std::u16string(result), u"NOTHING");
    EXPECT_EQ(machine_->call_Static(result, 16, u"com/morav/test/Greeter", u"nothing", u"x"), S_OK);
    EXPECT_EQ(std::u16string(result), u"");
    EXPECT_EQ(machine_->call_Static(result, 16, u"com/morav/test/Greeter", u"shout", u"fail"), S_FALSE);
    EXPECT_EQ(machine_->call_Static(result, 16, u"com/morav/test/Greeter", u"missing", u"x"), E_FAIL);
    // The text must fit with its terminator; nothing is written past the buffer.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // "ABC" needs 4 units with its terminator, so a stated size of 3 is one short. The array
    // really has 4, and its last unit serves as a guard that must keep its x; stating 4 then fits
    // exactly.
    EXPECT_EQ(machine_->call_Static(small, 3, u"com/morav/test/Greeter", u"shout", u"abc"),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[3], u'x');
    EXPECT_EQ(machine_->call_Static(small, 4, u"com/morav/test/Greeter", u"shout", u"abc"), S_OK);
    EXPECT_EQ(std::u16string(small), u"ABC");
}

TEST_F(JavaVM, NativesWriteOnlyInsideTheArrayAndStopAfterClose) {
    auto target = memory_Stream();
    IStream* owned = target.Get();
    owned->AddRef();  // the Java object's reference, given back by close()
    // The arguments of main are strings, so the stream's address travels as decimal text and is
    // turned back into a pointer on the Java side.
    std::u16string address = text::widen(std::to_string(reinterpret_cast<intptr_t>(owned)));
    const char16_t* arguments[] = {address.c_str()};
    EXPECT_EQ(machine_->run_Main(u"com/morav/test/Slices", arguments, 1), S_OK);
    EXPECT_EQ(target->text(), "fgh!");
    target->AddRef();
    // Only the test's own reference may remain. A count of 2 would mean that close() had not given
    // back the one added above.
    EXPECT_EQ(target->Release(), 1u);
}

TEST_F(JavaVM, OtherThreadsAreRefused) {
    // Starts as S_OK so that the E_FAIL expected below can only come from the call. Joining at
    // once makes the result safe to read and keeps the captured variable alive for the thread.
    HRESULT fromThread = S_OK;
    std::thread([&] { fromThread = machine_->run_Main(u"com/morav/test/Greeter", nullptr, 0); }).join();
    EXPECT_EQ(fromThread, E_FAIL);
    EXPECT_EQ(output_->text(), "");
}

}  // namespace
}  // namespace streams::test
