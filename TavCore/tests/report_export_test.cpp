// The RTF and text exports: golden documents, the failures that must leave an older file alone, and real
// family files judged by LibreOffice, unrtf and pdfinfo.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "TavCore/export/Exporters.h"
#include "TavCore/export/TextExport.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/reports/CExportText.h"
#include "TavCore/reports/tests/report_fixtures.h"
#include "TavCore/rtf/CExportRTF.h"
#include "TavCore/search/index/IndexObjects.h"
#include "TavCore/tests/search_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IDocumentFile2.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IIndexes.h"
#include "model/IObjectCollection.h"
#include "platform/com/EnumCursor.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/GoldenText.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;
using com::ComPtr;
using reporttest::CFakeSet;
using reporttest::info;

const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Times New Roman;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\ftnbj\n";
const std::string kReset = "\\f0 \\fs20 \\cf0 \\b0 \\i0 \\ul0 \\strike0 \\ql ";

using tavtest::has_Tool;
using tavtest::run_Shell;

// LibreOffice converts the file into the folder; the converted file's bytes.
std::string soffice_Convert(const fs::path& file, const std::string& format, const fs::path& folder) {
    const fs::path profile = folder / "profile";
    run_Shell("soffice -env:UserInstallation=file://" + profile.string() + " --headless --convert-to '" +
              format + "'" + " --outdir '" + folder.string() + "' '" + file.string() + "' >/dev/null 2>&1");
    const std::string extension = format.substr(0, format.find(':'));
    return tavtest::TempFolder::read_File((folder / file.stem()).string() + "." + extension);
}

ComPtr<IExport> exporter_For(const char16_t* extension, std::vector<ComPtr<IUnknown>> persons) {
    ComPtr<IExport> exporter;
    auto set = com::make_object<CFakeSet>(std::move(persons));
    const HRESULT hr = std::u16string(extension) == u"rtf"
                           ? core::create_RtfExporter(set.Get(), nullptr, &exporter)
                           : create_TextExporter(set.Get(), nullptr, &exporter);
    EXPECT_EQ(hr, S_OK);
    return exporter;
}

TEST(RtfExport, EmptyPersonSetIsAValidDocument) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("empty.rtf");
    // A scratch file left by an earlier run leaves nothing of itself behind.
    folder.write("empty.rtf.tmp", std::string(5000, 'x'));
    auto exporter = exporter_For(u"rtf", {});
    ASSERT_EQ(exporter->Export(path.c_str(), 0, nullptr), S_OK);
    EXPECT_EQ(folder.read("empty.rtf"), kHead + kReset + "}");
    EXPECT_FALSE(fs::exists(folder.path("empty.rtf.tmp")));
}

TEST(RtfExport, NameWithSpecialsReadsBackIntact) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("names.rtf");
    auto exporter = exporter_For(u"rtf", {ComPtr<IUnknown>(info(u"Person", u"Jan {Ko}\\wal \u0141ukasz"))});
    ASSERT_EQ(exporter->Export(path.c_str(), 0, nullptr), S_OK);
    EXPECT_EQ(folder.read("names.rtf"),
              kHead + kReset + "{\\i1 Person}: Jan \\{Ko\\}\\\\wal {\\u321?}ukasz\\par\n}");
    // Exporting again with the same exporter leaves only the second document.
    ASSERT_EQ(exporter->Export(path.c_str(), 0, nullptr), S_OK);
    EXPECT_EQ(folder.read("names.rtf"),
              kHead + kReset + "{\\i1 Person}: Jan \\{Ko\\}\\\\wal {\\u321?}ukasz\\par\n}");
    TAV_NEED_TOOLS("soffice");
    EXPECT_NE(soffice_Convert(folder.path("names.rtf"), "txt:Text (encoded):UTF8", folder.path("conv"))
                  .find("Person: Jan {Ko}\\wal \xC5\x81ukasz"),
              std::string::npos);
}

