/*
 * Classifies a document by its first eight bytes and uses the ending of the name only when the
 * file is empty. Two of the signatures are not enough by themselves: a converter library must also
 * load and accept the file, or it counts as text. An accepted compound file is then split by
 * whether it has a summary information stream.
 */
#include "Pixelon/formats/documents/DocumentType.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Pixelon/codecs/CFile.h"
#include "Pixelon/formats/documents/ConverterFile.h"
#include "platform/com/ComPtr.h"
#include "platform/com/CompoundStorage.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace pixelon {

namespace {

bool starts_With(const unsigned char* head, size_t length, std::string_view magic) {
    // A file shorter than the signature never matches, so the zero bytes that fill up head are not
    // compared.
    return length >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
}

// True when the named converter is installed and takes the file.
bool converter_Accepts(const char16_t* library, const char16_t* path) {
    CConverterFile converter(library);
    return converter.is_FormatCorrect(path);
}

DocumentType type_By_Name(std::u16string_view path) {
    // A shorter path cannot hold the ending, and the subtraction below would wrap around.
    if (path.size() < 4) return DOCUMENT_TEXT;
    const std::u16string_view ending = path.substr(path.size() - 4);
    if (text::compare_NoCase(ending, u".doc") == 0) return DOCUMENT_WORD;
    if (text::compare_NoCase(ending, u".rtf") == 0) return DOCUMENT_RTF;
    return DOCUMENT_TEXT;
}

}  // namespace

bool has_SummaryInformation(const char16_t* path) {
    ComPtr<IStorage> storage;
    ComPtr<IStream> summary;
    return SUCCEEDED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)) &&
           SUCCEEDED(storage->OpenStream(u"\x0005SummaryInformation", nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &summary));
}

DocumentType document_Type(const char16_t* path) {
    if (!path) return DOCUMENT_MISSING;
    FilePtr file(_wfopen(path, u"rb"));
    if (!file) return DOCUMENT_MISSING;
    unsigned char head[8] = {};
    const size_t length = std::fread(head, 1, sizeof(head), file.get());
    // Closed before the converter or StgOpenStorage opens the same path, the latter asking for
    // exclusive access.
    file.reset();
    if (length == 0) return type_By_Name(path);
    if (starts_With(head, length, "{\\rtf")) return DOCUMENT_RTF;
    // The length is given because the signature ends in a zero byte, at which a plain literal
    // would be cut to three.
    if (starts_With(head, length, std::string_view("\xDB\xA5\x2D\x00", 4))) return DOCUMENT_OLD_WORD;
    if (starts_With(head, length, "MZ")) return DOCUMENT_PROGRAM;
    if (starts_With(head, length, "\x31\xBE") || starts_With(head, length, "\x32\xBE"))
        return converter_Accepts(u"WRITE32.WPC", path) ? DOCUMENT_WRITE : DOCUMENT_TEXT;
    if (starts_With(head, length, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        if (!converter_Accepts(u"MSWD6_32.WPC", path)) return DOCUMENT_TEXT;
        return has_SummaryInformation(path) ? DOCUMENT_WORD_SUMMARY : DOCUMENT_WORD;
    }
    return DOCUMENT_TEXT;
}

}  // namespace pixelon
