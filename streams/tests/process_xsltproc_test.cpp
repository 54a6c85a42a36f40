// The xsltproc stream: finding the program, its command line and environment, and real transformations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/registry/registry.h"
#include "streams/tests/ProcessTests.h"

namespace streams::test {
namespace {

// Drives a stream that passes its input through the xsltproc program, checking how the program is
// found, what command line and environment it gets, and what comes out. Before a test the registry
// is pointed at a folder of that test, so the installation key is absent until set_Value writes
// it. Tests that call install_Fake run a script that echoes what it was given; the transforming
// ones need a real xsltproc on PATH. A run has a fixed order: reset_Stream names the target, the
// document is written, close_Stream ends the run, and then the target and the exit code are read.
constexpr const char16_t* kXsltKey = u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc";

// The parameter "who" has a default so that a lost --stringparam shows up: the output would then
// say by="nobody" in place of the expected by="a b".
constexpr std::string_view kStyleSheet = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:param name="who" select="'nobody'"/>
  <xsl:template match="/">
    <names by="{$who}"><xsl:for-each select="//person"><n><xsl:value-of select="@name"/></n></xsl:for-each></names>
  </xsl:template>
</xsl:stylesheet>
)";

// Sets an environment variable for the life of the object.
class CScopedVariable {
public:
    // Keeps the name as a bare pointer, so the string behind it must outlive the object; the tests
    // here pass literals. The change holds for the whole process and for children that inherit its
    // environment.
    CScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value has to be copied before setenv, which may invalidate the pointer getenv
        // returned. An empty optional means the variable was not set, which is different from
        // being set to an empty text.
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts back the old value, or removes the variable if there was none, even when an ASSERT
    // leaves the test early.
    ~CScopedVariable() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// Fixture whose registry, fake installation and style sheets live under one temporary folder.
// googletest builds a new fixture object for each test, so keys written by one test are not seen
// by the next.
class ProcessXslt : public ::testing::Test {
protected:
    void SetUp() override { registry::set_StorageFolder(text::to_Utf8(temp_.get_Path(u"registry"))); }
    // Runs before temp_ is destroyed, so the registry does not keep pointing into this test's
    // folder.
    void TearDown() override { registry::set_StorageFolder({}); }

    // Returns void because ASSERT_EQ needs that. A failed assertion leaves just this helper, and
    // the calling test goes on.
    void set_Value(const std::u16string& key, const char16_t* name, const std::u16string& value) {
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                                  nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminating null, as REG_SZ expects: u"1.1" gives
        // (3 + 1) * 2 = 8.
        RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
        RegCloseKey(handle);
    }

