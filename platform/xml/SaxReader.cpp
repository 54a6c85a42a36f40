/*
 * Parses XML with libxml2's push parser and reports it to COM SAX handlers as it goes. The reader
 * keeps the handlers and the base URL; parse and parseURL each create a CSaxRun and give it a feed
 * that delivers the bytes in chunks. The run's static callbacks find it through the CLoadGuard tag
 * of the parser context, convert the texts to UTF-16 and call the handlers. A failing handler or a
 * fatal error stops the run, after which the feed ends and content events are dropped. Text
 * buffers are reused between events, so handlers must copy what they keep.
 */
#include "platform/xml/SaxReader.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/xml/Guard.h"
#include "platform/xml/Parser.h"

namespace xml {

namespace {

// The most bytes pushed at once; it fits the int that xmlParseChunk takes.
constexpr std::size_t kChunk = 65536;

// Null is accepted and empties the slot, which hand_Out then reports as E_INVALIDARG.
template <class T>
HRESULT store(ComPtr<T>& slot, T* value) {
    slot = value;
    return S_OK;
}

// The added reference belongs to the caller, who has to release it.
template <class T>
HRESULT hand_Out(const ComPtr<T>& slot, T** out) {
    if (!out) return E_POINTER;
    *out = slot.Get();
    if (!*out) return E_INVALIDARG;
    (*out)->AddRef();
    return S_OK;
}

// Puts libxml2's UTF-8 into out as text::from_Utf8 converts it, in out's own storage: names and most texts
// are ASCII, widened a byte to a unit; from the first other byte on the rest is converted.
void put_Utf16(std::u16string& out, const xmlChar* text, std::size_t length) {
    // UTF-8 needs at least as many bytes as UTF-16 needs units, so length is enough room. For the
    // bytes 61 C3 A9 the first is widened; at i = 1 the string is cut to one unit and the other
    // two bytes add one more, giving two.
    out.resize(length);
    char16_t* units = out.data();
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] >= 0x80) {
            out.resize(i);
            out += text::from_Utf8(std::string_view(reinterpret_cast<const char*>(text) + i, length - i));
            return;
        }
        units[i] = text[i];
    }
}

void put_Utf16(std::u16string& out, const xmlChar* text) {
    // Null gives an empty string: with length 0 the pointer is not read.
    put_Utf16(out, text, text ? std::strlen(reinterpret_cast<const char*>(text)) : 0);
}

// The qualified name prefix:local, or local alone.
void put_QName(std::u16string& out, const xmlChar* prefix, const std::u16string& local) {
    if (!prefix) {
        out = local;
        return;
    }
    put_Utf16(out, prefix);
    out += u':';
    out += local;
}

// Tells handlers where the parser stands. ctxt is borrowed: the run sets it once the context
// exists and clears it after freeing the context, so a locator kept longer answers 0 instead of
// using freed memory, while systemId stays readable.
class CSaxLocator final : public com::ComObject<ISAXLocator> {
public:
    xmlParserCtxtPtr ctxt = nullptr;
    std::u16string systemId;

    HRESULT getColumnNumber(int* column) override {
        if (!column) return E_POINTER;
        *column = ctxt ? xmlSAX2GetColumnNumber(ctxt) : 0;
        return S_OK;
    }
    HRESULT getLineNumber(int* line) override {
        if (!line) return E_POINTER;
        *line = ctxt ? xmlSAX2GetLineNumber(ctxt) : 0;
        return S_OK;
    }
    HRESULT getPublicId(const char16_t** publicId) override {
        if (!publicId) return E_POINTER;
        *publicId = nullptr;
        return S_OK;
    }
    // The pointer leads into systemId and holds as long as the locator does; an empty identifier
    // is reported as null.
    HRESULT getSystemId(const char16_t** id) override {
        if (!id) return E_POINTER;
        *id = systemId.empty() ? nullptr : systemId.c_str();
        return S_OK;
    }
};

// One parse: the libxml2 push parser with callbacks that turn its events into the handlers' calls.
class CSaxRun {
public:
    // The handlers are taken once, so one replaced on the reader during a parse counts from the
    // next parse on. A run serves a single parse, since its failure flags are not reset.
    CSaxRun(const CSaxXmlReader& reader, std::string url)
        : content_(reader.get_ContentHandler()),
          dtd_(reader.get_DTDHandler()),
          errors_(reader.get_ErrorHandler()),
          url_(std::move(url)) {
        locator_->systemId = text::from_Utf8(url_);
    }

