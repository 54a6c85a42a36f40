// The document filters: the document types that choose between the RTF and plain-text filters, their copies
// in both directions, and a text converter library of the test's own driven through the converter entry
// points, alone and as the document import manager lists it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pixelon/formats/documents/DocumentType.h"
#include "Pixelon/formats/documents/TextConverterFilter.h"
#include "Pixelon/services/FilterManagers.h"
#include "platform/com/CompoundStorage.h"
#include "platform/com/connection.h"
#include "platform/registry/registry.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/TempFolder.h"
#include "streams/stringable.h"

namespace {

using namespace pixelon;

// gtest's TEST is a macro that needs a parenthesis right after it, so the bare word still means
// this constant.
constexpr const char16_t* TEST = u"Test text";
// The entry whose library does not exist: it is listed like the other but can convert nothing.
constexpr const char16_t* GONE = u"Gone";
// The class ID each filter found through the manager reports, the native RTF and text filters
// included.
constexpr GUID CONVERTER_FORMAT = com::make_guid("5ECA2286-869E-40B2-9C19-6F56D97ED35A");

// Gives an empty pointer when the object lacks the interface. The callers use the result at once,
// so they rely on the interface being there.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    object->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf()));
    return face;
}

ComPtr<IImageFilter> made(HRESULT (*create)(IImageFilter**)) {
    ComPtr<IImageFilter> filter;
    EXPECT_EQ(create(filter.GetAddressOf()), S_OK);
    return filter;
}

// Gives each test a registry of its own: a hive file in a temporary folder that lists two text
// converters, one backed by the fixture library and one whose path leads nowhere. Tests fetch a
// converter by its display name and pass documents through it with import_Into and export_From.
class DocumentFilters : public testing::Test {
protected:
    void SetUp() override {
        registry::set_StorageFolder(hive_.path());
        hive_.write("HKEY_LOCAL_MACHINE.reg",
                    "REGEDIT4\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Text Converters\\Import\\Test]\n"
                    "\"Path\"=\"" TEXT_CONVERTER_FIXTURE
                    "\"\n\"Name\"=\"Test text\"\n\"Extensions\"=\"tcv\"\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Text Converters\\Import\\Gone]\n"
                    "\"Path\"=\"/no/such/converter.so\"\n\"Name\"=\"Gone\"\n\"Extensions\"=\"gon\"\n\n");
        // Comes after the hive is written, so that the lookups below see this test's entries and
        // not those cached from an earlier one.
        registry::drop_Cache();
        registry_ = std::make_unique<COutsideFilterRegistry>(TEXT_CONVERTERS_KEY);
        // The entry with the missing library counts too: listing does not depend on the library
        // being loadable.
        ASSERT_EQ(registry_->get_Count(), 2);
    }
    void TearDown() override {
        // The converter list goes before the storage folder it was read from is taken away.
        registry_.reset();
        registry::set_StorageFolder("");
    }

    ComPtr<IImageFilter> converter(const char16_t* name) {
        ComPtr<IImageFilter> filter;
        for (int i = 0; i < registry_->get_Count(); ++i)
            if (registry_->get_Filter(i).get_Name() == name) {
                EXPECT_EQ(create_TextConverterFilter(registry_->get_Filter(i), filter.GetAddressOf()), S_OK);
            }
        // A name that is not listed fails the test here and gives an empty pointer.
        EXPECT_TRUE(filter);
        return filter;
    }
    // Copies from the file into the stream; export_From goes the other way. Both name the
    // destination before the source, as the interfaces do.
    static HRESULT import_Into(IImageFilter* filter, IStream* target, const std::u16string& path) {
        return query<IDocumentImport>(filter)->import_Document(target, path.c_str());
    }
    static HRESULT export_From(IImageFilter* filter, const std::u16string& path, IStream* source) {
        return query<IDocumentExport>(filter)->export_Document(path.c_str(), source);
    }

    tavtest::TempFolder hive_;
    tavtest::TempFolder folder_;
    std::unique_ptr<COutsideFilterRegistry> registry_;
};

