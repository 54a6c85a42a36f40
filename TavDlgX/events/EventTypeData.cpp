/*
 * Carries the tag of an event type through global memory, out into a data source and back from a
 * drop or the clipboard. The offer test, the reader and the writer all take their format from
 * tag_Format, so they cannot disagree on format or medium. The writer gives its memory to the data
 * source; the reader disposes of what it was handed.
 */
#include "TavDlgX/events/EventTypeData.h"

#include <cstring>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "platform/com/clipboard.h"
#include "platform/win/globalmem.h"

namespace {

// The clipboard is consulted only when no data is given; null comes back when it yields no data
// object.
ComPtr<IDataObject> data_Or_Clipboard(IDataObject* data) {
    if (data) return ComPtr<IDataObject>(data);
    ComPtr<IUnknown> held;
    ComPtr<IDataObject> clipboard;
    if (OleGetClipboard(&held) == S_OK && held) held.As(&clipboard);
    return clipboard;
}

FORMATETC tag_Format() {
    return FORMATETC{tavdlgx::registered().eventTypeFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace

bool offers_TypeTag(IDataObject* data) {
    ComPtr<IDataObject> source = data_Or_Clipboard(data);
    FORMATETC format = tag_Format();
    // Compared with S_OK because S_FALSE is a success code too and would pass SUCCEEDED.
    return source && source->QueryGetData(&format) == S_OK;
}

std::optional<std::u16string> read_TypeTag(IDataObject* data) {
    ComPtr<IDataObject> source = data_Or_Clipboard(data);
    FORMATETC format = tag_Format();
    STGMEDIUM medium{};
    if (!source || FAILED(source->GetData(&format, &medium)) || medium.tymed != TYMED_HGLOBAL)
        return std::nullopt;
    std::optional<std::u16string> tag;
    if (const auto* start = static_cast<const char16_t*>(GlobalLock(medium.hGlobal))) {
        // The text ends at its zero or at the end of the memory, whichever comes first.
        const std::size_t size = GlobalSize(medium.hGlobal) / sizeof(char16_t);
        std::size_t length = 0;
        while (length < size && start[length])
            ++length;
        // A text of length zero gives an empty tag, which differs from no tag at all.
        tag.emplace(start, length);
        GlobalUnlock(medium.hGlobal);
    }
    // With pUnkForRelease set, the provider still owns the memory and is only told to let go;
    // otherwise the receiver has to free it.
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    else
        GlobalFree(medium.hGlobal);
    return tag;
}

ComPtr<CObjectDataSource> make_TypeData(std::u16string_view tag) {
    auto source = com::make_object<CObjectDataSource>();
    // Room for the closing zero: BIRT takes (4 + 1) * 2 = 10 bytes.
    const std::size_t bytes = (tag.size() + 1) * sizeof(char16_t);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GHND, bytes);
    if (!medium.hGlobal) return nullptr;
    if (auto* start = static_cast<char16_t*>(GlobalLock(medium.hGlobal))) {
        std::memcpy(start, tag.data(), tag.size() * sizeof(char16_t));
        start[tag.size()] = 0;
        GlobalUnlock(medium.hGlobal);
    }
    FORMATETC format = tag_Format();
    // TRUE hands the memory over on success, so it is freed here only after a failure.
    if (FAILED(source->SetData(&format, &medium, TRUE))) {
        GlobalFree(medium.hGlobal);
        return nullptr;
    }
    return source;
}