    // feed(push) hands the document's bytes to push in pieces and returns the failure of its source.
    template <class Feed>
    HRESULT run(Feed&& feed, int options) {
        init_Library();
        xmlSAXHandler sax;
        // Starts from libxml2's own SAX2 callbacks. Those not replaced below, such as the one for
        // entity declarations, go on filling the internal document in which the parser looks
        // entities up.
        xmlSAXVersion(&sax, 2);
        sax.startDocument = on_StartDocument;
        sax.endDocument = on_EndDocument;
        sax.startElementNs = on_StartElement;
        sax.endElementNs = on_EndElement;
        sax.characters = on_Characters;
        // CDATA sections arrive as plain characters, so a handler cannot tell them from other
        // text.
        sax.cdataBlock = on_Characters;
        sax.ignorableWhitespace = on_IgnorableWhitespace;
        sax.processingInstruction = on_ProcessingInstruction;
        sax.reference = on_Reference;
        sax.notationDecl = on_NotationDecl;
        sax.unparsedEntityDecl = on_UnparsedEntityDecl;
        // Comments are skipped; the default callback would add them as nodes to the internal
        // document.
        sax.comment = nullptr;
        sax.serror = on_Error;
        // With null user data libxml2 passes the context itself to the callbacks as ctx, which
        // both get_User and the xmlSAX2 functions called below expect.
        ctxt_ = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, url_.empty() ? nullptr : url_.c_str());
        if (!ctxt_) return E_OUTOFMEMORY;
        xmlCtxtUseOptions(ctxt_, options);
        // The guard must live until the last chunk is parsed: the callbacks reach this run only
        // through a live guard.
        CLoadGuard guard;
        guard.attach(ctxt_, this);
        locator_->ctxt = ctxt_;
        // push answers false once the run has stopped, which tells the feed to read no further.
        HRESULT sourceFailure = feed([this](const char* data, std::size_t size) {
            if (stopped()) return false;
            xmlParseChunk(ctxt_, data, static_cast<int>(size), 0);
            return !stopped();
        });
        // The closing call makes the parser notice an unfinished document and end the events. It
        // is left out when the source failed, so a cut-off input is reported with the source's
        // code and not as a syntax error.
        if (!stopped() && SUCCEEDED(sourceFailure)) xmlParseChunk(ctxt_, nullptr, 0, 1);
        bool wellFormed = ctxt_->wellFormed;
        // Freeing a parser context does not free its document, so the document goes first, while
        // ctxt_ can still be used to reach it.
        if (ctxt_->myDoc) xmlFreeDoc(ctxt_->myDoc);
        xmlFreeParserCtxt(ctxt_);
        ctxt_ = nullptr;
        locator_->ctxt = nullptr;
        // The order ranks the causes: a handler's own code, then the failure of the source, and
        // E_FAIL for a document that could not be parsed.
        if (FAILED(handlerFailure_)) return handlerFailure_;
        if (FAILED(sourceFailure)) return sourceFailure;
        return wellFormed && !parseFailed_ ? S_OK : E_FAIL;
    }

