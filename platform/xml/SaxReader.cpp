#include "platform/xml/SaxReader.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <cstdio>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/xml/Guard.h"
#include "platform/xml/Parser.h"

namespace xml {

namespace {

constexpr std::size_t kChunk = 65536;

template <class T>
HRESULT store(ComPtr<T>& slot, T* value) {
    slot = value;
    return S_OK;
}

template <class T>
HRESULT hand_Out(const ComPtr<T>& slot, T** out) {
    if (!out) return E_POINTER;
    *out = slot.Get();
    if (!*out) return E_INVALIDARG;
    (*out)->AddRef();
    return S_OK;
}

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
    HRESULT getSystemId(const char16_t** id) override {
        if (!id) return E_POINTER;
        *id = systemId.empty() ? nullptr : systemId.c_str();
        return S_OK;
    }
};

// One parse: the libxml2 push parser with callbacks that turn its events into the handlers' calls.
class CSaxRun {
public:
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
        xmlSAXVersion(&sax, 2);
        sax.startDocument = on_StartDocument;
        sax.endDocument = on_EndDocument;
        sax.startElementNs = on_StartElement;
        sax.endElementNs = on_EndElement;
        sax.characters = on_Characters;
        sax.cdataBlock = on_Characters;
        sax.ignorableWhitespace = on_IgnorableWhitespace;
        sax.processingInstruction = on_ProcessingInstruction;
        sax.reference = on_Reference;
        sax.notationDecl = on_NotationDecl;
        sax.unparsedEntityDecl = on_UnparsedEntityDecl;
        sax.comment = nullptr;
        sax.serror = on_Error;
        ctxt_ = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, url_.empty() ? nullptr : url_.c_str());
        if (!ctxt_) return E_OUTOFMEMORY;
        xmlCtxtUseOptions(ctxt_, options);
        CLoadGuard guard;
        guard.attach(ctxt_, this);
        locator_->ctxt = ctxt_;
        HRESULT sourceFailure = feed([this](const char* data, std::size_t size) {
            if (stopped()) return false;
            xmlParseChunk(ctxt_, data, static_cast<int>(size), 0);
            return !stopped();
        });
        if (!stopped() && SUCCEEDED(sourceFailure)) xmlParseChunk(ctxt_, nullptr, 0, 1);
        bool wellFormed = ctxt_->wellFormed;
        if (ctxt_->myDoc) xmlFreeDoc(ctxt_->myDoc);
        xmlFreeParserCtxt(ctxt_);
        ctxt_ = nullptr;
        locator_->ctxt = nullptr;
        if (FAILED(handlerFailure_)) return handlerFailure_;
        if (FAILED(sourceFailure)) return sourceFailure;
        return wellFormed && !parseFailed_ ? S_OK : E_FAIL;
    }