TEST(TextExport, PlainUtf8WhateverTheExtension) {
    tavtest::TempFolder folder;
    for (const char* name : {"out.txt", "out.doc"}) {
        auto exporter = exporter_For(
            u"txt", {ComPtr<IUnknown>(info(u"Person", u"\u0141ukasz {x}", {info(u"Birth", u"1900")}))});
        ASSERT_EQ(exporter->Export(folder.wide(name).c_str(), 0, nullptr), S_OK);
        EXPECT_EQ(folder.read(name), "\xEF\xBB\xBFPerson: \xC5\x81ukasz {x}\r\n Birth: 1900\r\n") << name;
    }
    // The sink's breaks: a non-breaking space is a blank, a tab a tab, other kinds nothing; styles vanish.
    auto stream = com::make_object<reporttest::CByteStream>();
    {
        ComPtr<IReportSink> sink;
        ASSERT_EQ(core::create_TextReportSink(&sink, stream.Get()), S_OK);
        sink->begin_Style(core::kStyleBold | core::kStyleHeading1);
        sink->put_Text(u"a");
        sink->put_Break(2);
        sink->put_Break(1);
        sink->put_Break(7);
        sink->end_Style();
        sink->put_Break(0);
    }
    EXPECT_EQ(stream->bytes, "a \t\r\n");
    ComPtr<IReportSink> none;
    EXPECT_EQ(core::create_TextReportSink(&none, nullptr), E_INVALIDARG);
    EXPECT_EQ(core::create_RtfReportSink(&none, nullptr), E_INVALIDARG);
}

// Bytes appended to a sink's own buffer are written and captured as handed-over bytes are; after a failed
// write they are dropped and the failure is answered.
TEST(ReportSinks, EncodedAppendsAreWrittenCapturedAndDroppedAfterAFailure) {
    auto stream = com::make_object<reporttest::CByteStream>();
    auto sink = com::make_object<core::CTextReportSink>(stream.Get());
    std::string captured;
    sink->capture_Into(&captured);
    std::string& buffer = sink->encoded_Buffer();
    const std::size_t from = buffer.size();
    buffer += "- a\r\n";
    EXPECT_EQ(sink->end_Encoded(from), S_OK);
    sink->capture_Into(nullptr);
    EXPECT_EQ(captured, "- a\r\n");
    EXPECT_EQ(sink->flush(), S_OK);
    EXPECT_EQ(stream->bytes, "- a\r\n");

    auto full = com::make_object<reporttest::CByteStream>(4);
    auto failing = com::make_object<core::CTextReportSink>(full.Get());
    EXPECT_EQ(failing->put_Encoded("12345"), S_OK);
    EXPECT_EQ(failing->flush(), STG_E_MEDIUMFULL);
    std::string& left = failing->encoded_Buffer();
    const std::size_t at = left.size();
    left += "more";
    EXPECT_EQ(failing->end_Encoded(at), STG_E_MEDIUMFULL);
    EXPECT_EQ(failing->encoded_Buffer().size(), at);
    EXPECT_EQ(full->bytes, "");
}

TEST(RtfExport, SinkMapsStylesAndBreaks) {
    auto stream = com::make_object<reporttest::CByteStream>();
    {
        ComPtr<IReportSink> sink;
        ASSERT_EQ(core::create_RtfReportSink(&sink, stream.Get()), S_OK);
        sink->begin_Style(core::kStyleHeading1);
        sink->put_Text(u"Index");
        sink->end_Style();
        sink->put_Break(0);
        sink->begin_Style(core::kStyleHeading2 | core::kStyleUnderline);
        sink->end_Style();
        sink->put_Break(1);
        sink->put_Break(2);
        sink->put_Break(9);
    }
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Times New Roman;}{\\f1\\fnil "
        "Arial;}}{\\colortbl\\red0\\green0"
        "\\blue0;}\\ftnbj\n" +
        kReset + "{\\page\n\\b1 \\f1 \\fs28 Index}\\par\n{\\b1 \\f1 \\fs24 \\ul1 }\\tab \\~}";
    EXPECT_EQ(stream->bytes, expected);
}

// Fails after a number of calls: stands for a cancel from the user.
class CCancelNow final : public com::ComObject<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    HRESULT is_Canceled() override { return 1; }
};

// A folder that cannot be written, a full file system and a cancel each fail the export and leave the older
// file byte for byte.
TEST(ReportExportFailures, OlderFileSurvives) {
    const std::string older = "older file\n";
    for (const char16_t* extension : {u"rtf", u"txt"}) {
        const std::string name = "out." + text::to_Utf8(extension);
        {
            tavtest::TempFolder folder;
            folder.write(name, older);
            auto cancel = com::make_object<CCancelNow>();
            auto exporter = exporter_For(extension, {ComPtr<IUnknown>(info(u"Person", u"Anna"))});
            EXPECT_EQ(exporter->Export(folder.wide(name).c_str(), reinterpret_cast<LONG_PTR>(cancel.Get()),
                                       nullptr),
                      E_ABORT);
            EXPECT_EQ(folder.read(name), older);
            EXPECT_FALSE(fs::exists(folder.path(name + ".tmp")));
        }
        {
            tavtest::TempFolder folder;
            auto exporter = exporter_For(extension, {});
            EXPECT_TRUE(FAILED(exporter->Export(folder.wide("missing/" + name).c_str(), 0, nullptr)));
            EXPECT_FALSE(fs::exists(folder.path("missing")));
        }
        if (geteuid() != 0) {
            tavtest::TempFolder folder;
            folder.write(name, older);
            fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
            auto exporter = exporter_For(extension, {});
            EXPECT_TRUE(FAILED(exporter->Export(folder.wide(name).c_str(), 0, nullptr)));
            fs::permissions(folder.path(), fs::perms::owner_all);
            EXPECT_EQ(folder.read(name), older);
        }
    }
}