// Content that can be recognised beats the extension, so notes.rtf with plain words is text. The
// extension, in either case, decides for the empty files, and one without an extension counts as
// text. accepts answers S_OK for a file the filter takes, S_FALSE for one that belongs to another,
// and E_FAIL for one that is not there.
TEST_F(DocumentFilters, TypeByContentDecidesWhichFilterTakesAFile) {
    struct Case {
        const char* name;
        std::string content;
        int type;
        HRESULT rtf, text;
    };
    const Case cases[] = {
        {"letter.txt", "{\\rtf1 Hallo}", DOCUMENT_RTF, S_OK, S_FALSE},  // the content, not the name
        {"notes.rtf", "plain words", DOCUMENT_TEXT, S_FALSE, S_OK},
        {"empty.DOC", "", DOCUMENT_WORD, S_FALSE, S_FALSE},
        {"other.doc", "", DOCUMENT_WORD, S_FALSE, S_FALSE},
        {"empty.Rtf", "", DOCUMENT_RTF, S_OK, S_FALSE},
        {"empty.ini", "", DOCUMENT_TEXT, S_FALSE, S_OK},
        {"a", "", DOCUMENT_TEXT, S_FALSE, S_OK},
        {"tool.txt", "MZ\x90", DOCUMENT_PROGRAM, S_FALSE, S_FALSE},
        {"old.doc", std::string("\xDB\xA5\x2D\x00rest", 8), DOCUMENT_OLD_WORD, S_FALSE, S_FALSE},
        // Neither the Write nor the Word converter is installed: both read as text.
        {"write.wri", std::string("\x31\xBE\x00\x00", 4), DOCUMENT_TEXT, S_FALSE, S_OK},
        {"word.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", DOCUMENT_TEXT, S_FALSE, S_OK},
    };
    ComPtr<IImageFilter> rtf = made(create_RtfFilter);
    ComPtr<IImageFilter> text = made(create_PlainTextFilter);
    // Installed, yet it must refuse each file of the table: none starts with TCV or has the
    // extension tcv.
    ComPtr<IImageFilter> tcv = converter(TEST);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = folder_.write(c.name, c.content);
        EXPECT_EQ(document_Type(path.c_str()), c.type);
        EXPECT_EQ(rtf->accepts(path.c_str()), c.rtf);
        EXPECT_EQ(text->accepts(path.c_str()), c.text);
        EXPECT_EQ(tcv->accepts(path.c_str()), S_FALSE);
    }
    const std::u16string missing = folder_.wide("missing.txt");
    EXPECT_EQ(document_Type(missing.c_str()), DOCUMENT_MISSING);
    for (IImageFilter* filter : {rtf.Get(), text.Get(), tcv.Get()})
        EXPECT_EQ(filter->accepts(missing.c_str()), E_FAIL);
}

// A Word file is told by its summary information stream (read when the Word converter takes the file).
TEST(DocumentType, SummaryInformationIsFoundInCompoundFiles) {
    tavtest::TempFolder folder;
    for (const bool withSummary : {true, false}) {
        const std::u16string path = folder.wide(withSummary ? "with.doc" : "without.doc");
        {
            // Both pointers end with this block, which closes the file. It was created for
            // exclusive access, so it has to be closed before has_SummaryInformation opens it.
            ComPtr<IStorage> storage;
            ComPtr<IStream> stream;
            ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                       &storage),
                      S_OK);
            // The hex escape stops at the S, which is no hex digit, so the name begins with the
            // character 5 that marks the standard property streams.
            const char16_t* name = withSummary ? u"\x0005SummaryInformation" : u"WordDocument";
            ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                            &stream),
                      S_OK);
        }
        EXPECT_EQ(has_SummaryInformation(path.c_str()), withSummary);
    }
    // A file that is no compound file at all answers false as well.
    EXPECT_FALSE(has_SummaryInformation(folder.write("plain.doc", "text").c_str()));
}

