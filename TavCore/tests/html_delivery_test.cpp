// The kennedy project delivered: to a folder, a ZIP archive, a help file and a disc image, each judged by its
// own outside tool, and uploaded to a pyftpdlib server on 127.0.0.1 again and again as pages change. The FTP
// site keeps its password out of the settings, its text and its information rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/html/CFtpSite.h"
#include "TavCore/html/CHtmlExport.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/html/HtmlDelivery.h"
#include "TavCore/tests/search_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IPersonManager.h"
#include "platform/com/IObjectInfo.h"
#include "platform/secret/secret.h"
#include "platform/testing/FtpTestServer.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;
using tavtest::CFtpTestServer;
using tavtest::TempFolder;

using tavtest::has_Tool;
using tavtest::run_Shell;

// Splits a tool's output into sorted lines and drops empty ones, so that it compares directly with
// the sorted list of files_Below. For example "b\n\na" gives {"a", "b"}.
std::vector<std::string> lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the end of the text; start then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Reads bytes unchanged, without newline translation. A path that cannot be opened gives an empty
// string rather than an error, so equal contents alone do not prove that a file exists.
std::string read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The project's files, sorted, relative to its folder.
std::vector<std::string> files_Below(const fs::path& folder) {
    // Only regular files are collected, so empty folders leave no trace in the list. A folder that
    // does not exist makes the iterator throw, which ends the test as a failure.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(folder).generic_string());
    // Directory iteration has no defined order; without the sort, equal folders could compare as
    // different.
    std::sort(names.begin(), names.end());
    return names;
}

// The options library is loaded from the program's folder or the current one: the tests run in the build's
// bin.
class InBinFolder {
public:
    // The old folder must be noted before the change, and the destructor goes back to it. The
    // current folder belongs to the whole process, so every relative path used while such an
    // object lives is resolved in bin.
    InBinFolder() : previous_(fs::current_path()) { fs::current_path(fs::path(TAV_BINARY_DIR) / "bin"); }
    ~InBinFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// Fixture for all deliveries. Each test gets a new instance and so its own folder, settings and
// tree; the project is written only when project_Folder or exporter first asks for it. The
// exporter then collects the files of that one written project, and the tests compare the
// delivered result with the same folder.
class HtmlDeliveryTest : public ::testing::Test {
protected:
    // Runs once before a suite's first test, ahead of any site that keeps a password. The derived
    // fixtures inherit it, so it runs for their suites as well.
    static void SetUpTestSuite() { secret::use_MemoryStore(); }
    // A derived SetUp hides this one and has to call it, or the tree stays without the sample's
    // persons.
    void SetUp() override { searchtest::read_Sample(*tree_, "kennedy.ged"); }

    // Writes the kennedy project into the folder with the options the setup gives; the writer's result.
    bool write_Project(const fs::path& folder, const std::function<void(core::CHtmlOptions&)>& setup = {}) {
        // The defaults are set before the setup function runs, so a caller can override them. An
        // empty function is skipped, since calling one would throw.
        core::CHtmlProject project;
        project.set_Destination(text::from_Utf8(folder.string()));
        project.options().set_DisplayMap(false);
        project.options().set_MakeChm(false);
        if (setup) setup(project.options());
        project.set_Tree(tree_.operator->());
        ComPtr<IPersonManager> persons;
        static_cast<IFamilyTree*>(tree_.operator->())->QueryInterface(IID_PPV_ARGS(&persons));
        return core::CHtmlProjectWriter(persons.Get(), project).Write();
    }
    fs::path project_Folder() {
        // Written once per test: later calls return the same folder untouched, so the files an
        // exporter has collected still match what is compared afterwards. The path is kept before
        // the writing, so a failed write is reported but not repeated.
        if (project_.empty()) {
            project_ = fs::path(folder_.path()) / "kennedy";
            EXPECT_TRUE(write_Project(project_));
        }
        return project_;
    }
    // An export over the written project with every file of it.
    std::unique_ptr<core::CHtmlExport> exporter() {
        // The export gets the project folder with a trailing slash, and then each file by its full
        // path below it.
        const fs::path folder = project_Folder();
        auto out = std::make_unique<core::CHtmlExport>(text::from_Utf8(folder.string() + "/").c_str(),
                                                       u"Kennedy", nullptr);
        for (const std::string& name : files_Below(folder))
            out->add_File(text::from_Utf8((folder / name).string()));
        // Comes after the last add_File and before any export_Target, so callers always receive an
        // export that is ready to use.
        out->finish();
        return out;
    }