// The main program hands its service object as the context: an object that is no progress is not used as one.
TEST(ReportExport, AContextThatIsNoProgressIsLeftAlone) {
    for (const char16_t* extension : {u"rtf", u"txt"}) {
        tavtest::TempFolder folder;
        const std::string name = "out." + text::to_Utf8(extension);
        auto service = com::make_object<CFakeSet>(std::vector<ComPtr<IUnknown>>{});
        auto exporter = exporter_For(extension, {ComPtr<IUnknown>(info(u"Person", u"Anna"))});
        EXPECT_EQ(
            exporter->Export(folder.wide(name).c_str(), reinterpret_cast<LONG_PTR>(service.Get()), nullptr),
            S_OK);
        EXPECT_NE(folder.read(name).find("Anna"), std::string::npos);
    }
}

// A small tmpfs, full and then read-only: only where this process may mount one (root in CI, where a folder
// without write permission does not stop the writes).
TEST(ReportExportFailures, FullAndReadOnlyFileSystem) {
    tavtest::TempFolder folder;
    const std::string mountPoint = folder.path("small");
    fs::create_directory(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs";
    struct Unmount {
        std::string path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{mountPoint};
    const std::string older = "older file\n";
    std::vector<ComPtr<IUnknown>> persons;
    for (int i = 0; i < 4000; ++i)
        persons.push_back(
            ComPtr<IUnknown>(info(u"Person", text::widen("Person number " + std::to_string(i)).c_str())));
    for (const bool readOnly : {false, true}) {
        if (readOnly) {
            ASSERT_EQ(mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
        }
        for (const char* name : {"out.rtf", "out.txt"}) {
            const std::string file = mountPoint + "/" + name;
            if (!readOnly) std::ofstream(file) << older;
            auto exporter = exporter_For(name[4] == 'r' ? u"rtf" : u"txt",
                                         readOnly ? std::vector<ComPtr<IUnknown>>{} : persons);
            EXPECT_TRUE(FAILED(exporter->Export(text::widen(file).c_str(), 0, nullptr))) << name << readOnly;
            EXPECT_EQ(tavtest::TempFolder::read_File(file), older) << name << readOnly;
            EXPECT_FALSE(fs::exists(file + ".tmp")) << name << readOnly;
        }
    }
}

// Every person's text of the tree.
std::vector<std::string> person_Names(IFamilyTree* tree) {
    std::vector<std::string> names;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&persons))) || FAILED(persons->get_Persons(&collection)))
        return names;
    for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IStringable> text;
        const char16_t* name = nullptr;
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&text))) &&
            SUCCEEDED(text->get_String(&name)) && name && *name)
            names.push_back(text::to_Utf8(name));
    }
    return names;
}

