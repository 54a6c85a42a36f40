/*
 * Finds the encoding a file on disk would be decoded with and registers that lookup in the tree's
 * format table during static initialization.
 */
#include "TavCore/formats/gedcom/GedcomFileEncoding.h"

#include "TavCore/formats/gedcom/GedcomEncodingChoice.h"
#include "TavCore/tree/TreeFormats.h"
#include "platform/com/ComPtr.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace core {

std::u16string find_GedcomFileEncoding(const char16_t* path) {
    ComPtr<IStream> stream;
    GedcomEncodingChoice choice;
    // With no_Char the choice still holds an encoding guessed from the bytes, which is discarded
    // here.
    if (!path || FAILED(CreateStreamOnFileW(&stream, path, GENERIC_READ)) ||
        FAILED(choose_GedcomEncoding(stream.Get(), choice)) || choice.reason == GedcomEncodingReason::no_Char)
        return {};
    return choice.encoding;
}

namespace {

[[maybe_unused]] const bool kEncodingInstalled =
    (tree_Formats().encoding_Of = &find_GedcomFileEncoding, true);

}  // namespace

}  // namespace core