    // Members are built in this order and destroyed in reverse. The cache path comes from folder_,
    // so folder_ has to be declared before cache_; this also ends cache_ while the folder still
    // exists.
    tavtest::TestRegistry registry_;
    TempFolder folder_{"tav-delivery"};
    tavtest::ScopedEnv cache_{"XDG_CACHE_HOME", folder_.path("cache")};
    searchtest::Tree tree_;
    fs::path project_;
};

// One export serves three targets in turn, so a delivery must not use up the collected files. A
// dot in the name ("copy.site") still means a folder, and missing parents ("nested/a/b") are made.
TEST_F(HtmlDeliveryTest, FolderTargets) {
    auto out = exporter();
    const std::vector<std::string> files = files_Below(project_Folder());
    // Guards the comparisons below: two nearly empty lists would also be equal.
    ASSERT_GT(files.size(), 200u);
    for (const char* target : {"copy", "copy.site", "nested/a/b/site"}) {
        SCOPED_TRACE(target);
        const fs::path folder = fs::path(folder_.path()) / target;
        ASSERT_EQ(out->export_Target(text::from_Utf8(folder.string()).c_str(), nullptr), S_OK);
        EXPECT_EQ(files_Below(folder), files);
        EXPECT_EQ(read_File(folder / "index.html"), read_File(project_Folder() / "index.html"));
    }
}

// The ending is in capitals and the folders "deep/er" do not exist yet; the export has to cope
// with both.
TEST_F(HtmlDeliveryTest, ZipTarget) {
    auto out = exporter();
    const fs::path archive = fs::path(folder_.path()) / "deep/er/Kennedy.ZIP";
    ASSERT_EQ(out->export_Target(text::from_Utf8(archive.string()).c_str(), nullptr), S_OK);
    // unzip -t unpacks in memory and compares checksums; status 0 means that every entry passed.
    EXPECT_EQ(tavtest::run_System(("unzip -tq " + archive.string() + " >/dev/null").c_str()), 0);
    // zipinfo -1 prints one entry name per line. Equality therefore also rules out separate folder
    // entries, which would appear as additional lines.
    EXPECT_EQ(lines_Of(run_Shell("zipinfo -1 " + archive.string())), files_Below(project_Folder()));
    // A target below a file cannot be made.
    const std::string blocked = folder_.file("blocker", "x") + "/k.zip";
    // "blocker" is a regular file, so no folder can be made in its place. The result has to be the
    // path error, not the general E_FAIL.
    EXPECT_EQ(out->export_Target(text::from_Utf8(blocked).c_str(), nullptr), STG_E_PATHNOTFOUND);
}

class HelpFileTest : public HtmlDeliveryTest {
protected:
    void SetUp() override {
        // The tools are checked before the base SetUp reads the sample.
        TAV_NEED_JUDGE(core::is_HelpCompilerAvailable(), "chmcmd");
        TAV_NEED_TOOLS("chmls", "extract_chmLib");
        HtmlDeliveryTest::SetUp();
    }
    // Compiles the project into a help file and unpacks it; the listing of the help file.
    std::string compile() {
        // The expectations here do not stop the method: gtest's ASSERT macros return without a
        // value, which a method returning a string does not allow. After a failed export the
        // caller's comparisons fail as well.
        auto out = exporter();
        EXPECT_EQ(out->export_Target(text::from_Utf8(help().string()).c_str(), nullptr), S_OK);
        EXPECT_TRUE(fs::exists(help()));
        fs::create_directories(extracted());
        // The extractor's output and status are ignored; the test judges it by the files it leaves
        // in extracted().
        run_Shell("extract_chmLib " + help().string() + " " + extracted().string() + " >/dev/null 2>&1");
        return run_Shell("chmls " + help().string());
    }
    fs::path help() const { return fs::path(folder_.path()) / "help/Kennedy.CHM"; }
    fs::path extracted() const { return fs::path(folder_.path()) / "extracted"; }
};

// chmls lists every file and extract_chmLib gives each back whole; the latter walks the listing chain from
// the chunk the header names first, which chmcmd gets wrong once the listing takes several chunks.
TEST_F(HelpFileTest, ListsAndGivesBackEveryFile) {
    // Has to come first, because it also fills the extracted folder that the loop reads.
    const std::string listing = compile();
    for (const std::string& name : files_Below(project_Folder())) {
        // The leading slash keeps a name from being found as the tail of a longer one, such as
        // "main.html" in "domain.html".
        EXPECT_NE(listing.find("/" + name), std::string::npos) << name;
        EXPECT_EQ(read_File(extracted() / name), read_File(project_Folder() / name)) << name;
    }
    // The temporary help project is gone.
    for (const char* name : {"key.hhk", "content.hhc", "project.hhp"})
        EXPECT_FALSE(fs::exists(project_Folder() / name)) << name;
    // The help file reader's fuzzing starts from this export too (platform/com/fuzz/run_chm_fuzz.sh).
    if (const char* seeds = std::getenv("TAV_CHM_SEEDS"))
        fs::copy_file(help(), fs::path(seeds) / "html-export-kennedy.chm",
                      fs::copy_options::overwrite_existing);
}

TEST_F(HtmlDeliveryTest, CdTarget) {
    TAV_NEED_TOOLS("xorriso");
    auto out = exporter();
    const fs::path image = fs::path(folder_.path()) / "disc.iso";
    {
        // The target "disc.cd" says nothing about where to burn; that comes from this setting,
        // which must be stored before the export. With the "stdio:" prefix xorriso treats an
        // ordinary file as the drive.
        ComPtr<IProperties> store = new_UserSettings();
        store->push_Section(u"CD Burning");
        store->write_String(u"Drive", text::from_Utf8("stdio:" + image.string()).c_str());
        store->pop_Section();
    }
    ASSERT_EQ(out->export_Target(u"disc.cd", nullptr), S_OK);
    std::vector<std::string> found;
    // xorriso prints each path in quotes, so two characters go at the front and one at the end:
    // '/index.html' has 13 characters, and substr(2, 10) leaves index.html.
    for (const std::string& line :
         lines_Of(run_Shell("xorriso -indev " + image.string() + " -find / -type f 2>/dev/null")))
        found.push_back(line.substr(2, line.size() - 3));  // '/name'
    EXPECT_EQ(found, files_Below(project_Folder()));
}

TEST_F(HtmlDeliveryTest, CdTargetWithoutDriveKeepsTheStagedFiles) {
    TAV_NEED_TOOLS("xorriso");
    // A real drive would make the export try to burn, so the test runs only where xorriso lists
    // none. The "--" stops grep from taking "-dev" as an option.
    if (!lines_Of(run_Shell("xorriso -devices 2>/dev/null | grep -- -dev")).empty())
        GTEST_SKIP() << "this machine has a drive";
    auto out = exporter();
    EXPECT_EQ(out->export_Target(u"disc.cd", nullptr), E_FAIL);
    // The export fails, yet the files prepared for burning stay complete below the cache folder
    // that cache_ sets.
    EXPECT_EQ(files_Below(fs::path(folder_.path("cache")) / "burn"), files_Below(project_Folder()));
    // The mask leaves only the read, write and execute bits. They must be exactly 0700, so other
    // users cannot look into the staged files.
    EXPECT_EQ(fs::status(fs::path(folder_.path("cache")) / "burn").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(HtmlDeliveryTest, FtpTargetFailsAsACancelledDialog) {
    auto out = exporter();
    // The name carries no host or login, and the test configures none.
    EXPECT_EQ(out->export_Target(u"site.FTP", nullptr), E_FAIL);
}

// Adds an FTP server over the "site" folder. upload() writes the project to "local" and sends it,
// the server logs what arrives, and stored() turns that log into names that compare with
// files_Below. The server is a member of the derived class, so it is destroyed before the base's
// temporary folder.
class UploadTest : public HtmlDeliveryTest {
protected:
    void SetUp() override {
        TAV_NEED_JUDGE(CFtpTestServer::is_Available(), CFtpTestServer::kJudge);
        HtmlDeliveryTest::SetUp();
        fs::create_directories(folder_.path("site"));
        // Two accounts share a password and differ only in the last flag: "writer" may store
        // files, "viewer" may not.
        server_ = std::make_unique<CFtpTestServer>(
            folder_.path("site"), folder_.path("events.log"), 0,
            std::vector<CFtpTestServer::User>{{"writer", kPassword, true}, {"viewer", kPassword, false}});
        // A fatal failure in SetUp keeps the test body from running, so no test builds a host with
        // port 0.
        ASSERT_NE(server_->get_Port(), 0);
    }
    // Writes the project and uploads it; the writer's result. The events start afresh.
    bool upload(const char16_t* login = u"writer", const char16_t* password = kPassword16) {
        // Clearing first makes stored() speak of the latest upload only.
        server_->clear_Events();
        // Lives until the return expression has been evaluated, so the whole write and upload run
        // in bin.
        InBinFolder bin;
        const std::u16string host = text::from_Utf8("127.0.0.1:" + std::to_string(server_->get_Port()));
        return write_Project(local(), [&](core::CHtmlOptions& options) {
            options.set_FtpUpload(true);
            options.ftp_Site().set_Settings(host.c_str(), login, password, u"");
        });
    }
    std::vector<std::string> stored() const {
        std::vector<std::string> names;
        const std::string root = fs::path(folder_.path("site")).string() + "/";
        // Cuts "stored " (7 characters) and the site's root from each event. With the root
        // "/t/site/" (8), "stored /t/site/index.html" is cut at 15 and gives "index.html". Repeats
        // are kept, so a file sent twice would show twice.
        for (const std::string& event : server_->events_With("stored "))
            names.push_back(event.substr(7 + root.size()));
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path local() const { return fs::path(folder_.path()) / "local"; }
    fs::path site() const { return fs::path(folder_.path()) / "site"; }

    // Both spellings must stay the same text: the server checks the narrow one, the client sends
    // the wide one.
    static constexpr const char* kPassword = "Geheim-7x!";
    static constexpr const char16_t* kPassword16 = u"Geheim-7x!";
    std::unique_ptr<CFtpTestServer> server_;
};

TEST_F(UploadTest, SendsWhatChanged) {
    ASSERT_TRUE(upload());
    std::vector<std::string> all = files_Below(local());
    EXPECT_EQ(stored(), all);  // every page and zzz.zip
    EXPECT_EQ(files_Below(site()), all);
    EXPECT_EQ(read_File(site() / "index.html"), read_File(local() / "index.html"));

    // Written again: every footer has a new time, nothing else changed.
    ASSERT_TRUE(upload());
    // The manifest zzz.zip is sent even when no page is.
    EXPECT_EQ(stored(), std::vector<std::string>{"zzz.zip"});

    // One page changed before its footer, one only in its footer: the first goes, the second not.
    InBinFolder bin;
    const std::string page = "index/main.html";
    std::string text = read_File(local() / page);
    // Without a body tag the text goes to the start, because inserting at npos would throw. Either
    // place lies before the footer.
    text.insert(text.find("<body") == std::string::npos ? 0 : text.find("<body"), "<!-- changed -->");
    std::ofstream(local() / page, std::ios::binary) << text;
    // Takes the first page below persons/ in sorted order; rfind with position 0 tests only the
    // beginning of the name.
    std::string person;
    for (const std::string& name : files_Below(local()))
        if (person.empty() && name.rfind("persons/", 0) == 0 && name.size() > 5 &&
            name.substr(name.size() - 5) == ".html")
            person = name;
    const std::string footer = read_File(local() / person);
    // Without this marker the text appended below would count as a change of the page itself.
    ASSERT_NE(footer.find("<!-- footer -->"), std::string::npos) << person;
    // The temporary stream closes at the end of the statement, so the page is on disk before the
    // upload reads it.
    std::ofstream(local() / person, std::ios::binary) << footer << "<p>later footer</p>";
    // The fixture's upload() would write the project again and undo both edits, so core::upload is
    // called directly and the events are cleared by hand.
    server_->clear_Events();
    std::vector<std::u16string> names;
    // The manifest is not passed as a page, yet it is expected among the stored files: the upload
    // adds it itself.
    for (const std::string& name : files_Below(local()))
        if (name != "zzz.zip") names.push_back(text::from_Utf8(name));
    auto options = com::make_object<core::CHtmlOptions>(false);
    const std::u16string host = text::from_Utf8("127.0.0.1:" + std::to_string(server_->get_Port()));
    options->ftp_Site().set_Settings(host.c_str(), u"writer", kPassword16, u"");
    EXPECT_EQ(core::upload(*options, text::from_Utf8(local().string() + "/"), names, nullptr), S_OK);
    EXPECT_EQ(stored(), (std::vector<std::string>{page, "zzz.zip"}));
}

// The refusals in a suite of their own, so that they run beside the long upload above.
class UploadRefusalTest : public UploadTest {};

TEST_F(UploadRefusalTest, HostileManifestOnTheSite) {
    // Made and set as TMPDIR before the upload, so that anything the upload leaves among its
    // temporary files is seen below.
    TempFolder temp{"tav-upload-tmp"};
    tavtest::ScopedEnv tmpdir{"TMPDIR", temp.path()};
    // Plants a manifest with an entry that points out of its folder and a zzz.txt that names
    // index.html and then swells to over 65 MiB of spaces, though it packs very small. The doubled
    // backslashes reach Python as single ones, which turns them into line ends and a tab.
    ASSERT_EQ(
        tavtest::run_System(
            ("/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('" + (site() / "zzz.zip").string() +
             "', 'w', zipfile.ZIP_DEFLATED); z.writestr('../x', 'x'); "
             "z.writestr('zzz.txt', '1\\r\\nindex.html\\t1\\r\\n' + ' ' * (65 << 20)); z.close()\"")
                .c_str()),
        0);
    ASSERT_TRUE(upload());
    EXPECT_EQ(stored(), files_Below(local()));  // counted as no manifest
    EXPECT_EQ(files_Below(temp.path()), std::vector<std::string>{});
    // Relative to the site folder, "../x" would land here, beside it.
    EXPECT_FALSE(fs::exists(site().parent_path() / "x"));
}

TEST_F(UploadRefusalTest, RefusedLoginsAndFilesFail) {
    // Capturing starts before the first login, so the output of both uploads is searched.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(upload(u"writer", u"wrong"));
    EXPECT_FALSE(upload(u"viewer", kPassword16));  // may log in, may store nothing
    const std::string logged =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // Speaks of the viewer's run, since each upload clears the events first.
    EXPECT_EQ(stored(), std::vector<std::string>{});
    EXPECT_EQ(logged.find(kPassword), std::string::npos);
    // This is the first login's password; a message that merely used the word would fail here too.
    EXPECT_EQ(logged.find("wrong"), std::string::npos);
}

TEST_F(HtmlDeliveryTest, SitePasswordStaysOutOfSettingsTextAndRows) {
    const std::u16string password = u"s3cr3t-P\u00E4ss";
    {
        // An older version left the password in the settings: it moves to the secret store.
        ComPtr<IProperties> store = new_UserSettings();
        // Has to be stored before the site is created below, which takes host, login and password
        // from here.
        store->push_Section(u"FTP Settings");
        store->write_String(u"FTPServer", u"ftp.example.org");
        store->write_String(u"FTPLogin", u"anna");
        store->write_String(u"FTPPassword", password.c_str());
        store->pop_Section();
    }
    {
        ComPtr<IFtpSite> site;
        ASSERT_EQ(core::create_FtpSite(&site), S_OK);
        const char16_t *host = nullptr, *login = nullptr, *kept = nullptr, *folder = nullptr;
        site->get_Settings(&host, &login, &kept, &folder);
        EXPECT_EQ(std::u16string(host), u"ftp.example.org");
        EXPECT_EQ(std::u16string(kept), password);
        ComPtr<IStringable> text;
        ASSERT_EQ(site.As(&text), S_OK);
        const char16_t* shown = nullptr;
        text->get_String(&shown);
        // The text form shows login and host but leaves the password out.
        EXPECT_EQ(std::u16string(shown), u"ftp://anna@ftp.example.org");
        ComPtr<IObjectInfo> info;
        ASSERT_EQ(site.As(&info), S_OK);
        ComPtr<IUnknown> rows;
        ASSERT_EQ(info->get_Properties(&rows), S_OK);
    }
    // The secret is found by host and login together.
    EXPECT_EQ(secret::find_Password(u"ftp.example.org", u"anna"), password);
    ComPtr<IProperties> store = new_UserSettings();
    store->push_Section(u"FTP Settings");
    const char16_t* stored = nullptr;
    // The default tells an emptied entry from an absent one: the value must be there and be empty,
    // not "missing".
    ASSERT_TRUE(store->read_String(u"FTPPassword", &stored, u"missing"));
    EXPECT_EQ(std::u16string(stored), u"");
    store->pop_Section();
    // Nothing of the registry's files holds it.
    const char* registry = std::getenv("TAV_REGISTRY_DIR");
    // Must stop the test on null, because the iterator below is built from this pointer.
    ASSERT_NE(registry, nullptr);
    for (const auto& entry : fs::recursive_directory_iterator(registry)) {
        if (entry.is_regular_file()) {
            // Looks for the password's ASCII start only, as the bytes of its umlaut depend on the
            // encoding.
            EXPECT_EQ(read_File(entry.path()).find("s3cr3t"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(HtmlDeliveryTest, SiteDefaultsAndRemotePaths) {
    auto site = com::make_object<core::CFtpSite>(false);
    const char16_t* shown = nullptr;
    site->get_String(&shown);
    // With nothing configured the login is empty but its "@" stays, and the host is localhost.
    EXPECT_EQ(std::u16string(shown), u"ftp://@localhost");
    // Slashes are not merged when the path is joined, and a null name gives an empty path rather
    // than the folder.
    EXPECT_EQ(site->remote_Path(u"/"), u"//");
    EXPECT_EQ(site->remote_Path(nullptr), u"");
    // A null login and password are accepted. The folder "www" then goes before the name with one
    // slash between them.
    site->set_Settings(u"h", nullptr, nullptr, u"www");
    EXPECT_EQ(site->remote_Path(u"zzz.zip"), u"www/zzz.zip");
    EXPECT_FALSE(site->Configure(nullptr, nullptr, 0));
}

}  // namespace