int count_Of(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The lines of a text without its byte order mark and their indent, for finding whole lines in a large report
// at once.
std::unordered_set<std::string_view> lines_Of(std::string_view text) {
    std::unordered_set<std::string_view> lines;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.insert(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

struct SampleFile {
    const char* file;
    // LibreOffice's PDF of the report, paged, to count its pages: it takes far too long for royal92.ged.
    bool pdf;
    // Judged in the release build only, and without LibreOffice: the sanitizer build writes the same bytes
    // (see ReportOutputUnchanged), and LibreOffice takes minutes on a report of thousands of persons, past
    // its time limit on a busy machine of two cores; unrtf reads it whole, and LibreOffice judges
    // kennedy.ged.
    bool large;

    friend void PrintTo(const SampleFile& sample, std::ostream* out) { *out << sample.file; }
};

class RealFileExport : public ::testing::TestWithParam<SampleFile> {
protected:
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    searchtest::Tree tree_;
};

TEST_P(RealFileExport, JudgedByOutsideTools) {
    TAV_NEED_TOOLS("soffice", "unrtf", "pdfinfo");
    if (GetParam().large && tavtest::kSanitized) GTEST_SKIP() << "judged in the release build";
    searchtest::read_Sample(*tree_, GetParam().file);
    for (const char* name : {"family.rtf", "family.txt", "family.doc"}) {
        ComPtr<IUnknown> made;
        ASSERT_EQ(tree_->create_Exporter(folder_.wide(name).c_str(), &made), S_OK) << name;
        ComPtr<IExport> exporter;
        ASSERT_EQ(made.As(&exporter), S_OK);
        ASSERT_EQ(exporter->Export(folder_.wide(name).c_str(), 0, nullptr), S_OK) << name;
    }
    const std::string rtf = folder_.read("family.rtf");
    const std::string text = folder_.read("family.txt");
    EXPECT_EQ(text, folder_.read("family.doc"));
    // Every person has a name line in both.
    const std::vector<std::string> names = person_Names(tree_.face.Get());
    ASSERT_FALSE(names.empty());
    const auto text_Lines = lines_Of(text);
    for (const std::string& name : names)
        EXPECT_TRUE(text_Lines.contains("Person: " + name)) << name;
    if (!GetParam().large) {
        const std::string converted =
            soffice_Convert(folder_.path("family.rtf"), "txt:Text (encoded):UTF8", folder_.path("txt"));
        const auto office_Lines = lines_Of(converted);
        for (const std::string& name : names)
            EXPECT_TRUE(office_Lines.contains("Person: " + name)) << name;
        // The converted RTF and the text export hold the same lines.
        std::string plain = text.substr(3);
        std::erase(plain, '\r');
        std::string office = converted.rfind("\xEF\xBB\xBF", 0) == 0 ? converted.substr(3) : converted;
        std::erase(office, '\f');
        std::erase(office, '\r');
        EXPECT_NEAR(count_Of(office, "\n"), count_Of(plain, "\n"), 1);
    }

    const int headings = count_Of(rtf, "\\page\n");
    EXPECT_GT(headings, 0);
    if (GetParam().pdf) {
        soffice_Convert(folder_.path("family.rtf"), "pdf", folder_.path("pdf"));
        const std::string info = run_Shell("pdfinfo '" + folder_.path("pdf/family.pdf") + "'");
        const std::size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        EXPECT_GE(std::atoi(info.c_str() + at + 6), headings + 1);
    }

    const std::string html = run_Shell("unrtf --html '" + folder_.path("family.rtf") + "' 2>&1");
    EXPECT_NE(html.find("<html>"), std::string::npos);
    for (const std::string& name : names) {
        if (name.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ") !=
            std::string::npos)
            continue;
        EXPECT_NE(html.find(name), std::string::npos) << name;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, RealFileExport, ::testing::Values(SampleFile{"kennedy.ged", true, false}));
// A suite of its own, so that it runs beside the others.
INSTANTIATE_TEST_SUITE_P(LargeSamples, RealFileExport,
                         ::testing::Values(SampleFile{"royal92.ged", false, true}));

// Sample files opened as the application opens them and exported through the tree's exporters, byte for byte
// as the report has always written them: work on its speed must not change the output.
struct GoldenReport {
    const char* file;
    const char* name;
    // The golden text in golden/ beside this test.
    const char* golden;
};

class ReportOutputUnchanged : public ::testing::TestWithParam<GoldenReport> {
protected:
    // The ages of the living are counted to the day the bytes were recorded.
    const tavtest::FixedClock clock_{2026, 12, 16};
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
};

TEST_P(ReportOutputUnchanged, SameBytesAsBefore) {
    const GoldenReport& golden = GetParam();
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ASSERT_EQ(tree.As(&document), S_OK);
    const std::string file = std::string(TAV_TESTDATA "/gedcom/") + golden.file;
    ASSERT_EQ(document->FileOpen(text::from_Utf8(file).c_str(), nullptr), S_OK);
    const std::u16string path = folder_.wide(golden.name);
    ComPtr<IUnknown> made;
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::CFamilyTree::from_Unknown(tree.Get())->create_Exporter(path.c_str(), &made), S_OK);
    ASSERT_EQ(made.As(&exporter), S_OK);
    ASSERT_EQ(exporter->Export(path.c_str(), 0, nullptr), S_OK);
    EXPECT_TRUE(tavtest::matches_Golden_Text(folder_.read(golden.name),
                                             std::string(TAV_SOURCE_DIR "/golden/") + golden.golden));
}

INSTANTIATE_TEST_SUITE_P(Samples, ReportOutputUnchanged,
                         ::testing::Values(GoldenReport{"kennedy.ged", "family.rtf", "kennedy_report.rtf"},
                                           GoldenReport{"kennedy.ged", "family.txt", "kennedy_report.txt"},
                                           GoldenReport{"royal92.ged", "family.rtf", "royal92_report.rtf"},
                                           GoldenReport{"royal92.ged", "family.txt", "royal92_report.txt"}));

// Passes every call on to another sink but takes no encoded lines, so the report writes its indices through
// the index objects one call at a time.
class CPlainSink final : public com::ComObject<IReportSink> {
public:
    explicit CPlainSink(IReportSink* inner) : inner_(inner) {}
    HRESULT put_Break(LONG kind) override { return inner_->put_Break(kind); }
    HRESULT put_Text(const char16_t* text) override { return inner_->put_Text(text); }
    HRESULT begin_Style(LONG flags) override { return inner_->begin_Style(flags); }
    HRESULT end_Style() override { return inner_->end_Style(); }
    HRESULT begin_Heading1() override { return inner_->begin_Heading1(); }
    HRESULT begin_Heading2() override { return inner_->begin_Heading2(); }
    HRESULT begin_Heading3() override { return inner_->begin_Heading3(); }

private:
    ComPtr<IReportSink> inner_;
};

// The indices written straight from the index with encoded person lines give the bytes the index objects
// give, and the persons part, whose families come once for each partner and are copied the second time,
// gives the bytes of writing each family anew. The report frees each index once it is written.
TEST(LinearReportIndices, EncodedLinesWriteWhatTheIndexObjectsWrite) {
    tavtest::TestRegistry registry;
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    ComPtr<IPersonManager> persons;
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ASSERT_EQ(tree.As(&document), S_OK);
    ASSERT_EQ(tree.As(&persons), S_OK);
    ASSERT_EQ(document->FileOpen(text::from_Utf8(TAV_TESTDATA "/gedcom/kennedy.ged").c_str(), nullptr), S_OK);
    auto* core = core::CFamilyTree::from_Unknown(tree.Get());
    for (const bool indices : {true, false}) {
        for (const bool rtf : {false, true}) {
            std::string written[2];
            for (const bool plain : {false, true}) {
                auto stream = com::make_object<reporttest::CByteStream>();
                auto report = com::make_object<core::CExportText>(persons.Get(), core);
                ComPtr<IReportSink> sink;
                ASSERT_EQ(rtf ? core::create_RtfReportSink(&sink, stream.Get())
                              : core::create_TextReportSink(&sink, stream.Get()),
                          S_OK);
                ComPtr<IReportSink> used = sink;
                if (plain) used = com::make_object<CPlainSink>(sink.Get());
                ASSERT_EQ(indices ? report->write_Indices(used.Get(), nullptr)
                                  : report->write_Persons(used.Get(), nullptr),
                          S_OK);
                used.Reset();
                sink.Reset();
                written[plain] = stream->bytes;
            }
            EXPECT_GT(written[0].size(), 10000u) << rtf << indices;
            EXPECT_EQ(written[0], written[1]) << rtf << indices;
        }
    }
    // An index written into encoded lines holds no entries afterwards; an entry object made before it was
    // written answers E_FAIL instead of reading freed entries.
    auto stream = com::make_object<reporttest::CByteStream>();
    ComPtr<IReportSink> sink;
    ASSERT_EQ(core::create_TextReportSink(&sink, stream.Get()), S_OK);
    auto report = com::make_object<core::CExportText>(persons.Get(), core);
    ComPtr<IIndexManager> manager;
    ASSERT_EQ(create_IndexManager(&manager), S_OK);
    ComPtr<IIndexList> list;
    ASSERT_EQ(manager->create_IndexList(&list, persons.Get()), S_OK);
    ComPtr<IIndexes> indexes;
    ASSERT_EQ(list->get_Indexes(&indexes), S_OK);
    // The first index with entries (the collections count from 1).
    ComPtr<IIndex> index;
    ComPtr<IIndexEntries> entries;
    LONG count = 0;
    for (LONG i = 1; count == 0 && SUCCEEDED(indexes->get_Item(i, &index)); ++i) {
        ASSERT_EQ(index->get_Entries(&entries), S_OK);
        entries->get_Count(&count);
    }
    ASSERT_GT(count, 0);
    ComPtr<IIndexEntry> entry;
    ASSERT_EQ(entries->get_Item(1, &entry), S_OK);
    ASSERT_EQ(report->write_Index(sink.Get(), index.Get(), nullptr), S_OK);
    const char16_t* key = nullptr;
    EXPECT_EQ(entry->get_Key(&key), E_FAIL);
    EXPECT_EQ(static_cast<core::CIndexObject*>(index.Get())->index().count(), 0);
}

}  // namespace
