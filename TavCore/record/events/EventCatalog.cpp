/*
 * Reads the XML catalogue of event types and puts its labels into the types of the given lists.
 * load_EventCatalog opens the resource, the archive in it and the document in that, then passes
 * the stream to read_EventCatalog, which runs a SAX reader over it. The reader calls
 * CCatalogHandler for each element and piece of text; the handler remembers between calls the
 * current type, whether the wanted language is open, and the text so far. The overloads for a
 * single list wrap it in an array of one.
 */
#include "TavCore/record/events/EventCatalog.h"

#include <cstring>
#include <string>
#include <vector>

#include "TavCore/record/events/CEventTypeList.h"
#include "platform/com/ComObject.h"
#include "platform/com/variant.h"
#include "platform/resources/resources.h"
#include "streams/archives.h"
#include "streams/storages.h"
#include "streams/streams.h"
#include "streams/xml.h"

namespace core {

namespace {

constexpr WORD kCatalogResource = 20003;

std::u16string_view view_Of(const char16_t* text, int length) {
    return text && length > 0 ? std::u16string_view(text, static_cast<std::size_t>(length))
                              : std::u16string_view();
}

// Compares the units as bytes: the catalogue's names and attributes are compared at every element.
bool is(std::u16string_view text, std::u16string_view wanted) {
    // The empty case is decided first because an empty view may hold a null pointer, which memcmp
    // must not be given.
    return text.size() == wanted.size() &&
           (text.empty() || std::memcmp(text.data(), wanted.data(), text.size() * sizeof(char16_t)) == 0);
}

std::u16string_view attribute(ISAXAttributes* attributes, std::u16string_view name) {
    const char16_t* value = nullptr;
    int length = 0;
    if (!attributes ||
        FAILED(attributes->getValueFromQName(name.data(), static_cast<int>(name.size()), &value, &length)))
        return {};
    return view_Of(value, length);
}

std::u16string_view kind_Name(const CEventTypeList& list) {
    return list.kind() == u'P' ? u"person" : u"family";
}

// Takes the events of the lists' kinds in document order: an "event" of a list's kind selects its type in
// that list, a "description" in the language enables its label elements, whose texts set the labels.
class CCatalogHandler final : public com::ComObject<ISAXContentHandler> {
public:
    // The handler copies the list pointers but does not own the lists, which must outlive the
    // parse.
    CCatalogHandler(std::span<CEventTypeList* const> lists, std::u16string_view language)
        : lists_(lists.begin(), lists.end()), language_(language) {}

    HRESULT startElement(const char16_t*, int, const char16_t* localName, int localLength, const char16_t*,
                         int, ISAXAttributes* attributes) override {
        std::u16string_view name = view_Of(localName, localLength);
        text_.clear();
        if (is(name, u"event")) {
            const std::u16string_view tag = attribute(attributes, u"id");
            const std::u16string_view kind = attribute(attributes, u"type");
            type_ = nullptr;
            // An event whose kind matches no list leaves type_ null, and its descriptions are then
            // passed over. With two lists of one kind, the type of the last is labelled.
            for (CEventTypeList* list : lists_)
                if (!tag.empty() && is(kind, kind_Name(*list))) type_ = list->find_EventType(tag);
        } else if (is(name, u"description") && type_ && !inLanguage_) {
            // The name "description" serves both the language element and a label inside it; the
            // test of inLanguage_ above keeps the inner one from being taken for a new language.
            // The depth is noted before it is raised: a language element opened at depth 2 has its
            // labels at depth 3.
            inLanguage_ = is(attribute(attributes, u"xml:lang"), language_);
            languageDepth_ = depth_;
        }
        ++depth_;
        return S_OK;
    }