private:
    static CSaxRun* of(void* ctx) {
        auto* run = static_cast<CSaxRun*>(CLoadGuard::get_User(static_cast<xmlParserCtxtPtr>(ctx)));
        return run && !run->stopped() ? run : nullptr;
    }

    bool stopped() const { return FAILED(handlerFailure_) || parseFailed_; }

    // A failing handler ends the parse with its code.
    void check(HRESULT hr) {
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
            std::vector<std::u16string>& prefixes = run->prefixes_.emplace_back();
            if (!run->content_) return S_OK;
            for (int i = 0; i < namespaceCount; ++i) {
                std::u16string name = utf16(namespaces[2 * i]);
                std::u16string target = utf16(namespaces[2 * i + 1]);
                HRESULT hr =
                    run->content_->startPrefixMapping(name.data(), static_cast<int>(name.size()),
                                                      target.data(), static_cast<int>(target.size()));
                prefixes.push_back(std::move(name));
                if (FAILED(hr)) return hr;
            }
            run->attributes_->clear();
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar** a = attributes + 5 * i;
                CSaxAttributes::Attribute attribute{utf16(a[2]), utf16(a[0]), utf16(a[0]),
                                                    from_Xml(a[3], static_cast<std::size_t>(a[4] - a[3]))};
                if (a[1]) attribute.qName = utf16(a[1]) + u":" + attribute.qName;
                run->attributes_->add(std::move(attribute));
            }
            Names names = names_Of(localName, prefix, uri);
            return run->content_->startElement(names.uri.data(), static_cast<int>(names.uri.size()),
                                               names.local.data(), static_cast<int>(names.local.size()),
                                               names.qName.data(), static_cast<int>(names.qName.size()),
                                               run->attributes_.Get());
        });
    }

    static void on_EndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix,
                              const xmlChar* uri) {
        CSaxRun* run = of(ctx);
        if (!run) return;
        run->guarded_Call([&] {
            std::vector<std::u16string> prefixes;
            if (!run->prefixes_.empty()) {
                prefixes = std::move(run->prefixes_.back());
                run->prefixes_.pop_back();
            }
            if (!run->content_) return S_OK;
            Names names = names_Of(localName, prefix, uri);
            HRESULT hr = run->content_->endElement(names.uri.data(), static_cast<int>(names.uri.size()),
                                                   names.local.data(), static_cast<int>(names.local.size()),
                                                   names.qName.data(), static_cast<int>(names.qName.size()));
            for (auto it = prefixes.rbegin(); SUCCEEDED(hr) && it != prefixes.rend(); ++it)
                hr = run->content_->endPrefixMapping(it->data(), static_cast<int>(it->size()));
            return hr;
        });
    }

    static void on_Characters(void* ctx, const xmlChar* chars, int length) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            std::u16string text = from_Xml(chars, static_cast<std::size_t>(length));
            return run->content_->characters(text.data(), static_cast<int>(text.size()));
        });
    }

    static void on_IgnorableWhitespace(void* ctx, const xmlChar* chars, int length) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            std::u16string text = from_Xml(chars, static_cast<std::size_t>(length));
            return run->content_->ignorableWhitespace(text.data(), static_cast<int>(text.size()));
        });
    }

    static void on_ProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
        CSaxRun* run = of(ctx);
        if (!run || !run->content_) return;
        run->guarded_Call([&] {
            std::u16string name = utf16(target), text = utf16(data);
            return run->content_->processingInstruction(name.data(), static_cast<int>(name.size()),
                                                        text.data(), static_cast<int>(text.size()));
        });
    }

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
        xmlSAX2NotationDecl(ctx, name, publicId, systemId);
        CSaxRun* run = of(ctx);
        if (!run || !run->dtd_) return;
        run->guarded_Call([&] {
            std::u16string n = utf16(name), p = utf16(publicId), s = utf16(systemId);
            return run->dtd_->notationDecl(n.data(), static_cast<int>(n.size()), p.data(),
                                           static_cast<int>(p.size()), s.data(), static_cast<int>(s.size()));
        });
    }

    static void on_UnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar* publicId,
                                      const xmlChar* systemId, const xmlChar* notation) {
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
        auto* run = static_cast<CSaxRun*>(CLoadGuard::get_User(static_cast<xmlParserCtxtPtr>(ctx)));
        if (!run || !error || FAILED(run->handlerFailure_)) return;
        std::string message = error->message ? error->message : "";
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        std::u16string text = text::from_Utf8(message);
        ISAXErrorHandler* handler = run->errors_.Get();
        if (error->level == XML_ERR_FATAL) {
            if (run->parseFailed_) return;
            run->parseFailed_ = true;
            if (handler) handler->fatalError(run->locator_.Get(), text.c_str(), E_FAIL);
        } else if (handler) {
            HRESULT hr = error->level == XML_ERR_ERROR
                             ? handler->error(run->locator_.Get(), text.c_str(), E_FAIL)
                             : handler->ignorableWarning(run->locator_.Get(), text.c_str(), S_OK);
            run->check(hr);
        }
    }

    struct Names {
        std::u16string uri, local, qName;
    };
    static Names names_Of(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
        Names names{utf16(uri), utf16(localName), utf16(localName)};
        if (prefix) names.qName = utf16(prefix) + u":" + names.local;
        return names;
    }

    template <class Call>
    void guarded_Call(Call&& call) {
        check(guard(std::forward<Call>(call)));
    }

    ComPtr<ISAXContentHandler> content_;
    ComPtr<ISAXDTDHandler> dtd_;
    ComPtr<ISAXErrorHandler> errors_;
    std::string url_;
    xmlParserCtxtPtr ctxt_ = nullptr;
    // Counted objects: a handler may keep a reference beyond the parse (the locator then reports nothing).
    ComPtr<CSaxLocator> locator_ = com::make_object<CSaxLocator>();
    ComPtr<CSaxAttributes> attributes_ = com::make_object<CSaxAttributes>();
    std::vector<std::vector<std::u16string>> prefixes_;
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
        CSaxRun run(*this, to_Xml(baseUrl_));
        if (V_VT(&input) == VT_BSTR) {
            std::string bytes = to_Xml(view_Of(V_BSTR(&input)));
            return run.run(
                [&](auto&& push) {
                    for (std::size_t at = 0; at < bytes.size(); at += kChunk)
                        if (!push(bytes.data() + at, std::min(kChunk, bytes.size() - at))) break;
                    return S_OK;
                },
                kXsltParseOptions | XML_PARSE_IGNORE_ENC);
        }
        ComPtr<ISequentialStream> stream =
            V_VT(&input) == VT_UNKNOWN ? as_Stream(V_UNKNOWN(&input)) : ComPtr<ISequentialStream>();
        if (!stream) return E_INVALIDARG;
        return run.run(
            [&](auto&& push) -> HRESULT {
                std::vector<char> buffer(kChunk);
                for (;;) {
                    ULONG got = 0;
                    HRESULT hr = stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &got);
                    if (FAILED(hr)) return hr;
                    if (got == 0) return S_OK;
                    if (!push(buffer.data(), std::min<std::size_t>(got, buffer.size()))) return S_OK;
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
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path->c_str(), "rbe"), std::fclose);
        if (!file) return HRESULT_FROM_WIN32(win::error_FromErrno(errno));
        CSaxRun run(*this, to_DocumentUrl(location));
        return run.run(
            [&](auto&& push) -> HRESULT {
                std::vector<char> buffer(kChunk);
                for (;;) {
                    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
                    if (got == 0)
                        return std::ferror(file.get()) ? HRESULT_FROM_WIN32(ERROR_READ_FAULT) : S_OK;
                    if (!push(buffer.data(), got)) return S_OK;
                }
            },
            kXsltParseOptions);
    });
}

}  // namespace xml
