/*
 * Wraps libxml2 for the XML layer: it installs process-wide hooks for external loads and library
 * messages, turns memory, streams and local files into documents, and writes output to streams. A
 * parse sets the library up, makes a parser context, tags it with a CLoadGuard on the stack and
 * leaves the verdict to finish_Parse, which gives a document or fills in the ParseFailure. The
 * hooks find their state in two thread-local variables, the live guards and the current message
 * capture, so both kinds of object must die on the thread that made them.
 */
#include "platform/xml/Parser.h"

#include <fcntl.h>
#include <libexslt/exslt.h>
#include <libxml/uri.h>
#include <libxslt/security.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/url.h"

namespace xml {

namespace {

// The guards alive on this thread. A context is guarded when its _private is one of them; libxml2 copies
// _private into the contexts it makes for external entities, so those are refused too.
thread_local std::vector<const CLoadGuard*> liveGuards;

// The tag is compared by address and not dereferenced, so a _private that some other code set is
// simply not found.
bool is_Guarded(const void* tag) {
    return tag && std::find(liveGuards.begin(), liveGuards.end(), tag) != liveGuards.end();
}

bool has_Scheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

bool is_Remote(std::string_view url) {
    return has_Scheme(url, "http") || has_Scheme(url, "https") || has_Scheme(url, "ftp");
}

xmlExternalEntityLoader defaultLoader = nullptr;

// External entities and DTDs: never for our own parses, never from the network; style sheets' imports and
// document() calls read local files through libxml2's own loader.
xmlParserInputPtr guarded_Loader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    // A guarded context is refused before the URL is looked at, so local files are closed to it as
    // well.
    if (ctxt && is_Guarded(ctxt->_private)) return nullptr;
    if (url && is_Remote(url)) return nullptr;
    return defaultLoader(url, id, ctxt);
}

thread_local CMessageCapture* currentCapture = nullptr;

void append_Formatted(std::string& text, const char* format, va_list arguments) {
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    // vsnprintf returns the length the whole text would have had: a message of 3000 characters
    // gives n = 3000, of which the buffer holds 1023. A negative n, a formatting error, appends
    // nothing.
    if (n > 0) text.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

void log_Message(const std::string& text) {
    if (!text.empty()) TAV_LOG_WARN(get_Logger(), text);
}

void set_Failure(ParseFailure* failure, HRESULT code, std::u16string reason, std::string_view url) {
    if (!failure) return;
    *failure = ParseFailure{};
    failure->code = code;
    failure->reason = std::move(reason);
    failure->url = text::from_Utf8(url);
}

// The last error of a context as a failure; a context that recorded none failed for a reason of its own.
void set_ContextFailure(ParseFailure* failure, xmlParserCtxtPtr ctxt, std::string_view url) {
    if (!failure) return;
    // The error belongs to ctxt, so its message is copied here, while the context is still alive.
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    std::string message = error && error->message ? error->message : "The document could not be parsed.";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    set_Failure(failure, E_FAIL, text::from_Utf8(message), url);
    // The position is written after set_Failure, which resets the whole structure. For a parser
    // error libxml2 keeps the column in int2.
    if (error) {
        failure->line = error->line;
        failure->column = error->int2;
    }
}

// Owns a parser context for one parse. ctxt is null when the allocation failed, so it has to be
// tested before use.
struct ParserContext {
    ParserContext() : ctxt(xmlNewParserCtxt()) {}
    ~ParserContext() {
        if (ctxt) xmlFreeParserCtxt(ctxt);
    }
    xmlParserCtxtPtr ctxt;
};

// Checks what a read left behind: a parse that failed or produced nothing gives null and the reason.
DocPtr finish_Parse(xmlDocPtr doc, xmlParserCtxtPtr ctxt, std::string_view url, HRESULT readFailure,
                    ParseFailure* failure) {
    DocPtr result(doc);
    // A document can come back from input that is not well-formed, for example when the options
    // ask for recovery, so the pointer alone does not mean success.
    if (result && ctxt->wellFormed) return result;
    result.reset();
    set_ContextFailure(failure, ctxt, url);
    // libxml2 sees a failing Read only as -1. The stream's own code replaces E_FAIL here, while
    // the reason and position stay the parser's.
    if (failure && FAILED(readFailure)) failure->code = readFailure;
    return result;
}

// Context of the read callback. It can live on the stack of parse_Stream because xmlCtxtReadIO has
// finished reading when it returns; the stream is borrowed from the caller.
struct StreamInput {
    ISequentialStream* stream;
    HRESULT failure = S_OK;

    static int read(void* context, char* buffer, int length) {
        auto* self = static_cast<StreamInput*>(context);
        ULONG got = 0;
        HRESULT hr = self->stream->Read(buffer, static_cast<ULONG>(length), &got);
        if (FAILED(hr)) {
            self->failure = hr;
            return -1;
        }
        // The count is clamped, so a stream that claims more than it was asked for cannot make
        // libxml2 read past the buffer. Zero means the end of the input.
        return static_cast<int>(std::min<ULONG>(got, static_cast<ULONG>(length)));
    }
};

}  // namespace

void init_Library() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The old loader must be fetched before it is replaced; the other way round guarded_Loader
        // would become its own default and call itself without end.
        defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(guarded_Loader);
        // Library messages go to the logger (or to a capture), never straight to standard error.
        xmlThrDefSetGenericErrorFunc(nullptr, CMessageCapture::handler);
        // The call above sets the default for threads whose libxml2 state is made later; this one
        // covers the thread running the set-up, whose state already exists.
        xmlSetGenericErrorFunc(nullptr, CMessageCapture::handler);
    });
}