    HRESULT endElement(const char16_t*, int, const char16_t* localName, int localLength, const char16_t*,
                       int) override {
        // Lowered first, so that an element ends with the depth it started at. With languageDepth_
        // 2, the inner "description" ends at 3 and sets a label, while the outer one ends at 2 and
        // closes the language.
        --depth_;
        std::u16string_view name = view_Of(localName, localLength);
        if (is(name, u"event")) {
            type_ = nullptr;
            inLanguage_ = false;
        } else if (inLanguage_ && depth_ == languageDepth_) {
            inLanguage_ = false;
        } else if (inLanguage_ && type_ && !text_.empty()) {
            if (is(name, u"description")) type_->set_Description(text_);
            if (is(name, u"short")) type_->set_Short(text_);
            if (is(name, u"long")) type_->set_Long(text_);
        }
        text_.clear();
        return S_OK;
    }

    HRESULT characters(const char16_t* chars, int length) override {
        // The reader may deliver one text in several pieces, so they are joined until the element
        // ends.
        if (inLanguage_) text_.append(view_Of(chars, length));
        return S_OK;
    }

    // The remaining callbacks have nothing to do but must succeed, since a failure code would stop
    // the parse.
    HRESULT putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT startDocument() override { return S_OK; }
    HRESULT endDocument() override { return S_OK; }
    HRESULT startPrefixMapping(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT endPrefixMapping(const char16_t*, int) override { return S_OK; }
    HRESULT ignorableWhitespace(const char16_t*, int) override { return S_OK; }
    HRESULT processingInstruction(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT skippedEntity(const char16_t*, int) override { return S_OK; }

private:
    std::vector<CEventTypeList*> lists_;
    std::u16string language_;
    // Borrowed from its list; null outside an event of a wanted kind.
    CEventType* type_ = nullptr;
    bool inLanguage_ = false;
    int depth_ = 0;
    // The depth of the enabled "description" element, whose children hold the labels.
    int languageDepth_ = 0;
    std::u16string text_;
};

}  // namespace

HRESULT read_EventCatalog(CEventTypeList& list, IStream* document, std::u16string_view language) {
    CEventTypeList* const lists[] = {&list};
    return read_EventCatalog(lists, document, language);
}

HRESULT read_EventCatalog(std::span<CEventTypeList* const> lists, IStream* document,
                          std::u16string_view language) {
    if (!document) return E_INVALIDARG;
    ComPtr<IMSXMLFactory> factory;
    HRESULT hr = CreateMSXMLFactory(&factory);
    ComPtr<ISAXXMLReader> reader;
    if (SUCCEEDED(hr)) hr = factory->new_SAXReader(&reader);
    if (FAILED(hr)) return hr;
    auto handler = com::make_object<CCatalogHandler>(lists, language);
    hr = reader->putContentHandler(handler.Get());
    if (FAILED(hr)) return hr;
    // The variant borrows the stream without taking a reference, so it must not be cleared, which
    // would release the caller's stream.
    VARIANT input{};
    input.vt = VT_UNKNOWN;
    input.punkVal = document;
    return reader->parse(input);
}

HRESULT load_EventCatalog(CEventTypeList& list, std::u16string_view language) {
    CEventTypeList* const lists[] = {&list};
    return load_EventCatalog(lists, language);
}

HRESULT load_EventCatalog(std::span<CEventTypeList* const> lists, std::u16string_view language) {
    // Any function of this library would do here: its address only serves to find the module that
    // holds the resource, which need not be the executable.
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&catalog_Language));
    ComPtr<IStream> archive;
    HRESULT hr = CreateStreamOnResourceW(&archive, module, MAKEINTRESOURCEW(kCatalogResource), u"ZIP");
    ComPtr<IStorageIn> storage;
    if (SUCCEEDED(hr)) hr = CreateStorageInOnZipStreamW(&storage, archive.Get(), nullptr, 0);
    ComPtr<IStream> document;
    if (SUCCEEDED(hr)) hr = storage->open_Stream(&document, u"events.xml");
    return SUCCEEDED(hr) ? read_EventCatalog(lists, document.Get(), language) : hr;
}

std::u16string_view catalog_Language(int languageIndex) {
    // These are compared unit by unit with "xml:lang", so "de" would not match an element marked
    // "de-DE" or "DE".
    return languageIndex == 0 ? u"de" : u"en";
}

}  // namespace core