    // Registers version 1.1 in a folder whose bin/xsltproc prints its catalogs, an inherited variable and
    // its arguments instead of transforming.
    std::u16string install_Fake() {
        const std::u16string folder = temp_.get_Path(u"inst");
        // The script first drains its input, so that the side writing the document does not meet a
        // closed pipe. It calls cat by its full path because the environment, PATH included, may
        // have been replaced. The brackets show where an argument begins and ends: [a b] is one
        // argument, [a][b] would be two.
        write_Script(temp_, u"inst/bin/xsltproc",
                     "/bin/cat >/dev/null\n"
                     "printf 'catalogs=%s inherited=%s\\n' \"$XML_CATALOG_FILES\" \"$TAV_XSLT_TEST\"\n"
                     "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
        // The key is read in two steps: Version names the subkey, and the subkey's Path names the
        // folder that holds bin/xsltproc. Both values are needed, as ABrokenInstallationKeyFails
        // shows.
        set_Value(kXsltKey, u"Version", u"1.1");
        set_Value(std::u16string(kXsltKey) + u"\\1.1", u"Path", folder);
        return folder + u"/bin/xsltproc";
    }

    template <class I>
    ComPtr<I> make() {
        // Creates the object and asks for the wanted interface in one call. EXPECT_EQ records a
        // failure without stopping, so the caller then goes on with a null pointer.
        ComPtr<I> face;
        EXPECT_EQ(
            CreateXSLTProc(__uuidof(I), reinterpret_cast<void**>(face.ReleaseAndGetAddressOf()), nullptr, 0),
            S_OK);
        return face;
    }

    // One run over the document; what reached the target.
    std::string run(IXsltProc* xslt, std::string_view document) {
        // A fresh target for this run, so the same object can be run several times in one test
        // without mixing the outputs. Options, style sheet and catalogs set on the object carry
        // over from run to run.
        auto target = memory_Stream();
        EXPECT_EQ(xslt->reset_Stream(target.Get()), S_OK);
        ComPtr<IStream> stream;
        EXPECT_EQ(xslt->QueryInterface(IID_PPV_ARGS(&stream)), S_OK);
        // An empty document skips the write altogether, which tests a run whose input is closed
        // without a byte.
        if (!document.empty()) {
            EXPECT_EQ(write_Bytes(stream.Get(), document), S_OK);
        }
        // Must come before the target is read, because the output is complete after the close and
        // not before.
        EXPECT_EQ(xslt->close_Stream(), S_OK);
        return text_Of(*target);
    }

    // The style sheet in a folder whose name holds a blank.
    std::u16string write_StyleSheet() {
        const std::u16string path = temp_.get_Path(u"style sheets/names.xsl");
        std::filesystem::create_directories(text::to_Utf8(temp_.get_Path(u"style sheets")));
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the file before its path is handed out.
        std::ofstream(text::to_Utf8(path), std::ios::binary) << kStyleSheet;
        return path;
    }

    win::CTempFolder temp_;
};

TEST_F(ProcessXslt, WithoutTheKeyTheProgramOnPathIsUsed) {
    auto version = make<IRemoteVersion>();
    const char16_t* path = nullptr;
    ASSERT_EQ(version->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), win::find_Program(u"xsltproc"));
    // Start values that the expected answers exclude, so a result that was not written fails the
    // checks below.
    int major = -1, minor = -1, build = -1;
    bool beta = true;
    EXPECT_EQ(version->get_Version(&major, &minor, &build, &beta), S_OK);
    // What the installed program tells: libxslt 1.x.
    EXPECT_EQ(major, 1);
    EXPECT_GE(minor, 0);
    EXPECT_GE(build, 0);
    EXPECT_FALSE(beta);
}

TEST_F(ProcessXslt, WithoutAnInstallationOnlyTheSettingsWork) {
    win::CTempFolder empty;
    // With PATH on an empty folder and no registry key, neither way of finding the program can
    // succeed.
    CScopedVariable path("PATH", text::to_Utf8(empty.get_Path()));
    auto xslt = make<IXsltProc>();
    ComPtr<IRemoteVersion> version;
    ASSERT_EQ(xslt->QueryInterface(IID_PPV_ARGS(&version)), S_OK);
    // An odd start value shows that a failed get_Version leaves the caller's variable alone.
    int major = -7;
    EXPECT_EQ(version->get_Version(&major, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(major, -7);
    const char16_t* where = nullptr;
    EXPECT_EQ(version->get_Path(&where), E_FAIL);
    EXPECT_EQ(where, nullptr);
    // Options and catalogs are accepted without a program, while set_StyleSheet and the calls
    // after it already fail with E_FAIL.
    EXPECT_EQ(xslt->set_Options(u"--novalid"), S_OK);
    EXPECT_EQ(xslt->set_Catalogs(u"/a.xml"), S_OK);
    EXPECT_EQ(xslt->set_StyleSheet(u"/a.xsl"), E_FAIL);
    EXPECT_EQ(xslt->set_StdErr(nullptr), E_FAIL);
    int code = 0;
    EXPECT_EQ(xslt->get_ExitCode(&code), E_FAIL);
    EXPECT_EQ(xslt->reset_Stream(memory_Stream().Get()), E_FAIL);
    EXPECT_EQ(xslt->close_Stream(), E_FAIL);
}

TEST_F(ProcessXslt, TheInstallationKeyNamesProgramAndVersion) {
    const std::u16string program = install_Fake();
    auto version = make<IRemoteVersion>();
    // The version text "1.1" has no third part, and build must come back as 0; starting at -1
    // proves that it was written.
    int major = 0, minor = 0, build = -1;
    EXPECT_EQ(version->get_Version(&major, &minor, &build, nullptr), S_OK);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(build, 0);
    const char16_t* path = nullptr;
    ASSERT_EQ(version->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), program);
}

TEST_F(ProcessXslt, ABrokenInstallationKeyFails) {
    // First the version has no subkey, which gives E_FAIL. Then the subkey exists but its folder
    // does not, which gives STG_E_FILENOTFOUND. In neither case does the search fall back to PATH.
    set_Value(kXsltKey, u"Version", u"2.0.1");
    EXPECT_EQ(make<IRemoteVersion>()->get_Version(nullptr, nullptr, nullptr, nullptr), E_FAIL);
    set_Value(std::u16string(kXsltKey) + u"\\2.0.1", u"Path", temp_.get_Path(u"missing"));
    EXPECT_EQ(make<IRemoteVersion>()->get_Version(nullptr, nullptr, nullptr, nullptr), STG_E_FILENOTFOUND);
}

TEST_F(ProcessXslt, CommandLineAndCatalogEnvironment) {
    install_Fake();
    CScopedVariable inherited("TAV_XSLT_TEST", "yes");
    auto xslt = make<IXsltProc>();
    // Without a style sheet and catalogs: an empty style sheet argument and the caller's environment.
    EXPECT_EQ(run(xslt.Get(), "<doc/>"), "catalogs= inherited=yes\n[-nonet][-]");

    // The quotes group "a b" into one argument and are removed, so the script prints
    // [--stringparam][who][a b]. These options come before -nonet.
    EXPECT_EQ(xslt->set_Options(uR"(--stringparam who "a b")"), S_OK);
    EXPECT_EQ(xslt->set_StyleSheet(u"/tmp/style sheet.xsl"), S_OK);
    // The list is split at semicolons and the empty entry between the two is dropped. The paths
    // become file URLs joined by a blank, which is why the blank inside "two words" has to turn
    // into %20.
    EXPECT_EQ(xslt->set_Catalogs(u"/c/one.xml;;/c/two words.xml"), S_OK);
    // The catalogs replace the whole environment.
    EXPECT_EQ(run(xslt.Get(), "<doc/>"),
              "catalogs=file:///c/one.xml file:///c/two%20words.xml inherited=\n"
              "[--stringparam][who][a b][-nonet][file:///tmp/style%20sheet.xsl][-]");

    // A URL stays as it is and remains one argument.
    EXPECT_EQ(xslt->set_StyleSheet(u"http://example.com/a b.xsl"), S_FALSE);
    EXPECT_EQ(xslt->set_Options(nullptr), S_OK);
    // Clearing the catalogs does not bring the caller's environment back: the run below still
    // prints an empty "inherited=", unlike the first run of this test.
    EXPECT_EQ(xslt->set_Catalogs(nullptr), S_OK);
    EXPECT_EQ(run(xslt.Get(), ""), "catalogs= inherited=\n[-nonet][http://example.com/a b.xsl][-]");
}

TEST_F(ProcessXslt, TransformsLikeXsltproc) {
    auto xslt = make<IXsltProc>();
    ASSERT_EQ(xslt->set_StyleSheet(write_StyleSheet().c_str()), S_OK);
    ASSERT_EQ(xslt->set_Options(uR"(--stringparam who "a b")"), S_OK);
    EXPECT_EQ(run(xslt.Get(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<family><person name=\"Anna\"/><person name=\"J\xc3\xb6ns\"/></family>\n"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<names by=\"a b\"><n>Anna</n><n>J\xc3\xb6ns</n></names>\n");
    int code = -1;
    EXPECT_EQ(xslt->get_ExitCode(&code), S_OK);
    EXPECT_EQ(code, 0);

    // A large document in and out in one run.
    std::string document = "<family>", names;
    for (int i = 0; i < 40000; ++i) {
        document += "<person name=\"P" + std::to_string(i) + "\"/>";
        names += "<n>P" + std::to_string(i) + "</n>";
    }
    document += "</family>";
    EXPECT_EQ(run(xslt.Get(), document),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<names by=\"a b\">" + names + "</names>\n");
}

TEST_F(ProcessXslt, AFailedTransformationShowsInTheExitCodeAndTheMessages) {
    auto xslt = make<IXsltProc>();
    ASSERT_EQ(xslt->set_StyleSheet(write_StyleSheet().c_str()), S_OK);
    auto messages = memory_Stream();
    // Set before the run so that the messages of that run reach the stream.
    ASSERT_EQ(xslt->set_StdErr(messages.Get()), S_OK);
    EXPECT_EQ(run(xslt.Get(), "<bad"), "");
    // Starts at 0, the code of success, so the check for a nonzero code also fails if nothing was
    // written.
    int code = 0;
    EXPECT_EQ(xslt->get_ExitCode(&code), S_OK);
    EXPECT_NE(code, 0);
    EXPECT_NE(text_Of(*messages).find("parser error"), std::string::npos);
}

TEST_F(ProcessXslt, Faces) {
    ComPtr<IUnknown> face;
    EXPECT_EQ(CreateXSLTProc(__uuidof(IResettableStream), reinterpret_cast<void**>(face.GetAddressOf()),
                             nullptr, 0),
              S_OK);
    // The refused interface must also leave the pointer null; the face from the first call was
    // released by ReleaseAndGetAddressOf.
    EXPECT_EQ(CreateXSLTProc(__uuidof(IProcessStream),
                             reinterpret_cast<void**>(face.ReleaseAndGetAddressOf()), nullptr, 0),
              E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
}

}  // namespace
}  // namespace streams::test