void init_Xslt() {
    init_Library();
    static std::once_flag once;
    std::call_once(once, [] {
        xsltInit();
        exsltRegisterAll();
        // The preferences become libxslt's default and are used by later transformations, so they
        // are not freed here. Reading local files is not among the forbidden options.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        for (auto option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                            XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
        xsltSetGenericErrorFunc(nullptr, CMessageCapture::handler);
    });
}

const tavlog::LoggerPtr& get_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.platform.xml");
    return logger;
}

CLoadGuard::CLoadGuard() {
    liveGuards.push_back(this);
}

// The search by address lets guards end in any order, but it must find this one: on another thread
// the list is a different one and erase would get its end.
CLoadGuard::~CLoadGuard() {
    liveGuards.erase(std::find(liveGuards.begin(), liveGuards.end(), this));
}

// One user pointer serves all contexts attached to this guard, so a later attach replaces it for
// the earlier ones too.
void CLoadGuard::attach(xmlParserCtxtPtr ctxt, void* user) {
    user_ = user;
    ctxt->_private = this;
}

// The tag is checked against the live guards before the cast, so a foreign or outdated _private
// gives null, as does a call on another thread.
void* CLoadGuard::get_User(xmlParserCtxtPtr ctxt) {
    return ctxt && is_Guarded(ctxt->_private) ? static_cast<CLoadGuard*>(ctxt->_private)->user_ : nullptr;
}

DocPtr parse_Memory(std::string_view bytes, const char* url, int options, ParseFailure* failure) {
    init_Library();
    // xmlCtxtReadMemory takes the size as an int, which the cast below would otherwise cut.
    if (bytes.size() > INT_MAX) {
        set_Failure(failure, E_OUTOFMEMORY, u"The document is too large.", url ? url : "");
        return nullptr;
    }
    ParserContext context;
    // Running out of memory for the context is thrown as an HRESULT, unlike a failed parse, which
    // returns null and fills in failure.
    if (!context.ctxt) throw E_OUTOFMEMORY;
    CLoadGuard guard;
    guard.attach(context.ctxt);
    // Text handed over as UTF-16 is read as UTF-8 whatever its declaration says.
    const char* encoding = (options & XML_PARSE_IGNORE_ENC) ? "UTF-8" : nullptr;
    xmlDocPtr doc =
        xmlCtxtReadMemory(context.ctxt, bytes.data(), static_cast<int>(bytes.size()), url, encoding, options);
    return finish_Parse(doc, context.ctxt, url ? url : "", S_OK, failure);
}

DocPtr parse_Stream(ISequentialStream* stream, const char* url, int options, ParseFailure* failure) {
    init_Library();
    ParserContext context;
    if (!context.ctxt) throw E_OUTOFMEMORY;
    CLoadGuard guard;
    guard.attach(context.ctxt);
    StreamInput input{stream};
    // No close callback is passed, so the stream stays open for the caller. input.failure is read
    // only after this call has run the callbacks.
    xmlDocPtr doc = xmlCtxtReadIO(context.ctxt, StreamInput::read, nullptr, &input, url, nullptr, options);
    return finish_Parse(doc, context.ctxt, url ? url : "", input.failure, failure);
}

DocPtr parse_File(std::u16string_view location, int options, ParseFailure* failure) {
    init_Library();
    std::string url = to_DocumentUrl(location);
    std::optional<std::string> path = to_FilePath(location);
    if (!path) {
        set_Failure(failure, HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), u"Only local files can be read.", url);
        return nullptr;
    }
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // errno is taken first, before another call can change it.
        DWORD error = win::error_FromErrno(errno);
        set_Failure(failure, HRESULT_FROM_WIN32(error), win::get_ErrorText(error), url);
        return nullptr;
    }
    ParserContext context;
    if (!context.ctxt) {
        ::close(fd);
        throw E_OUTOFMEMORY;
    }
    CLoadGuard guard;
    guard.attach(context.ctxt);
    // xmlCtxtReadFd leaves the descriptor open, so it is closed by hand, here and before the throw
    // above.
    xmlDocPtr doc = xmlCtxtReadFd(context.ctxt, fd, url.c_str(), nullptr, options);
    ::close(fd);
    return finish_Parse(doc, context.ctxt, url, S_OK, failure);
}

