/*
 * Loads XML through the DOM and picks out by XPath what a PAD file or a feed offers, and also
 * checks download addresses. A failed load gives null and a failed query an empty text, so the
 * readers pass results along unchecked and test only the values they cannot do without.
 */
#include "TavOpt/update/PadFile.h"

#include "TavOpt/update/Versions.h"
#include "platform/com/bstr.h"
#include "platform/com/classes.h"
#include "platform/com/variant.h"
#include "platform/xml/classes.h"

namespace opt::update {

namespace {

ComPtr<IXMLDOMDocument2> new_Document() {
    xml::ensure_Classes();
    ComPtr<IXMLDOMDocument2> document;
    if (FAILED(CoCreateInstance(xml::CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&document))))
        return nullptr;
    // The callers query the document as soon as load returns, so loading must not go on in the
    // background.
    document->put_async(VARIANT_FALSE);
    return document;
}

}  // namespace

ComPtr<IXMLDOMDocument2> load_XmlFile(const std::u16string& path) {
    auto document = new_Document();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // A document that does not parse is reported as S_FALSE, which SUCCEEDED would let through,
    // hence the comparison with S_OK.
    if (!document || document->load(com::Variant(std::u16string_view(path)), &loaded) != S_OK ||
        loaded != VARIANT_TRUE)
        return nullptr;
    return document;
}

ComPtr<IXMLDOMDocument2> load_XmlText(const std::u16string& text) {
    auto document = new_Document();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    com::Bstr xmlText(text);
    if (!document || document->loadXML(xmlText.Get(), &loaded) != S_OK || loaded != VARIANT_TRUE)
        return nullptr;
    return document;
}

std::u16string select_Text(IXMLDOMNode* node, const char16_t* query) {
    if (!node) return {};
    ComPtr<IXMLDOMNode> found;
    com::Bstr path(query);
    if (node->selectSingleNode(path.Get(), &found) != S_OK || !found) return {};
    com::Bstr text;
    if (FAILED(found->get_text(text.ReleaseAndGetAddressOf()))) return {};
    return std::u16string(text.view());
}

ComPtr<IRemoteVersion> read_PadVersion(IXMLDOMNode* document) {
    const auto numbers = parse_DottedVersion(select_Text(document, u"//Program_Version/text()"));
    const std::u16string address = select_Text(document, u"//Primary_Download_URL/text()");
    const std::u16string name = select_Text(document, u"//Program_Name/text()");
    if (address.empty() || name.empty()) return nullptr;
    // The condition skips empty description elements, so the first one with text is taken,
    // whatever its language.
    const std::u16string description =
        select_Text(document, u"//Char_Desc_450[string-length(text()) > 0]/text()");
    // An unreadable program version does not reject the file; the version is then built from
    // default numbers.
    return com::make_object<CDownloadableVersion>(numbers.value_or(VersionNumbers{}), name, address,
                                                  description);
}

std::vector<FeedItem> read_FeedItems(IXMLDOMNode* document) {
    std::vector<FeedItem> items;
    if (!document) return items;
    ComPtr<IXMLDOMNodeList> nodes;
    com::Bstr query(u"//item");
    if (document->selectNodes(query.Get(), &nodes) != S_OK || !nodes) return items;
    LONG count = 0;
    nodes->get_length(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> item;
        // An item that cannot be fetched is skipped, but one lacking a guid, link or title is kept
        // with that field empty.
        if (nodes->get_item(i, &item) != S_OK || !item) continue;
        items.push_back({select_Text(item.Get(), u"guid/text()"), select_Text(item.Get(), u"link/text()"),
                         select_Text(item.Get(), u"title/text()")});
    }
    return items;
}

std::optional<std::u16string> installer_FileName(std::u16string_view location) {
    // The query goes first because it may hold slashes itself: "a/setup.exe?f=x/y" gives
    // "setup.exe", where cutting at the last slash first would give "y". An address ending in a
    // slash leaves an empty name and is refused below.
    location = location.substr(0, location.find_first_of(u"?#"));
    const auto slash = location.find_last_of(u"/\\");
    const std::u16string_view name =
        slash == std::u16string_view::npos ? location : location.substr(slash + 1);
    if (name.empty() || name == u"." || name == u".." || name.size() > 200) return std::nullopt;
    for (const char16_t c : name)
        if (c < u' ' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|')
            return std::nullopt;
    return std::u16string(name);
}

bool is_HttpsAddress(std::u16string_view address) {
    constexpr std::u16string_view scheme = u"https://";
    // Something must follow the scheme, so the bare eight characters are refused. Letter case in
    // the scheme does not matter.
    if (address.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char16_t c = address[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

}  // namespace opt::update
