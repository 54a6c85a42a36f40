// What every XML object of the layer shares: the one-time set-up of libxml2 and libxslt, the parse options
// and their guard against external loads, parsing from streams, memory and files, libxml2 output over a
// stream, text conversions and the capture of library messages.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/log/log.h"

namespace xml {

// Sets up libxml2 once per process: the external-entity guard and the routing of library messages.
void init_Library();
// Sets up libxslt and EXSLT once per process, before the first style sheet: the XSLT security preferences (no
// file writes, no network) and the routing of their messages. They are opened then, not at start.
void init_Xslt();

const tavlog::LoggerPtr& get_Logger();

// The options xsltproc parses with (entities substituted, internal DTD attributes defaulted, CDATA as text)
// with the network off. External entities and DTDs are refused by the guard of parse_* (see Parser.cpp).
inline constexpr int kXsltParseOptions = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                         XML_PARSE_NOCDATA | XML_PARSE_NONET | XML_PARSE_NOERROR |
                                         XML_PARSE_NOWARNING;
// DOM documents keep their names out of a dictionary, so nodes can move between the documents of one
// DOM object.
inline constexpr int kDomParseOptions = kXsltParseOptions | XML_PARSE_NODICT;

struct DocDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

// Why a document could not be read: a failure code, the reason, where.
struct ParseFailure {
    HRESULT code = S_OK;
    std::u16string reason;
    std::u16string url;
    std::u16string sourceText;
    LONG line = 0;
    LONG column = 0;
};

// A failed parse stores its reason in `failure` (when given) and returns null.
DocPtr parse_Memory(std::string_view bytes, const char* url, int options, ParseFailure* failure);
// The stream is read to its end (a Read that delivers nothing ends it, a failing Read fails the parse).
DocPtr parse_Stream(ISequentialStream* stream, const char* url, int options, ParseFailure* failure);
// A path or a file URL; other URLs fail with ERROR_NOT_SUPPORTED.
DocPtr parse_File(std::u16string_view location, int options, ParseFailure* failure);

// Marks the calling thread's parser contexts that must not load anything from outside: while a guard lives,
// a context whose user data is the guard is refused every external entity and DTD.
class CLoadGuard {
public:
    CLoadGuard();
    ~CLoadGuard();
    CLoadGuard(const CLoadGuard&) = delete;
    CLoadGuard& operator=(const CLoadGuard&) = delete;
    // Makes ctxt one of the guarded contexts (its _private becomes the guard's tag); `user` is kept for the
    // owner of the parse.
    void attach(xmlParserCtxtPtr ctxt, void* user = nullptr);
    static void* get_User(xmlParserCtxtPtr ctxt);

private:
    void* user_ = nullptr;
};

// The file-system path of a path or a "file:" URL; nullopt for any other URL.
std::optional<std::string> to_FilePath(std::u16string_view location);
// The URL a document read from a path is known by (a file URL), or the location itself when it is a URL.
std::string to_DocumentUrl(std::u16string_view location);

// An IStream or ISequentialStream answered by an object, or null.
ComPtr<ISequentialStream> as_Stream(IUnknown* object);

// libxml2 output into a stream; the first failure of Write is kept and ends the output.
class CStreamOutput {
public:
    explicit CStreamOutput(ISequentialStream* stream) : stream_(stream) {}
    ~CStreamOutput();
    CStreamOutput(const CStreamOutput&) = delete;
    CStreamOutput& operator=(const CStreamOutput&) = delete;

    // A new output buffer over the stream (encoder null: UTF-8); null when it cannot be made. The buffer
    // takes the encoder.
    xmlOutputBufferPtr open(xmlCharEncodingHandlerPtr encoder);
    // Flushes and frees the buffer; the failure of the stream, E_FAIL when the buffer failed, else S_OK.
    HRESULT close();
    xmlOutputBufferPtr get() const { return buffer_; }
    HRESULT get_Failure() const { return failure_; }

private:
    static int write_Callback(void* context, const char* data, int length);

    ComPtr<ISequentialStream> stream_;
    xmlOutputBufferPtr buffer_ = nullptr;
    HRESULT failure_ = S_OK;
};

// Collects the messages libxml2 and libxslt write for the calling thread while it lives.
class CMessageCapture {
public:
    CMessageCapture();
    ~CMessageCapture();
    CMessageCapture(const CMessageCapture&) = delete;
    CMessageCapture& operator=(const CMessageCapture&) = delete;

    const std::string& get_Text() const { return text_; }
    void append(const char* format, va_list arguments);
    // The handler to give libxml2 and libxslt; ctx is ignored (the thread's capture receives the text).
    static void handler(void* ctx, const char* format, ...);

private:
    std::string text_;
    CMessageCapture* previous_;
    void* previousContext_;
    xmlGenericErrorFunc previousHandler_;
};

// Text conversions between libxml2's UTF-8 and UTF-16.
std::u16string from_Xml(const xmlChar* text);
std::u16string from_Xml(const xmlChar* text, std::size_t length);
std::string to_Xml(std::u16string_view text);
inline const xmlChar* xml_Chars(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}
inline std::u16string_view view_Of(BSTR text) {
    return {text ? text : u"", SysStringLen(text)};
}
// A BSTR copy for an out parameter; E_POINTER for a null out, E_OUTOFMEMORY.
HRESULT make_Bstr(std::u16string_view text, BSTR* out);

}  // namespace xml
