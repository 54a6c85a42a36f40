/*
 * Moves documents between files and streams in blocks of up to 1024 bytes. The base filter works
 * through a CConverterFile built from the entry's path: import reads from the converter and writes
 * to the stream, export goes the other way. The native filter has no converter; it copies the
 * bytes itself and changes the code page for plain text. Once its arguments have passed, each
 * import or export names its path as the progress action and leaves through end_Operation, so the
 * busy state ends on success and failure alike.
 */
#include "Pixelon/formats/documents/TextConverterFilter.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "Pixelon/codecs/CFile.h"
#include "Pixelon/formats/documents/ConverterFile.h"
#include "Pixelon/formats/documents/DocumentType.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace pixelon {

namespace {

constexpr GUID TEXT_CONVERTER_FORMAT = com::make_guid("5ECA2286-869E-40B2-9C19-6F56D97ED35A");
constexpr size_t COPY_SIZE = 1024;

// Existence is tested by opening for reading, so a file that is there but cannot be opened counts
// as missing too.
bool file_Exists(const char16_t* path) {
    return FilePtr(_wfopen(path, u"rb")) != nullptr;
}

// The bytes moved from one single-byte code page into another, one for one.
void recode(char* bytes, size_t length, UINT from, UINT to) {
    // The result is used only when it has the same length, because the callers go on to write
    // exactly the count they read. If either step fails, the bytes stay as they were.
    std::optional<std::u16string> wide = text::from_CodePage(std::string_view(bytes, length), from);
    if (!wide) return;
    std::optional<std::string> out = text::to_CodePage(*wide, to);
    if (out && out->size() == length) std::copy(out->begin(), out->end(), bytes);
}

// The file's bytes written into the stream until the file ends or a write fails.
HRESULT copy_FileToStream(FILE* file, IStream* target, std::optional<UINT> fromOem) {
    char buffer[COPY_SIZE];
    HRESULT hr = S_OK;
    // A file of 2500 bytes moves as blocks of 1024, 1024 and 452; the next read gives 0 and ends
    // the loop.
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) {
        if (fromOem) recode(buffer, got, text::CP_OEMCP, *fromOem);
        hr = target->Write(buffer, static_cast<ULONG>(got), nullptr);
        if (FAILED(hr)) return hr;
    }
    // fread gives 0 both at the end of the file and on an error, so ferror has to tell the two
    // apart.
    return std::ferror(file) ? E_FAIL : hr;
}

// The stream's bytes written into the file until a read gives nothing or fails.
HRESULT copy_StreamToFile(IStream* source, FILE* file, std::optional<UINT> toOem) {
    char buffer[COPY_SIZE];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = source->Read(buffer, sizeof(buffer), &got);
        // S_FALSE can come with the last bytes of a short read, so it is let through here and ends
        // the loop only after those bytes are written.
        if (hr != S_OK && hr != S_FALSE) return hr;
        if (got == 0) break;
        if (toOem) recode(buffer, got, *toOem, text::CP_OEMCP);
        if (std::fwrite(buffer, 1, got, file) != got) return E_FAIL;
        if (hr != S_OK) break;
    }
    // The flush brings out a write error still waiting in the file's buffer while it can be
    // returned to the caller.
    return std::fflush(file) == 0 ? S_OK : E_FAIL;
}

// A progress range over one conversion: each new percentage is reported once, 100 at the end.
class ProgressRange {
public:
    explicit ProgressRange(IProgressSrc* progress) : progress_(progress), id_(std::rand()) {
        progress_->add_Range(id_, 0, 100, u"Textdatei");
    }
    // Runs on each way out of the enclosing block, so the range reaches 100 and is closed even
    // after a failed read or write.
    ~ProgressRange() {
        report(100);
        progress_->end_Range(id_);
        progress_->end();
    }
    ProgressRange(const ProgressRange&) = delete;
    ProgressRange& operator=(const ProgressRange&) = delete;
    void report(long percent) {
        // last_ starts at -1, so a first report of 0 still goes out; reports of 0, 0, 5, 5 arrive
        // as 0 and 5.
        if (percent != last_) progress_->set_Pos(id_, last_ = percent);
    }

private:
    IProgressSrc* progress_;
    LONG id_;
    long last_ = -1;
};