private:
    // Gives null for a stopped run as well, which turns the callbacks that use it into no-ops
    // after a failure.
    static CSaxRun* of(void* ctx) {
        auto* run = static_cast<CSaxRun*>(CLoadGuard::get_User(static_cast<xmlParserCtxtPtr>(ctx)));
        return run && !run->stopped() ? run : nullptr;
    }

    bool stopped() const { return FAILED(handlerFailure_) || parseFailed_; }

    // A failing handler ends the parse with its code.
    void check(HRESULT hr) {
        // Only the first failure is kept, since it is the one run returns. ctxt_ is set here
        // because check is called from parser callbacks.
        if (FAILED(hr) && SUCCEEDED(handlerFailure_)) {
            handlerFailure_ = hr;
            xmlStopParser(ctxt_);
        }
    }

    static std::u16string utf16(const xmlChar* text) { return from_Xml(text); }

    static void on_StartDocument(void* ctx) {
        // The default handler makes the document that keeps the DTD's entity declarations.
        xmlSAX2StartDocument(ctx);
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        // The locator comes first, so the handler can ask for positions from its first event on.
        // If it fails, startDocument is not sent.
        run->check(run->content_->putDocumentLocator(run->locator_.Get()));
        if (!run->stopped()) run->check(run->content_->startDocument());
    }

    static void on_EndDocument(void* ctx) {
        CSaxRun* run = of(ctx);
        if (run && run->content_) run->check(run->content_->endDocument());
    }

    static void on_StartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix,
                                const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                int attributeCount, int, const xmlChar** attributes) {
        CSaxRun* run = of(ctx);
        if (!run) return;
        run->guarded_Call([&] {
            // The element is opened even without a content handler, so depth_ stays in step with
            // the end events.
            OpenElement& element = run->open_Element();
            if (!run->content_) return S_OK;
            for (int i = 0; i < namespaceCount; ++i) {
                // namespaces holds pairs of prefix and URI. A default namespace has a null prefix,
                // which becomes an empty name.
                std::u16string name = utf16(namespaces[2 * i]);
                std::u16string target = utf16(namespaces[2 * i + 1]);
                HRESULT hr =
                    run->content_->startPrefixMapping(name.data(), static_cast<int>(name.size()),
                                                      target.data(), static_cast<int>(target.size()));
                // The name is moved only after the call, which was given a pointer into it.
                // on_EndElement needs it to end the mapping.
                element.prefixes.push_back(std::move(name));
                if (FAILED(hr)) return hr;
            }
            // The attribute list and the names reuse the storage of the element before.
            run->attributes_->clear();
            for (int i = 0; i < attributeCount; ++i) {
                // An attribute takes five pointers: local name, prefix, URI, and the start and end
                // of its value. The second one begins at attributes[5], and its value runs from
                // attributes[8] up to attributes[9] without a terminator, hence the length.
                const xmlChar** a = attributes + 5 * i;
                CSaxAttributes::Attribute& attribute = run->attributes_->add_Slot();
                put_Utf16(attribute.uri, a[2]);
                put_Utf16(attribute.localName, a[0]);
                put_QName(attribute.qName, a[1], attribute.localName);
                put_Utf16(attribute.value, a[3], static_cast<std::size_t>(a[4] - a[3]));
            }
            element.set_Names(localName, prefix, uri);
            const std::u16string& qName = element.qName();
            return run->content_->startElement(element.uri.data(), static_cast<int>(element.uri.size()),
                                               element.local.data(), static_cast<int>(element.local.size()),
                                               qName.data(), static_cast<int>(qName.size()),
                                               run->attributes_.Get());
        });
    }

    static void on_EndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix,
                              const xmlChar* uri) {
        CSaxRun* run = of(ctx);
        if (!run) return;
        run->guarded_Call([&] {
            // The element is taken off before the handler is called; its slot stays in open_, so
            // the reference remains usable.
            OpenElement& element = run->close_Element();
            if (!run->content_) return S_OK;
            // libxml2 ends an element with the names it started it with: they were converted then.
            if (!element.has_Names(localName, prefix, uri)) element.set_Names(localName, prefix, uri);
            const std::u16string& qName = element.qName();
            HRESULT hr = run->content_->endElement(
                element.uri.data(), static_cast<int>(element.uri.size()), element.local.data(),
                static_cast<int>(element.local.size()), qName.data(), static_cast<int>(qName.size()));
            // Mappings end after the element and in reverse order: prefixes started as a, b end as
            // b, a. The first failure ends the loop.
            for (auto it = element.prefixes.rbegin(); SUCCEEDED(hr) && it != element.prefixes.rend(); ++it)
                hr = run->content_->endPrefixMapping(it->data(), static_cast<int>(it->size()));
            return hr;
        });
    }

    static void on_Characters(void* ctx, const xmlChar* chars, int length) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            // The parser may deliver one text in several pieces, each a call of its own. text_ is
            // overwritten by the next piece.
            std::u16string& text = run->text_;
            put_Utf16(text, chars, static_cast<std::size_t>(length));
            return run->content_->characters(text.data(), static_cast<int>(text.size()));
        });
    }

    static void on_IgnorableWhitespace(void* ctx, const xmlChar* chars, int length) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            std::u16string& text = run->text_;
            put_Utf16(text, chars, static_cast<std::size_t>(length));
            return run->content_->ignorableWhitespace(text.data(), static_cast<int>(text.size()));
        });
    }

    static void on_ProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            // An instruction without data has a null pointer here, which reaches the handler as an
            // empty text of length 0.
            std::u16string name = utf16(target), text = utf16(data);
            return run->content_->processingInstruction(name.data(), static_cast<int>(name.size()),
                                                        text.data(), static_cast<int>(text.size()));
        });
    }

    // A reference the parser leaves unexpanded is passed on by its name alone, without the
    // ampersand and semicolon.
    static void on_Reference(void* ctx, const xmlChar* name) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            std::u16string text = utf16(name);
            return run->content_->skippedEntity(text.data(), static_cast<int>(text.size()));
        });
    }

    static void on_NotationDecl(void* ctx, const xmlChar* name, const xmlChar* publicId,
                                const xmlChar* systemId) {
        // The default callback runs first and even without a DTD handler, so that the internal
        // document knows the notation.
        xmlSAX2NotationDecl(ctx, name, publicId, systemId);
        CSaxRun* run = of(ctx);
        if (!run || !run->dtd_) return;
        run->guarded_Call([&] {
            // A missing public or system identifier becomes an empty text, so the handler gets
            // length 0 and not a null pointer.
            std::u16string n = utf16(name), p = utf16(publicId), s = utf16(systemId);
            return run->dtd_->notationDecl(n.data(), static_cast<int>(n.size()), p.data(),
                                           static_cast<int>(p.size()), s.data(), static_cast<int>(s.size()));
        });
    }

    static void on_UnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar* publicId,
                                      const xmlChar* systemId, const xmlChar* notation) {
        // The parser needs this declaration in its internal document to recognise the entity's
        // name later, whether or not a handler listens.
        xmlSAX2UnparsedEntityDecl(ctx, name, publicId, systemId, notation);
        CSaxRun* run = of(ctx);
        if (!run || !run->dtd_) return;
        run->guarded_Call([&] {
            std::u16string n = utf16(name), p = utf16(publicId), s = utf16(systemId), t = utf16(notation);
            return run->dtd_->unparsedEntityDecl(
                n.data(), static_cast<int>(n.size()), p.data(), static_cast<int>(p.size()), s.data(),
                static_cast<int>(s.size()), t.data(), static_cast<int>(t.size()));
        });
    }

    static void on_Error(void* ctx, xmlErrorPtr error) {
        // The run is fetched directly because of() would hide it after a fatal error. Here only a
        // handler's failure silences further reports.
        auto* run = static_cast<CSaxRun*>(CLoadGuard::get_User(static_cast<xmlParserCtxtPtr>(ctx)));
        if (!run || !error || FAILED(run->handlerFailure_)) return;
        std::string message = error->message ? error->message : "";
        // libxml2 ends its messages with a line break, which is cut off.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        std::u16string text = text::from_Utf8(message);
        ISAXErrorHandler* handler = run->errors_.Get();
        if (error->level == XML_ERR_FATAL) {
            if (run->parseFailed_) return;
            // The flag is set before the handler is called, so just the first fatal error is
            // reported. The handler's answer is not looked at: the parse has failed whatever it
            // returns.
            run->parseFailed_ = true;
            if (handler) handler->fatalError(run->locator_.Get(), text.c_str(), E_FAIL);
        } else if (handler) {
            // For errors and warnings the handler decides: a failing return ends the parse with
            // that code.
            HRESULT hr = error->level == XML_ERR_ERROR
                             ? handler->error(run->locator_.Get(), text.c_str(), E_FAIL)
                             : handler->ignorableWarning(run->locator_.Get(), text.c_str(), S_OK);
            run->check(hr);
        }
    }

    // An element started and not yet ended: its names, converted once for both of its events, and the
    // prefixes it mapped. Its place is used again by the next element started at its depth, and keeps the
    // storage of the texts.
    struct OpenElement {
        std::u16string uri, local, prefixedName;
        // The names as libxml2 gave them (its dictionary's), which the converted texts are of.
        const xmlChar* sourceLocal = nullptr;
        const xmlChar* sourcePrefix = nullptr;
        const xmlChar* sourceUri = nullptr;
        std::vector<std::u16string> prefixes;

        // Without a prefix the qualified name is local; prefixedName may then still hold the text
        // of an earlier element in this slot.
        const std::u16string& qName() const { return sourcePrefix ? prefixedName : local; }
        bool has_Names(const xmlChar* localName, const xmlChar* prefix, const xmlChar* namespaceUri) const {
            // Compares addresses and not texts, which is quick and at worst leads to another
            // conversion. A null sourceLocal means that no names were converted for this element,
            // as happens without a content handler.
            return sourceLocal && localName == sourceLocal && prefix == sourcePrefix &&
                   namespaceUri == sourceUri;
        }
        void set_Names(const xmlChar* localName, const xmlChar* prefix, const xmlChar* namespaceUri) {
            put_Utf16(uri, namespaceUri);
            put_Utf16(local, localName);
            if (prefix) put_QName(prefixedName, prefix, local);
            sourceLocal = localName;
            sourcePrefix = prefix;
            sourceUri = namespaceUri;
        }
    };

    OpenElement& open_Element() {
        // In <a><b/><c/></a> the depth goes 1, 2, 1, 2, 1, 0: c takes over the slot of b and two
        // slots are enough. Growing the vector can move the elements, so a reference must not be
        // used after the next open_Element.
        if (depth_ == open_.size()) open_.emplace_back();
        OpenElement& element = open_[depth_++];
        // Clearing this one pointer is enough to make has_Names answer false for the names left in
        // the slot.
        element.sourceLocal = nullptr;
        element.prefixes.clear();
        return element;
    }

    // The element an end event closes; an end without a start (which libxml2 does not send) has an
    // element of its own, without names or prefixes.
    OpenElement& close_Element() {
        // Only the count drops; names and prefixes stay until the slot is opened again.
        if (depth_ > 0) return open_[--depth_];
        OpenElement& element = open_Element();
        // open_Element has raised the depth to 1; it goes back to 0 because nothing is open.
        depth_ = 0;
        return element;
    }

    template <class Call>
    void guarded_Call(Call&& call) {
        // A failure returned through guard ends the parse just as a handler's failing code does.
        check(guard(std::forward<Call>(call)));
    }

    ComPtr<ISAXContentHandler> content_;
    ComPtr<ISAXDTDHandler> dtd_;
    ComPtr<ISAXErrorHandler> errors_;
    std::string url_;
    // Set only while run works on a parser; null before and after.
    xmlParserCtxtPtr ctxt_ = nullptr;
    // Counted objects: a handler may keep a reference beyond the parse (the locator then reports nothing).
    ComPtr<CSaxLocator> locator_ = com::make_object<CSaxLocator>();
    ComPtr<CSaxAttributes> attributes_ = com::make_object<CSaxAttributes>();
    // The open elements are the first depth_.
    std::vector<OpenElement> open_;
    std::size_t depth_ = 0;
    // The storage of the texts handed to characters and ignorableWhitespace.
    std::u16string text_;
    // Kept apart from parseFailed_ because run returns this code unchanged, while a fatal parse
    // error becomes E_FAIL.
    HRESULT handlerFailure_ = S_OK;
    bool parseFailed_ = false;
};

}  // namespace

