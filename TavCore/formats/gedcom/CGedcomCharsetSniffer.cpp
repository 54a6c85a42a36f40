/*
 * Names a text's encoding by asking the chained detector first, then the CHAR line, then the first
 * two bytes. The name handed out points into encoding_, so a later call that gets past the chained
 * detector replaces it.
 */
#include "TavCore/formats/gedcom/CGedcomCharsetSniffer.h"

#include <algorithm>

#include "TavCore/formats/gedcom/CGedcomLine.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "TavCore/formats/text/CTextBuffer.h"
#include "platform/text/text.h"

std::u16string CGedcomCharsetSniffer::find_CharEncoding(const BYTE* data, ULONG length) {
    CTextBufferA head;
    head.assign(reinterpret_cast<const char*>(data), std::min(length, kSniffedBytes));
    while (char* line = head.read_TextLineA()) {
        GedcomLineParts<char> parts;
        if (!split_GedcomLine(line, parts)) continue;
        // Four characters decide, so a tag such as "CHARSET" counts as CHAR too.
        std::u16string tag = text::widen(std::string_view(parts.tag).substr(0, 4));
        if (!text::equals_NoCase(tag, u"CHAR")) continue;
        auto value = text::from_CodePage(parts.value, text::CP_ACP);
        std::u16string encoding = value ? find_EncodingOfCharValue(*value) : std::u16string();
        // A CHAR line whose value maps to no encoding does not end the search; a later one may
        // still decide.
        if (!encoding.empty()) return encoding;
    }
    return {};
}

HRESULT CGedcomCharsetSniffer::detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data,
                                              ULONG length, ICharsetDetector* next) {
    if (!name || !skip) return E_POINTER;
    if (next && next->detect_Charset(name, skip, data, length, nullptr) == S_OK) return S_OK;
    if (!data) return S_FALSE;
    encoding_ = find_CharEncoding(data, length);
    // Exactly one zero byte decides: 30 00 gives UTF-16LE, 00 30 gives UTF-16BE.
    if (encoding_.empty() && length >= 2 && (data[0] == 0) != (data[1] == 0))
        encoding_ = data[0] ? u"UTF-16LE" : u"UTF-16BE";
    if (encoding_.empty()) return S_FALSE;
    *name = encoding_.c_str();
    *skip = 0;
    return S_OK;
}
