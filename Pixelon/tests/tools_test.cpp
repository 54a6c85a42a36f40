// The outside tool locators over a test registry, the Graphviz streams over the installed Graphviz and over
// stand-in programs, and the DocBook stream over xsltproc and the installed DocBook style sheets.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Pixelon/services/tools/DocbookStream.h"
#include "Pixelon/services/tools/GraphvizStreams.h"
#include "Pixelon/services/tools/ToolLocators.h"
#include "model/IConfigurable.h"
#include "platform/registry/registry.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/mimehandler.h"
#include "platform/win/process.h"

namespace {

using tavtest::TempFolder;
using tavtest::TestRegistry;

// Sets up registry keys, folders and shell scripts, then checks how tool locators pick an
// installed version and how streams send data through the program found. The registry and folder
// belong to the fixture, so a test begins without installed versions of its own. Locators keep
// what they found or failed to find, so the tests create a new object after changing the
// surroundings. A stream takes its target in reset_Stream, its input in Write, and has delivered
// the output once close_Stream returns.
void write_Value(HKEY root, const std::u16string& key, const char16_t* name, const std::u16string& value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

// The initial values are ones that a successful call does not leave behind: negative numbers, beta
// set and an unexpected result. A test can thus tell numbers that were written from numbers left
// alone.
struct Version {
    int major = -1, minor = -1, build = -1;
    bool beta = true;
    HRESULT hr = E_UNEXPECTED;
};

// Keeps the result code beside the numbers, so a failure can be checked together with the fields
// it left untouched.
Version version_Of(IRemoteVersion* tool) {
    Version v;
    v.hr = tool->get_Version(&v.major, &v.minor, &v.build, &v.beta);
    return v;
}

// Copies the text, because the pointer belongs to the object and callers may pass one that lives
// only for the statement. A null text becomes an empty string.
std::u16string text_Of(IStringable* object) {
    const char16_t* text = nullptr;
    EXPECT_EQ(object->get_String(&text), S_OK);
    return text ? std::u16string(text) : std::u16string();
}

// A desktop of the test's own: xdg-mime on PATH answers `entry` for PostScript (nothing when empty), and the
// user's application folder holds the entry, which starts `program`. The old environment comes back after.
class FakeDesktop {
public:
    // The old values are saved in the initializer list, before the body changes anything. PATH is
    // extended rather than replaced, because the scripts still need the system's programs, while
    // the two data variables are pointed away from the real desktop's entries.
    FakeDesktop(const TempFolder& folder, const std::string& entry, const std::string& program)
        : old_{save("PATH"), save("XDG_DATA_HOME"), save("XDG_DATA_DIRS")} {
        // The script answers a single question and exits with 1 for others, so a query for another
        // type, such as image/png, finds nothing. With an empty entry even the PostScript query
        // fails.
        const std::string script =
            folder.file("desktop/bin/xdg-mime",
                        "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default application/postscript\" ] || exit 1\n" +
                            (entry.empty() ? std::string("exit 1\n") : "echo " + entry + "\n"));
        ::chmod(script.c_str(), 0700);
        if (!entry.empty())
            folder.file("desktop/data/applications/" + entry,
                        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + program + " %f\n");
        ::setenv("PATH",
                 (folder.path("desktop/bin") + ":" + old_[0].second.value_or("/usr/bin:/bin")).c_str(), 1);
        ::setenv("XDG_DATA_HOME", folder.path("desktop/data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", folder.path("desktop/none").c_str(), 1);
    }
    // A variable that was not set before is removed again, not set to an empty string, which
    // programs may treat differently.
    ~FakeDesktop() {
        for (const auto& [name, value] : old_)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }

private:
    // The value is copied at once, since a later setenv may invalidate the pointer from getenv.
    // The optional keeps an unset variable apart from an empty one.
    static std::pair<const char*, std::optional<std::string>> save(const char* name) {
        const char* value = std::getenv(name);
        return {name, value ? std::optional<std::string>(value) : std::nullopt};
    }
    // PATH must stay the first element: the constructor reads old_[0] to extend it.
    std::pair<const char*, std::optional<std::string>> old_[3];
};

// ---- Versioned tools ----

constexpr char16_t kFopKey[] = u"SOFTWARE\\Tarvolin - Ostrelle\\FOP";
constexpr char16_t kXslKey[] = u"SOFTWARE\\Tarvolin - Ostrelle\\docbook-xsl";
constexpr char16_t kXmlKey[] = u"SOFTWARE\\Tarvolin - Ostrelle\\docbook-xml";

struct ToolLocators : ::testing::Test {
    TestRegistry registry;
    TempFolder folder;

    // A version subkey whose "Path" names `name` in the folder, made when `exists`.
    void add_Version(const char16_t* key, const char16_t* version, const std::string& name, bool exists) {
        // Without the folder only the registry value is written, which is how a tool looks whose
        // files were deleted but whose entry remained.
        if (exists) ::mkdir(folder.path(name).c_str(), 0700);
        write_Value(HKEY_LOCAL_MACHINE, std::u16string(key) + u"\\" + version, u"Path", folder.wide(name));
    }
};

TEST_F(ToolLocators, HighestUsableVersionWins) {
    struct Case {
        const char16_t* key;
        // Version subkey, folder name, and whether the folder is really made.
        std::vector<std::tuple<const char16_t*, const char*, bool>> versions;
        Version expected;
        std::string path;
    };
    const Case cases[] = {
        // 0.93.0 is greater than 0.20.5.
        {kFopKey, {{u"0.20.5", "fop-a", true}, {u"0.93", "fop-b", true}}, {0, 93, 0, false, S_OK}, "fop-b"},
        // A version whose folder is missing is skipped for an older one.
        {kXslKey, {{u"1.69.1", "xsl-a", false}, {u"1.68", "xsl-b", true}}, {1, 68, 0, false, S_OK}, "xsl-b"},
        // Names that are no version are skipped; nothing usable fails.
        {kFopKey, {{u"latest", "fop-c", true}, {u"2.1", "fop-d", false}}, {-1, -1, -1, true, E_FAIL}, ""},
    };
    for (const Case& c : cases) {
        // The first and third case use the same FOP key. Without this the 0.93 folder of the first
        // would still be found in the third, which expects a failure.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle");
        for (const auto& [version, name, exists] : c.versions)
            add_Version(c.key, version, name, exists);
        ComPtr<IRemoteVersion> tool;
        // Comparing addresses is enough here, as the cases store kFopKey itself; the comparison
        // picks the factory that belongs to the key.
        ASSERT_EQ((c.key == kFopKey ? CreateApacheFOP : CreateDocbookXslt)(IID_PPV_ARGS(tool.GetAddressOf())),
                  S_OK);
        const Version v = version_Of(tool.Get());
        SCOPED_TRACE(text::to_Utf8(c.key) + " " + c.path);
        EXPECT_EQ(v.hr, c.expected.hr);
        // In the failing case the expected numbers are the initial ones of Version, so this also
        // shows that nothing was written. Its result is E_FAIL, not the file-not-found error given
        // when there is no key at all.
        EXPECT_EQ(std::tie(v.major, v.minor, v.build, v.beta),
                  std::tie(c.expected.major, c.expected.minor, c.expected.build, c.expected.beta));
        // Starts non-null so that a failing get_Path has to clear it; a leftover "unset" would not
        // match the empty path.
        const char16_t* path = u"unset";
        EXPECT_EQ(tool->get_Path(&path), c.expected.hr);
        EXPECT_EQ(path ? std::u16string(path) : u"", c.path.empty() ? u"" : folder.wide(c.path));
    }
}

TEST_F(ToolLocators, NamesAndInterfaces) {
    ComPtr<IStringable> fop, xml, xsl, gsview;
    ASSERT_EQ(CreateApacheFOP(IID_PPV_ARGS(fop.GetAddressOf())), S_OK);
    ASSERT_EQ(CreateDocbookXml(IID_PPV_ARGS(xml.GetAddressOf())), S_OK);
    ASSERT_EQ(CreateDocbookXslt(IID_PPV_ARGS(xsl.GetAddressOf())), S_OK);
    ASSERT_EQ(CreateGhostView(IID_PPV_ARGS(gsview.GetAddressOf())), S_OK);
    EXPECT_EQ(text_Of(fop.Get()), u"Apache Formatting Objects Processor");
    EXPECT_EQ(text_Of(xml.Get()), u"Docbook XML");
    EXPECT_EQ(text_Of(xsl.Get()), u"Docbook XSLT");

    ComPtr<IDocbookCatalog> catalog;
    EXPECT_EQ(CreateDocbookXml(IID_PPV_ARGS(catalog.GetAddressOf())), S_OK);
    // A pointer that is neither null nor usable: the failed request must overwrite it with null,
    // as the COM rules for QueryInterface ask.
    IDocbookStyleSheets* none = reinterpret_cast<IDocbookStyleSheets*>(1);
    EXPECT_EQ(CreateApacheFOP(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CreateApacheFOP(IID_PPV_ARGS(static_cast<IRemoteVersion**>(nullptr))), E_POINTER);
}

TEST_F(ToolLocators, MissingToolIsNotInstalled) {
    // The expected error also needs a machine where no fop program can be found, so the test is
    // skipped on others.
    if (!win::find_Program(u"fop").empty()) GTEST_SKIP() << "fop is installed";
    ComPtr<IRemoteVersion> fop;
    ASSERT_EQ(CreateApacheFOP(IID_PPV_ARGS(fop.GetAddressOf())), S_OK);
    const Version v = version_Of(fop.Get());
    EXPECT_EQ(v.hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(v.major, -1);  // nothing written
    const char16_t* path = u"unset";
    EXPECT_EQ(fop->get_Path(&path), v.hr);
    EXPECT_EQ(path, nullptr);
    // The state stays: a key that appears later is not seen by this object, but by a new one.
    add_Version(kFopKey, u"2.9", "fop", true);
    EXPECT_EQ(version_Of(fop.Get()).hr, v.hr);
    ComPtr<IRemoteVersion> again;
    ASSERT_EQ(CreateApacheFOP(IID_PPV_ARGS(again.GetAddressOf())), S_OK);
    // Version 2.9 was registered after the first object had settled on its failure; the new object
    // looks again and sees it.
    EXPECT_EQ(version_Of(again.Get()).major, 2);
}

TEST_F(ToolLocators, CatalogOfDocbookXml) {
    add_Version(kXmlKey, u"4.5", "dtd", true);
    ComPtr<IDocbookCatalog> missing;
    ASSERT_EQ(CreateDocbookXml(IID_PPV_ARGS(missing.GetAddressOf())), S_OK);
    // The DTD folder is there but its catalog is not. That is a missing file, not a missing tool,
    // and has its own error.
    const char16_t* path = nullptr;
    EXPECT_EQ(missing->get_Catalog(&path), STG_E_FILENOTFOUND);
    EXPECT_EQ(path, nullptr);

    folder.file("dtd/catalog.xml", "<catalog/>");
    ComPtr<IDocbookCatalog> catalog;
    // A new object is created once the catalog exists, so the check does not depend on what the
    // first one remembers.
    ASSERT_EQ(CreateDocbookXml(IID_PPV_ARGS(catalog.GetAddressOf())), S_OK);
    ASSERT_EQ(catalog->get_Catalog(&path), S_OK);
    EXPECT_EQ(std::u16string(path), folder.wide("dtd/catalog.xml"));
    // The path is optional: a caller may pass null just to learn whether there is a catalog.
    EXPECT_EQ(catalog->get_Catalog(nullptr), S_OK);
}

TEST_F(ToolLocators, StyleSheetsByMode) {
    // The mode names the subfolder: "fo" leads to fo/docbook.xsl below the version's folder. Only
    // that sheet is made, so "html" must fail.
    add_Version(kXslKey, u"1.79.1", "xsl", true);
    folder.file("xsl/fo/docbook.xsl", "<xsl:stylesheet/>");
    ComPtr<IDocbookStyleSheets> sheets;
    ASSERT_EQ(CreateDocbookXslt(IID_PPV_ARGS(sheets.GetAddressOf())), S_OK);
    const char16_t* first = nullptr;
    ASSERT_EQ(sheets->get_StyleSheet(&first, u"fo"), S_OK);
    EXPECT_EQ(std::u16string(first), folder.wide("xsl/fo/docbook.xsl"));
    const char16_t* second = nullptr;
    ASSERT_EQ(sheets->get_StyleSheet(&second, u"fo"), S_OK);
    // The pointers are compared, not the texts, so the second call must return the very same
    // string.
    EXPECT_EQ(second, first);  // the cached path

    const char16_t* html = u"unset";
    // The path cached for "fo" must not be handed out for another mode; the failure clears the
    // pointer.
    EXPECT_EQ(sheets->get_StyleSheet(&html, u"html"), STG_E_FILENOTFOUND);
    EXPECT_EQ(html, nullptr);
}

TEST_F(ToolLocators, GhostViewTakesTheHighestVersionWithItsProgram) {
    // Hides a PostScript viewer of the machine running the test, which get_Path would otherwise
    // return in place of GSview.
    const FakeDesktop desktop(folder, "", "");
    ComPtr<IRemoteVersion> absent;
    ASSERT_EQ(CreateGhostView(IID_PPV_ARGS(absent.GetAddressOf())), S_OK);
    // Unlike the locators above, this one reports a missing tool with S_FALSE and zeros. FAILED is
    // false for that code, so a caller must compare with S_OK to know that GSview is there.
    const Version none = version_Of(absent.Get());
    EXPECT_EQ(std::tie(none.hr, none.major, none.minor, none.build, none.beta),
              std::make_tuple(S_FALSE, 0, 0, 0, false));
    const char16_t* path = u"unset";
    EXPECT_EQ(absent->get_Path(&path), E_FAIL);
    EXPECT_EQ(path, nullptr);

    // Here a version is a value name and its data the folder, whereas the other tools have a
    // subkey for each version.
    const std::u16string key = u"SOFTWARE\\Ghostgum\\GSview";
    write_Value(HKEY_LOCAL_MACHINE, key, u"4.7", folder.wide("gs47"));
    // The folder for 4.8 gets no program, so this entry is a trap: highest for the current user,
    // but not usable.
    write_Value(HKEY_LOCAL_MACHINE, key, u"4.8", folder.wide("gs48"));
    write_Value(HKEY_LOCAL_MACHINE, key, u"9.9", folder.wide("gs99"));
    folder.file("gs47/gsview/gsview32.exe", "");
    folder.file("gs99/gsview/gsview32.exe", "");
    // The current user's key wins over a higher version of the machine's.
    write_Value(HKEY_CURRENT_USER, key, u"4.7", folder.wide("gs47"));
    write_Value(HKEY_CURRENT_USER, key, u"4.8", folder.wide("gs48"));
    ComPtr<IRemoteVersion> gsview;
    ASSERT_EQ(CreateGhostView(IID_PPV_ARGS(gsview.GetAddressOf())), S_OK);
    // The user's 4.8 has no program, so 4.7 is taken, although the machine's 9.9 has one. The
    // minor number of "4.7" is reported as 70, not 7.
    const Version v = version_Of(gsview.Get());
    EXPECT_EQ(std::tie(v.hr, v.major, v.minor, v.build, v.beta), std::make_tuple(S_OK, 4, 70, 0, false));
    ASSERT_EQ(gsview->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), folder.wide("gs47") + u"\\gsview\\gsview32.exe");
}

// Without GSview the desktop's PostScript viewer opens the file; GSview's version still reads as not
// installed. An entry whose program is not there gives no viewer.
TEST_F(ToolLocators, TheDesktopsPostScriptViewerStandsInForGhostView) {
    const std::string viewer = folder.file("desktop/bin/psviewer", "#!/bin/sh\nexit 0\n");
    ::chmod(viewer.c_str(), 0700);
    {
        // The entry starts the program by its bare name. It is found because FakeDesktop puts
        // desktop/bin on PATH, and get_Path returns the full path. The block ends before the next
        // desktop is made, so the old environment is back by then.
        const FakeDesktop desktop(folder, "psviewer.desktop", "psviewer");
        EXPECT_EQ(win::mime_DefaultEntry(u"application/postscript"), u"psviewer.desktop");
        EXPECT_EQ(win::mime_DefaultEntry(u"image/png"), u"");
        ComPtr<IRemoteVersion> gsview;
        ASSERT_EQ(CreateGhostView(IID_PPV_ARGS(gsview.GetAddressOf())), S_OK);
        const char16_t* path = nullptr;
        ASSERT_EQ(gsview->get_Path(&path), S_OK);
        EXPECT_EQ(std::u16string(path), text::from_Utf8(viewer));
        const Version v = version_Of(gsview.Get());
        EXPECT_EQ(std::tie(v.hr, v.major, v.minor), std::make_tuple(S_FALSE, 0, 0));
    }
    {
        // The entry is valid and is the default, but its program does not exist. It must be passed
        // over instead of giving a path that cannot be started.
        const FakeDesktop desktop(folder, "gone.desktop", folder.path("desktop/bin/missing"));
        EXPECT_EQ(win::mime_DefaultProgram(u"application/postscript"), u"");
        ComPtr<IRemoteVersion> gsview;
        ASSERT_EQ(CreateGhostView(IID_PPV_ARGS(gsview.GetAddressOf())), S_OK);
        const char16_t* path = u"unset";
        EXPECT_EQ(gsview->get_Path(&path), E_FAIL);
        EXPECT_EQ(path, nullptr);
    }
}

// ---- Graphviz ----

constexpr char16_t kGraphvizKey[] = u"SOFTWARE\\ATT\\Graphviz";

using Factory = HRESULT (*)(REFIID, void**, IStream*, ULONG);

struct GraphvizStreams : ::testing::Test {
    TestRegistry registry;
    TempFolder folder;

    // A stand-in Graphviz folder whose "bin/dot" runs the shell text.
    std::u16string fake_Graphviz(const std::string& script) {
        // A second call overwrites the script under the same name, so a test can go through
        // several behaviours with one registry value.
        const std::string program = folder.file("gv/bin/dot", "#!/bin/sh\n" + script + "\n");
        ::chmod(program.c_str(), 0700);
        // InstallPath names the folder above bin, not the program or bin itself.
        write_Value(HKEY_LOCAL_MACHINE, kGraphvizKey, u"InstallPath", folder.wide("gv"));
        return folder.wide("gv/bin/dot");
    }

    template <class I>
    ComPtr<I> make(Factory factory) {
        // No target is passed on creation; a test that wants output supplies one through
        // reset_Stream.
        ComPtr<I> object;
        EXPECT_EQ(factory(IID_PPV_ARGS(object.GetAddressOf()), nullptr, 0), S_OK);
        return object;
    }
};

TEST_F(GraphvizStreams, EveryLayoutProgramGivesPlainOutput) {
    TAV_NEED_TOOLS("dot");
    const std::pair<const char*, Factory> programs[] = {
        {"dot", CreateGraphVizDotStream},     {"neato", CreateGraphVizNeatoStream},
        {"fdp", CreateGraphVizFdpStream},     {"circo", CreateGraphVizCircoStream},
        {"twopi", CreateGraphVizTwopiStream},
    };
    const std::string graph = "digraph G { a -> b; b -> c; c -> a; }\n";
    for (const auto& [name, factory] : programs) {
        SCOPED_TRACE(name);
        ComPtr<IResettableStream> stream = make<IResettableStream>(factory);
        // Two runs on one object: each gives a whole layout.
        for (int run = 0; run < 2; ++run) {
            // A fresh target for each run: output left over from the first could otherwise satisfy
            // the checks of the second.
            auto target = tavtest::memory_Stream();
            ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
            ULONG written = 0;
            ASSERT_EQ(stream->Write(graph.data(), ULONG(graph.size()), &written), S_OK);
            ASSERT_EQ(stream->close_Stream(), S_OK);
            // "graph scale width height", one "node" line per node, one "edge" line per edge, "stop".
            const std::string plain = target->text();
            // A search from the end limited to position 0 asks whether the text begins with "graph
            // ".
            EXPECT_EQ(plain.rfind("graph ", 0), 0u) << plain;
            // The leading line break ties the match to the start of a line, so a name inside
            // another line does not count.
            for (const char* node : {"\nnode a ", "\nnode b ", "\nnode c "})
                EXPECT_NE(plain.find(node), std::string::npos) << plain;
            for (const char* edge : {"\nedge a b ", "\nedge b c ", "\nedge c a "})
                EXPECT_NE(plain.find(edge), std::string::npos) << plain;
            EXPECT_NE(plain.find("\nstop"), std::string::npos) << plain;
        }
    }
}

TEST_F(GraphvizStreams, InstalledVersionAndPath) {
    TAV_NEED_TOOLS("dot");
    ComPtr<IRemoteVersion> graphviz = make<IRemoteVersion>(CreateGraphVizStream);
    const Version v = version_Of(graphviz.Get());
    EXPECT_EQ(v.hr, S_OK);
    EXPECT_GE(v.major, 2);
    EXPECT_GE(v.minor, 0);
    EXPECT_FALSE(v.beta);
    const char16_t* path = nullptr;
    ASSERT_EQ(graphviz->get_Path(&path), S_OK);
    // "/bin/dot" has eight characters; the folder before it depends on the machine.
    EXPECT_EQ(text::view(path).substr(text::view(path).size() - 8), u"/bin/dot");
    EXPECT_EQ(text_Of(make<IStringable>(CreateGraphVizStream).Get()), u"ATT Graphviz");
    // A non-empty pointer is the check: the object answers for this interface.
    EXPECT_TRUE(make<IConfigurable>(CreateGraphVizDotStream));
}

TEST_F(GraphvizStreams, VersionFromTheProgramsText) {
    struct Case {
        // The text goes into a printf format inside the script, so "\\n" reaches the shell as two
        // characters and becomes a line break there.
        std::string output;
        Version expected;
    };
    // The word is matched in any case, and parts that are not given count as 0: "Version 7" is
    // 7.0.0. Text without the word and text with the word but no number fail with different codes.
    const Case cases[] = {
        {"dot - graphviz VERSION 2.20.2 (Tue Mar  2 19:03:41 UTC 2010)", {2, 20, 2, false, S_OK}},
        // A line before the one with the version is skipped, not the end of the reading.
        {"banner line\\ndot - graphviz version 2.26 (0)", {2, 26, 0, false, S_OK}},
        {"Version 7\\nno number here", {7, 0, 0, false, S_OK}},
        {"dot without a number", {-1, -1, -1, true, E_INVALIDARG}},
        {"version unknown", {-1, -1, -1, true, E_FAIL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // dot prints its version on standard error.
        fake_Graphviz("printf '" + c.output + "\\n' >&2");
        ComPtr<IRemoteVersion> graphviz = make<IRemoteVersion>(CreateGraphVizStream);
        // With no number asked for, the call succeeds even for the last two outputs, which fail as
        // soon as the numbers are wanted.
        EXPECT_EQ(graphviz->get_Version(nullptr, nullptr, nullptr, nullptr), S_OK);
        const Version v = version_Of(graphviz.Get());
        EXPECT_EQ(
            std::tie(v.hr, v.major, v.minor, v.build, v.beta),
            std::tie(c.expected.hr, c.expected.major, c.expected.minor, c.expected.build, c.expected.beta));
        // A failure is kept.
        EXPECT_EQ(version_Of(graphviz.Get()).hr, c.expected.hr);
    }
}

TEST_F(GraphvizStreams, MissingGraphvizFailsCleanly) {
    struct Case {
        std::string installPath;
        HRESULT expected;
    };
    const std::string file = folder.file("not-a-folder", "");
    const Case cases[] = {
        {file, STG_E_PATHNOTFOUND},
        {folder.path("missing"), STG_E_PATHNOTFOUND},
        {folder.path(), STG_E_FILENOTFOUND},  // no bin/dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installPath);
        write_Value(HKEY_LOCAL_MACHINE, kGraphvizKey, u"InstallPath", text::from_Utf8(c.installPath));
        ComPtr<IRemoteVersion> graphviz = make<IRemoteVersion>(CreateGraphVizDotStream);
        // Here the call fails even without outputs, unlike the test above: the folder and the
        // program are checked before any version is read.
        EXPECT_EQ(graphviz->get_Version(nullptr, nullptr, nullptr, nullptr), c.expected);
        EXPECT_EQ(version_Of(graphviz.Get()).hr, c.expected);
        const char16_t* path = u"unset";
        EXPECT_EQ(graphviz->get_Path(&path), c.expected);
        ComPtr<IResettableStream> stream;
        // The stream is taken from the same object, so it shares the failure. Its three calls
        // answer with E_POINTER and leave the target empty; the actual reason is available only
        // from the version and path calls.
        ASSERT_EQ(graphviz.As(&stream), S_OK);
        auto target = tavtest::memory_Stream();
        EXPECT_EQ(stream->reset_Stream(target.Get()), E_POINTER);
        EXPECT_EQ(stream->Write("x", 1, nullptr), E_POINTER);
        EXPECT_EQ(stream->close_Stream(), E_POINTER);
        EXPECT_EQ(target->text(), "");
    }
}

TEST_F(GraphvizStreams, MissingLayoutProgramFailsForGood) {
    // Only dot is created, so the installation as such is found and just the layout program is
    // missing.
    fake_Graphviz("cat");
    ComPtr<IResettableStream> neato = make<IResettableStream>(CreateGraphVizNeatoStream);
    auto target = tavtest::memory_Stream();
    EXPECT_EQ(neato->reset_Stream(target.Get()), STG_E_FILENOTFOUND);
    // The program is added after the failure, and the same object must still refuse: it does not
    // search again, so a caller needs a new one.
    folder.file("gv/bin/neato", "#!/bin/sh\ncat\n");
    ::chmod(folder.path("gv/bin/neato").c_str(), 0700);
    EXPECT_EQ(neato->reset_Stream(target.Get()), STG_E_FILENOTFOUND);
}

// ---- DocBook ----

constexpr char kArticle[] =
    "<?xml version=\"1.0\"?>\n"
    "<article>"
    "<title>Stammbaum</title><para>Eine Zeile.</para></article>\n";

// Both the style sheet and the DTD catalog must be readable, since the article test registers no
// folders of its own and relies on the installed ones.
bool docbook_Installed() {
    return !win::find_Program(u"xsltproc").empty() &&
           ::access("/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl", R_OK) == 0 &&
           ::access("/usr/share/xml/docbook/schema/dtd/4.5/catalog.xml", R_OK) == 0;
}

struct DocbookStream : ::testing::Test {
    TestRegistry registry;
    TempFolder folder;

    // Runs one document through the stream. After a successful reset the stream is closed even if
    // Write failed, so the run is ended in either case. The error from Write is then returned, as
    // it came first; otherwise a failure seen only at the close is reported.
    static HRESULT run(IResettableStream* stream, IStream* target, const std::string& document) {
        HRESULT hr = stream->reset_Stream(target);
        if (FAILED(hr)) return hr;
        hr = stream->Write(document.data(), ULONG(document.size()), nullptr);
        const HRESULT closed = stream->close_Stream();
        return FAILED(hr) ? hr : closed;
    }
};

TEST_F(DocbookStream, ArticleBecomesFormattingObjects) {
    TAV_NEED_JUDGE(docbook_Installed(), "xsltproc with the DocBook style sheets (docbook-xsl, docbook-xml)");
    ComPtr<IResettableStream> docbook;
    ASSERT_EQ(CreateDocbook(IID_PPV_ARGS(docbook.GetAddressOf()), nullptr, 0), S_OK);
    ComPtr<IDocbookStream> control;
    ASSERT_EQ(docbook.As(&control), S_OK);
    // Set before the run and accepted, yet the checks below still expect formatting objects in the
    // target, not a PDF.
    EXPECT_EQ(control->set_OutputType(u"application/pdf"), S_OK);
    auto messages = tavtest::memory_Stream();
    // The messages of the run get a stream of their own, so they do not mix with the document in
    // the target.
    EXPECT_EQ(control->set_StdErr(messages.Get()), S_OK);
    auto target = tavtest::memory_Stream();
    ASSERT_EQ(run(docbook.Get(), target.Get(), kArticle), S_OK);
    const std::string fo = target->text();
    // On failure only the first 400 characters are printed.
    EXPECT_NE(fo.find("<fo:root"), std::string::npos) << fo.substr(0, 400);
    EXPECT_NE(fo.find("Stammbaum"), std::string::npos);
    EXPECT_NE(fo.find("Eine Zeile."), std::string::npos);

    // A document xsltproc cannot read fails at the close instead of passing for a result.
    auto broken = tavtest::memory_Stream();
    EXPECT_TRUE(FAILED(run(docbook.Get(), broken.Get(), "<article><para>open")));
}

TEST_F(DocbookStream, MissingStyleSheetsStopTheRun) {
    TAV_NEED_TOOLS("xsltproc");
    ::mkdir(folder.path("xsl").c_str(), 0700);
    // The folder exists and is therefore a usable version, but it is empty. The missing
    // fo/docbook.xsl must stop the run in reset_Stream, before any input is accepted.
    write_Value(HKEY_LOCAL_MACHINE, std::u16string(kXslKey) + u"\\1.79.1", u"Path", folder.wide("xsl"));
    ComPtr<IResettableStream> docbook;
    ASSERT_EQ(CreateDocbook(IID_PPV_ARGS(docbook.GetAddressOf()), nullptr, 0), S_OK);
    auto target = tavtest::memory_Stream();
    EXPECT_EQ(docbook->reset_Stream(target.Get()), STG_E_FILENOTFOUND);
    ComPtr<IDocbookStream> control;
    ASSERT_EQ(docbook.As(&control), S_OK);
    // The output type can be set but not asked for; the null argument does not matter, as the call
    // is refused anyway.
    EXPECT_EQ(control->get_OutputType(nullptr), E_NOTIMPL);
}

}  // namespace