HRESULT CSaxXmlReader::getEntityResolver(ISAXEntityResolver** resolver) {
    return hand_Out(resolver_, resolver);
}

HRESULT CSaxXmlReader::putEntityResolver(ISAXEntityResolver* resolver) {
    return store(resolver_, resolver);
}

HRESULT CSaxXmlReader::getContentHandler(ISAXContentHandler** handler) {
    return hand_Out(content_, handler);
}

HRESULT CSaxXmlReader::putContentHandler(ISAXContentHandler* handler) {
    return store(content_, handler);
}

HRESULT CSaxXmlReader::getDTDHandler(ISAXDTDHandler** handler) {
    return hand_Out(dtd_, handler);
}

HRESULT CSaxXmlReader::putDTDHandler(ISAXDTDHandler* handler) {
    return store(dtd_, handler);
}

HRESULT CSaxXmlReader::getErrorHandler(ISAXErrorHandler** handler) {
    return hand_Out(errors_, handler);
}

HRESULT CSaxXmlReader::putErrorHandler(ISAXErrorHandler* handler) {
    return store(errors_, handler);
}

// The pointer leads into the reader's own string and holds until the base URL is changed; an empty
// one is reported as null.
HRESULT CSaxXmlReader::getBaseURL(const char16_t** baseUrl) {
    if (!baseUrl) return E_POINTER;
    *baseUrl = baseUrl_.empty() ? nullptr : baseUrl_.c_str();
    return S_OK;
}