TEST_F(DocumentFilters, NativeFiltersCopyAndRecodeBothWays) {
    const std::string rtf = "{\\rtf1 " + std::string(3000, 'r') + "}";
    // RTF passes through unchanged, so its two strings are equal. Plain text is OEM on disk and
    // ANSI in the stream, so each direction recodes it. The text literals are split before the
    // letter e, which would otherwise be read as another digit of the hex escape.
    struct Case {
        const char* label;
        HRESULT (*create)(IImageFilter**);
        std::string file;    // on disk
        std::string stream;  // in the stream
    };
    // OEM 850 0x84 and 0xE1 are ANSI 0xE4 and 0xDF.
    const Case cases[] = {
        {"rtf", create_RtfFilter, rtf, rtf},
        {"text", create_PlainTextFilter,
         "Gr\x84\xE1"
         "e\r\n" +
             std::string(2000, 't'),
         "Gr\xE4\xDF"
         "e\r\n" +
             std::string(2000, 't')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ComPtr<IImageFilter> filter = made(c.create);
        auto target = tavtest::memory_Stream();
        // The RTF case is written under a .txt name too, so the filter has to go by the content.
        EXPECT_EQ(import_Into(filter.Get(), target.Get(), folder_.write("in.txt", c.file)), S_OK);
        EXPECT_EQ(target->text(), c.stream);

        auto source = tavtest::memory_Stream(c.stream);
        // Makes the source hand out short pieces: the 2007 bytes of the text case come as 700, 700
        // and 607. A short read must not be taken for the end.
        source->readPiece = 700;
        EXPECT_EQ(export_From(filter.Get(), folder_.wide("out.txt"), source.Get()), S_OK);
        EXPECT_EQ(folder_.read("out.txt"), c.file);

        // A failing write or read ends the copy with its own failure.
        auto full = tavtest::memory_Stream();
        // The failure points 100 and 1500 lie inside both contents, of 3008 and 2007 bytes, so
        // each copy breaks off midway.
        full->failWriteAt = 100;
        EXPECT_EQ(import_Into(filter.Get(), full.Get(), folder_.wide("in.txt")), STG_E_WRITEFAULT);
        auto broken = tavtest::memory_Stream(c.stream);
        broken->failReadAt = 1500;
        EXPECT_EQ(export_From(filter.Get(), folder_.wide("out.txt"), broken.Get()), STG_E_READFAULT);

        auto unused = tavtest::memory_Stream();
        EXPECT_EQ(import_Into(filter.Get(), unused.Get(), folder_.wide("missing.txt")), E_FAIL);
        EXPECT_EQ(export_From(filter.Get(), folder_.wide("no/such/folder.txt"), unused.Get()), E_FAIL);
        EXPECT_EQ(import_Into(filter.Get(), nullptr, folder_.wide("in.txt")), E_INVALIDARG);
    }
    // The plain-text filter takes no document of another type.
    auto target = tavtest::memory_Stream();
    EXPECT_EQ(import_Into(made(create_PlainTextFilter).Get(), target.Get(), folder_.write("r.txt", rtf)),
              E_FAIL);
    // The type is checked before the copy starts, so the refused target stays empty.
    EXPECT_TRUE(target->data_.empty());
}

TEST_F(DocumentFilters, ConverterImportGivesTheRtfItWrites) {
    // With the three bytes of TCV the file has 10003 bytes, enough for several progress steps.
    const std::string body = std::string(5000, 'a') + std::string(5000, 'b');
    ComPtr<IImageFilter> tcv = converter(TEST);
    const std::u16string document = folder_.write("letter.tcv", "TCV" + body);
    EXPECT_EQ(tcv->accepts(document.c_str()), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(query<IConnectionPointContainer>(tcv.Get())->FindConnectionPoint(IID_IProgressSrc,
                                                                               point.GetAddressOf()),
              S_OK);
    auto listener = com::make_object<tavtest::CFakeProgress>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(listener.Get(), &cookie), S_OK);
    auto target = tavtest::memory_Stream();
    ASSERT_EQ(import_Into(tcv.Get(), target.Get(), document), S_OK);
    // The converter drops the leading TCV and wraps the rest in an RTF group.
    EXPECT_EQ(target->text(), "{\\rtf1 " + body + "}");
    // The file, then the converter's percentages of its three blocks in one range, each once, then the end.
    ASSERT_EQ(listener->calls.size(), 8u);
    // The range's number is not fixed, so it is taken from the second call: "range 7 0 100
    // Textdatei" would give "range 7", and from that "7".
    const std::string range = listener->calls[1].substr(0, listener->calls[1].find(" 0 100"));
    const std::string id = range.substr(std::string("range ").size());
    // The percentages are rounded down and fit steps of 4096 bytes: 4096 of 10003 is 40, 8192 is
    // 81.
    EXPECT_EQ(listener->calls,
              (std::vector<std::string>{"action " + text::to_Utf8(document), range + " 0 100 Textdatei",
                                        "pos " + id + " 0", "pos " + id + " 40", "pos " + id + " 81",
                                        "pos " + id + " 100", "end range " + id, "end"}));
    // Ends the listening, so the imports below report nothing to this listener.
    point->Unadvise(cookie);

    struct Failure {
        const char* label;
        std::string content;
        // SIZE_MAX is never reached, so that stream does not fail; 2000 lies well within the
        // output of some 10000 bytes.
        size_t failWriteAt;
        HRESULT expected;
    };
    // A file without the leading TCV is refused before conversion, with E_INVALIDARG. TCVFAIL is
    // accepted and then fails inside the converter, with E_FAIL. A full target hands back the
    // stream's own code, not a general one.
    const Failure failures[] = {
        {"refused format", "plain text", SIZE_MAX, E_INVALIDARG},
        {"conversion fails", "TCVFAIL" + body, SIZE_MAX, E_FAIL},
        {"target full", "TCV" + body, 2000, STG_E_WRITEFAULT},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.label);
        auto stream = tavtest::memory_Stream();
        stream->failWriteAt = f.failWriteAt;
        EXPECT_EQ(import_Into(tcv.Get(), stream.Get(), folder_.write("f.tcv", f.content)), f.expected);
    }
    // The next conversion runs after every failure.
    auto again = tavtest::memory_Stream();
    // An error must leave no state behind in the filter: the same object converts the first
    // document again, with the same result.
    EXPECT_EQ(import_Into(tcv.Get(), again.Get(), document), S_OK);
    EXPECT_EQ(again->text(), target->text());

    ComPtr<IImageFilter> gone = converter(GONE);
    // A library that cannot be loaded is no error when asking; the filter just does not take the
    // file. Importing regardless gives E_INVALIDARG, the same as for a refused format.
    EXPECT_EQ(gone->accepts(document.c_str()), S_FALSE);
    EXPECT_EQ(import_Into(gone.Get(), again.Get(), document), E_INVALIDARG);
}

