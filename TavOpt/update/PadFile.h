// PAD files (the public Portable Application Description format, root element XML_DIZ_INFO) and the maker's
// update feed (RSS, one item per product), read into versions and feed entries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/IRemoteVersionManager.h"
#include "platform/com/ComPtr.h"
#include "platform/xml/dom.h"

namespace opt::update {

// The document at a local path; null when it cannot be read or parsed.
ComPtr<IXMLDOMDocument2> load_XmlFile(const std::u16string& path);
// The same from text.
ComPtr<IXMLDOMDocument2> load_XmlText(const std::u16string& text);
// The text of the first node the XPath selects; empty when none.
std::u16string select_Text(IXMLDOMNode* node, const char16_t* query);

// The version a PAD document offers: its program version, name, download address and description. Null
// when the name or the address is missing. (The download service decides which addresses it fetches.)
ComPtr<IRemoteVersion> read_PadVersion(IXMLDOMNode* document);

struct FeedItem {
    std::u16string guid;  // registry form with braces
    std::u16string link;  // the product's PAD file
    std::u16string title;
};
std::vector<FeedItem> read_FeedItems(IXMLDOMNode* document);

// The file name of a download address: the part after its last "/" or "\", without query or fragment.
// Nothing when that part cannot be a plain file name in a folder of ours ("..", empty, a drive, ...).
std::optional<std::u16string> installer_FileName(std::u16string_view location);

bool is_HttpsAddress(std::u16string_view address);

}  // namespace opt::update