HRESULT CSaxXmlReader::putBaseURL(const char16_t* baseUrl) {
    return guard([&] {
        baseUrl_ = text::view(baseUrl);
        return S_OK;
    });
}

HRESULT CSaxXmlReader::parse(VARIANT input) {
    return guard([&]() -> HRESULT {
        // The handlers may replace themselves on this reader while it parses.
        ComPtr<ISAXXMLReader> self(this);
        // The base URL serves as the document's own URL, for the parser and for the locator's
        // system identifier.
        CSaxRun run(*this, to_Xml(baseUrl_));
        if (V_VT(&input) == VT_BSTR) {
            // The text is converted to UTF-8 as a whole, so a declaration such as
            // encoding="UTF-16" no longer fits the bytes; XML_PARSE_IGNORE_ENC below makes the
            // parser disregard it.
            std::string bytes = to_Xml(view_Of(V_BSTR(&input)));
            return run.run(
                [&](auto&& push) {
                    // 150000 bytes go out as 65536, 65536 and 18928. An empty string pushes
                    // nothing, and the closing call in run then finds the document empty.
                    for (std::size_t at = 0; at < bytes.size(); at += kChunk)
                        if (!push(bytes.data() + at, std::min(kChunk, bytes.size() - at))) break;
                    return S_OK;
                },
                kXsltParseOptions | XML_PARSE_IGNORE_ENC);
        }
        ComPtr<ISequentialStream> stream =
            V_VT(&input) == VT_UNKNOWN ? as_Stream(V_UNKNOWN(&input)) : ComPtr<ISequentialStream>();
        // Reached with null for a variant that is neither VT_BSTR nor VT_UNKNOWN, and for an
        // object that offers no stream.
        if (!stream) return E_INVALIDARG;
        return run.run(
            [&](auto&& push) -> HRESULT {
                // Read fills what it delivers: the buffer is not cleared first.
                const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
                for (;;) {
                    ULONG got = 0;
                    HRESULT hr = stream->Read(buffer.get(), static_cast<ULONG>(kChunk), &got);
                    if (FAILED(hr)) return hr;
                    // A Read that delivers nothing is the end, whatever success code it returns.
                    if (got == 0) return S_OK;
                    // Stopping early is no failure of the source, so S_OK is returned; run already
                    // holds the real reason.
                    if (!push(buffer.get(), std::min<std::size_t>(got, kChunk))) return S_OK;
                }
            },
            kXsltParseOptions);
    });
}