std::optional<std::string> to_FilePath(std::u16string_view location) {
    std::string text = text::to_Utf8(location);
    if (has_Scheme(text, "file")) {
        std::string rest = text.substr(5);
        if (rest.rfind("//", 0) == 0) {
            rest.erase(0, 2);
            if (rest.rfind("localhost", 0) == 0) rest.erase(0, 9);
        }
        if (rest.empty() || rest.front() != '/') return std::nullopt;
        XmlText decoded(reinterpret_cast<xmlChar*>(xmlURIUnescapeString(rest.c_str(), 0, nullptr)));
        if (!decoded) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(decoded.get()));
    }
    // PathIsURLW needs terminated text, which a view does not promise.
    std::u16string terminated(location);
    if (PathIsURLW(terminated.c_str())) return std::nullopt;
    return win::to_NativePath(location);
}

std::string to_DocumentUrl(std::u16string_view location) {
    std::u16string terminated(location);
    if (PathIsURLW(terminated.c_str())) return text::to_Utf8(location);
    return text::to_Utf8(win::url_FromPath(location));
}

ComPtr<ISequentialStream> as_Stream(IUnknown* object) {
    ComPtr<ISequentialStream> stream;
    if (!object) return stream;
    ComPtr<IStream> full;
    if (SUCCEEDED(object->QueryInterface(full.ReleaseAndGetAddressOf())) && full) {
        stream = full.Get();
        return stream;
    }
    object->QueryInterface(stream.ReleaseAndGetAddressOf());
    return stream;
}

// The result of this close is lost; whoever needs to know whether the last bytes arrived must call
// close first.
CStreamOutput::~CStreamOutput() {
    close();
}

xmlOutputBufferPtr CStreamOutput::open(xmlCharEncodingHandlerPtr encoder) {
    close();
    failure_ = S_OK;
    // The buffer keeps a pointer to this object, which must stay in place until close.
    buffer_ = xmlOutputBufferCreateIO(write_Callback, nullptr, this, encoder);
    return buffer_;
}

HRESULT CStreamOutput::close() {
    if (!buffer_) return failure_;
    // Closing flushes and may still run write_Callback, so failure_ is looked at afterwards. An
    // E_FAIL of the buffer alone is returned once and not stored.
    int result = xmlOutputBufferClose(std::exchange(buffer_, nullptr));
    if (FAILED(failure_)) return failure_;
    return result < 0 ? E_FAIL : S_OK;
}

int CStreamOutput::write_Callback(void* context, const char* data, int length) {
    auto* self = static_cast<CStreamOutput*>(context);
    if (FAILED(self->failure_)) return -1;
    int done = 0;
    while (done < length) {
        ULONG written = 0;
        HRESULT hr = self->stream_->Write(data + done, static_cast<ULONG>(length - done), &written);
        // Write may take only part: with 60 of 100 bytes written, the loop goes on with 40.
        // Success with nothing written counts as a fault, since the loop would never end.
        if (FAILED(hr) || written == 0) {
            self->failure_ = FAILED(hr) ? hr : STG_E_WRITEFAULT;
            return -1;
        }
        done += static_cast<int>(std::min<ULONG>(written, static_cast<ULONG>(length - done)));
    }
    return length;
}

// Captures nest: the inner one receives the messages until it ends and restores what it saved, so
// they must end in reverse order. libxslt has its own handler, which init_Xslt points at the same
// function.
CMessageCapture::CMessageCapture()
    : previous_(currentCapture), previousContext_(xmlGenericErrorContext), previousHandler_(xmlGenericError) {
    currentCapture = this;
    xmlSetGenericErrorFunc(nullptr, handler);
}

CMessageCapture::~CMessageCapture() {
    xmlSetGenericErrorFunc(previousContext_, previousHandler_);
    currentCapture = previous_;
}

void CMessageCapture::append(const char* format, va_list arguments) {
    append_Formatted(text_, format, arguments);
}

void CMessageCapture::handler(void*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (currentCapture) {
        currentCapture->append(format, arguments);
    } else {
        std::string stray;
        append_Formatted(stray, format, arguments);
        log_Message(stray);
    }
    va_end(arguments);
}

std::u16string from_Xml(const xmlChar* text) {
    return text ? text::from_Utf8(reinterpret_cast<const char*>(text)) : std::u16string();
}

// The length counts UTF-8 bytes, and text need not be terminated.
std::u16string from_Xml(const xmlChar* text, std::size_t length) {
    return text ? text::from_Utf8(std::string_view(reinterpret_cast<const char*>(text), length))
                : std::u16string();
}

std::string to_Xml(std::u16string_view text) {
    return text::to_Utf8(text);
}

// The text is copied by length, so embedded nulls survive and empty text gives an empty, non-null
// BSTR. The caller frees it with SysFreeString.
HRESULT make_Bstr(std::u16string_view text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace xml