// A filter without a converter, named and with extensions of its own: the entry is held by a base built
// before the filter reads it.
struct OwnEntry {
    OwnEntry(const char16_t* name, const char16_t* extensions) : ownEntry_(u"", name) {
        ownEntry_.add_Extensions(extensions);
    }
    COutsideFilter ownEntry_;
};

// OwnEntry must stay first in the base list. Bases are built in that order, and the filter's
// constructors read the name and extensions from the entry; it is also destroyed after them.
class CNativeDocumentFilter : private OwnEntry, public CTextConverterFilter {
public:
    // oemText: the plain-text filter, which converts between the OEM and the ANSI code page.
    CNativeDocumentFilter(const char16_t* name, const char16_t* extensions, DocumentType type, bool oemText)
        : OwnEntry(name, extensions),
          CTextConverterFilter(&ownEntry_, nullptr, nullptr),
          type_(type),
          oemText_(oemText) {}

    // Goes by document_Type instead of a converter; a readable file of another kind is S_FALSE,
    // not an error.
    HRESULT accepts(const char16_t* path) override {
        if (!path) return E_INVALIDARG;
        const DocumentType type = document_Type(path);
        if (type == DOCUMENT_MISSING) return E_FAIL;
        return type == type_ ? S_OK : S_FALSE;
    }

    HRESULT import_Document(IStream* target, const char16_t* path) override {
        if (!target || !path) return E_INVALIDARG;
        get_Progress()->set_Action(path);
        // Only the plain-text filter checks the kind here, since recoding would garble any other
        // document. The RTF filter copies whatever file it is given.
        if (oemText_ && document_Type(path) != DOCUMENT_TEXT) return end_Operation(E_FAIL);
        FilePtr file(_wfopen(path, u"rb"));
        if (!file) return end_Operation(E_FAIL);
        return end_Operation(copy_FileToStream(file.get(), target, code_Page()));
    }

    HRESULT export_Document(const char16_t* path, IStream* source) override {
        if (!path || !source) return E_INVALIDARG;
        get_Progress()->set_Action(path);
        FilePtr file(_wfopen(path, u"wb"));
        if (!file) return end_Operation(E_FAIL);
        return end_Operation(copy_StreamToFile(source, file.get(), code_Page()));
    }

private:
    // The code page on the stream's side; the file's side is OEM. No value means that the bytes
    // are copied unchanged.
    std::optional<UINT> code_Page() const {
        return oemText_ ? std::optional<UINT>(text::CP_ACP) : std::nullopt;
    }

    DocumentType type_;
    bool oemText_;
};

}  // namespace

// The base class keeps the same entry privately, so a second pointer is held here for get_Entry.
CTextConverterFilter::CTextConverterFilter(COutsideFilter* entry, COutsideFilterRegistry* registry,
                                           IUnknown* owner)
    : ComExtension(entry, registry, owner), entry_(entry) {}

// The native filters do not override this, so they give the same class id as the filters over
// converters.
HRESULT CTextConverterFilter::GetClassID(CLSID* id) {
    if (!id) return E_POINTER;
    *id = TEXT_CONVERTER_FORMAT;
    return S_OK;
}

HRESULT CTextConverterFilter::accepts(const char16_t* path) {
    if (!path) return E_INVALIDARG;
    // Tested before the entry, so a missing file gives E_FAIL even for a filter without an entry.
    if (!file_Exists(path)) return E_FAIL;
    if (!get_Entry()) return S_FALSE;
    return CConverterFile(get_Entry()->get_Path()).is_FormatCorrect(path) ? S_OK : S_FALSE;
}