TEST_F(DocumentFilters, ConverterExportWritesWhatItIsGiven) {
    const std::string rtf = "{\\rtf1 " + std::string(9000, 'x') + "}";
    ComPtr<IImageFilter> tcv = converter(TEST);
    auto source = tavtest::memory_Stream(rtf);
    ASSERT_EQ(export_From(tcv.Get(), folder_.wide("out.tcv"), source.Get()), S_OK);
    // Export puts TCV before the RTF and leaves its braces in place, so it is not the exact
    // reverse of the import.
    EXPECT_EQ(folder_.read("out.tcv"), "TCV" + rtf);

    auto notRtf = tavtest::memory_Stream("no rtf at all");
    EXPECT_EQ(export_From(tcv.Get(), folder_.wide("bad.tcv"), notRtf.Get()), E_FAIL);
    auto broken = tavtest::memory_Stream(rtf);
    // 5000 lies inside the 9008 bytes of RTF, so the read fails after the conversion has begun,
    // and the stream's code comes back.
    broken->failReadAt = 5000;
    EXPECT_EQ(export_From(tcv.Get(), folder_.wide("cut.tcv"), broken.Get()), STG_E_READFAULT);
    auto unused = tavtest::memory_Stream(rtf);
    // Export through the missing library answers E_FAIL, where import answers E_INVALIDARG.
    EXPECT_EQ(export_From(converter(GONE).Get(), folder_.wide("gone.tcv"), unused.Get()), E_FAIL);
}

// The manager reads the same hive that SetUp wrote, so its four filters are the two converters,
// RTF and plain text.
TEST_F(DocumentFilters, ManagerListsConvertersThenRtfThenText) {
    ComPtr<IImageFilterManager> manager;
    ASSERT_EQ(CreateImportFiltersW(manager.GetAddressOf(), 1), S_OK);
    ComPtr<IImageFilterList> list;
    ASSERT_EQ(manager->get_ImageFilters(list.GetAddressOf()), S_OK);
    int count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 4);
    const std::pair<const char16_t*, const char16_t*> byExtension[] = {
        {u"tcv", u"Test text"},     {u"gon", u"Gone"},          {u"RTF", u"Rich Text Format"},
        {u"txt", u"Normaler Text"}, {u"doc", u"Normaler Text"}, {u"ini", u"Normaler Text"},
    };
    for (const auto& [extension, name] : byExtension) {
        SCOPED_TRACE(text::to_Utf8(extension));
        ComPtr<IImageFilter> filter;
        // The search goes by extension alone and opens no file. So doc leads to the plain-text
        // filter here, although that filter's accepts refuses an empty .doc file.
        ASSERT_EQ(manager->find_FilterByExtension(filter.GetAddressOf(), extension), S_OK);
        const char16_t* text = nullptr;
        ASSERT_EQ(query<IStringable>(filter.Get())->get_String(&text), S_OK);
        EXPECT_EQ(std::u16string(text), name);
        CLSID format{};
        ASSERT_EQ(query<IPersist>(filter.Get())->GetClassID(&format), S_OK);
        EXPECT_EQ(format, CONVERTER_FORMAT);
    }
    ComPtr<IImageFilter> tcv;
    ASSERT_EQ(manager->find_FilterByExtension(tcv.GetAddressOf(), u"tcv"), S_OK);
    auto target = tavtest::memory_Stream();
    // A filter from the manager must really convert, not just be listed: TCVmanaged loses its
    // first three letters and comes out as RTF.
    EXPECT_EQ(import_Into(tcv.Get(), target.Get(), folder_.write("m.tcv", "TCVmanaged")), S_OK);
    EXPECT_EQ(target->text(), "{\\rtf1 managed}");
}

}  // namespace