HRESULT CSaxXmlReader::parseURL(const char16_t* url) {
    if (!url) return E_INVALIDARG;
    return guard([&]() -> HRESULT {
        ComPtr<ISAXXMLReader> self(this);
        std::u16string_view location = text::view(url);
        std::optional<std::string> path = to_FilePath(location);
        if (!path) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
        // The file is opened before the run exists, so one that cannot be opened gives its error
        // without a call to a handler.
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path->c_str(), "rbe"), std::fclose);
        if (!file) return HRESULT_FROM_WIN32(win::error_FromErrno(errno));
        // The document is known by its own location; baseUrl_ plays no part here.
        CSaxRun run(*this, to_DocumentUrl(location));
        return run.run(
            [&](auto&& push) -> HRESULT {
                std::vector<char> buffer(kChunk);
                for (;;) {
                    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
                    // fread gives 0 at the end and on an error alike, and ferror tells them apart.
                    // Bytes read before an error are still pushed, and the error is returned by a
                    // later round.
                    if (got == 0)
                        return std::ferror(file.get()) ? HRESULT_FROM_WIN32(ERROR_READ_FAULT) : S_OK;
                    if (!push(buffer.data(), got)) return S_OK;
                }
            },
            kXsltParseOptions);
    });
}

}  // namespace xml