// Passes the result through so that a method can end the busy state and return in one statement; a
// new early return after set_Action has to use it too.
HRESULT CTextConverterFilter::end_Operation(HRESULT result) {
    get_Busy()->end_Busy();
    return result;
}

HRESULT CTextConverterFilter::import_Document(IStream* target, const char16_t* path) {
    if (!target || !path || !get_Entry()) return E_INVALIDARG;
    CConverterFile converter(get_Entry()->get_Path());
    get_Progress()->set_Action(path);
    // A file the converter refuses is reported as E_INVALIDARG, one it takes but cannot open as
    // E_FAIL.
    if (!converter.is_FormatCorrect(path)) return end_Operation(E_INVALIDARG);
    if (!converter.open(path, true)) return end_Operation(E_FAIL);
    char buffer[COPY_SIZE];
    HRESULT hr = S_OK;
    bool converted = false;
    {
        ProgressRange progress(get_Progress());
        // read gives a byte count, 0 at the end and a negative value on an error, so the sign is
        // tested before got serves as a length.
        for (long got; (got = converter.read(buffer, sizeof(buffer))) != 0;) {
            if (got < 0) {
                hr = E_FAIL;
                break;
            }
            progress.report(converter.get_Percent());
            hr = target->Write(buffer, static_cast<ULONG>(got), nullptr);
            if (FAILED(hr)) break;
        }
        // Closed after the loop however it ended, and still inside the progress block, so the
        // range ends only once the converter has finished.
        converted = converter.close();
    }
    // The first error wins: a failed read or write keeps its own code, and a failed close counts
    // only when all before it succeeded.
    return end_Operation(SUCCEEDED(hr) && !converted ? E_FAIL : hr);
}

HRESULT CTextConverterFilter::export_Document(const char16_t* path, IStream* source) {
    if (!path || !source || !get_Entry()) return E_INVALIDARG;
    CConverterFile converter(get_Entry()->get_Path());
    get_Progress()->set_Action(path);
    if (!converter.open(path, false)) return end_Operation(E_FAIL);
    char buffer[COPY_SIZE];
    HRESULT hr = S_OK;
    for (;;) {
        ULONG got = 0;
        const HRESULT read = source->Read(buffer, sizeof(buffer), &got);
        // S_FALSE is no failure here: its bytes are written as usual, and the loop goes on until a
        // read gives none.
        if (FAILED(read)) {
            hr = read;
            break;
        }
        if (got == 0) break;
        if (!converter.write(buffer, got)) {
            hr = E_FAIL;
            break;
        }
    }
    // The close has a result of its own, so an export whose writes all succeeded can still end in
    // E_FAIL.
    const bool converted = converter.close();
    return end_Operation(SUCCEEDED(hr) && !converted ? E_FAIL : hr);
}

HRESULT create_TextConverterFilter(COutsideFilter& entry, IImageFilter** out, IUnknown* owner,
                                   COutsideFilterRegistry* registry) {
    return com::create_object<CTextConverterFilter, com::FailureAs<E_INVALIDARG>>(out, &entry, registry,
                                                                                  owner);
}

HRESULT create_RtfFilter(IImageFilter** out) {
    return com::create_object<CNativeDocumentFilter, com::FailureAs<E_INVALIDARG>>(
        out, u"Rich Text Format", u"rtf", DOCUMENT_RTF, false);
}

// accepts ignores this extension list: a doc file that document_Type reports as DOCUMENT_WORD gets
// S_FALSE.
HRESULT create_PlainTextFilter(IImageFilter** out) {
    return com::create_object<CNativeDocumentFilter, com::FailureAs<E_INVALIDARG>>(
        out, u"Normaler Text", u"txt doc ini", DOCUMENT_TEXT, true);
}

}  // namespace pixelon
