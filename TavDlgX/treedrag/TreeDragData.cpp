/*
 * Packs tree items into flat byte records, unpacks them again, and carries such bytes through OLE
 * as global memory. write_Record and RecordReader::next must agree on every offset, since the
 * layout is spelled out by hand in both. On the sending side make_DragData keeps the finished
 * bytes and copies them out for each request. On the receiving side read_Format copies the bytes
 * out and frees the medium, and a RecordReader can then walk them.
 */
#include "TavDlgX/treedrag/TreeDragData.h"

#include <algorithm>

#include "platform/com/DataSource.h"
#include "platform/win/globalmem.h"

namespace treedrag {

namespace {

constexpr HRESULT kNoFormat = static_cast<HRESULT>(0x80040064L);  // DV_E_FORMATETC
constexpr HRESULT kNoMedium = static_cast<HRESULT>(0x80040069L);  // DV_E_TYMED
// The text capacity the items are read with, terminator included.
constexpr std::uint32_t kTextCapacity = 256;

void put32(std::string& out, std::uint32_t value) {
    // The lowest byte goes first whatever the host's byte order: 300 (0x12C) is written as 2C 01
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Does no range check of its own: the caller must know that four bytes follow the offset, as
// next() does by its first size test.
std::uint32_t get32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

class CDragData final : public com::DataSource<> {
public:
    CDragData(CLIPFORMAT format, std::string bytes) : format_(format), bytes_(std::move(bytes)) {}
    HRESULT QueryGetData(FORMATETC* format) override {
        // Only the clipboard format and the medium are compared; the aspect and the index of the
        // request play no part.
        if (!format || format->cfFormat != format_) return kNoFormat;
        return format->tymed & TYMED_HGLOBAL ? S_OK : kNoMedium;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        // Each call hands out a fresh block, so the object can be asked repeatedly. The null
        // pUnkForRelease below makes the receiver the block's owner, who frees it with GlobalFree.
        HGLOBAL block = win::global_Copy(bytes_.data(), bytes_.size());
        if (!block) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    CLIPFORMAT format_;
    std::string bytes_;
};

}  // namespace

void write_Record(std::string& out, const Record& record) {
    // 255 characters plus the zero just fill the capacity of 256 written below.
    const std::u16string_view text =
        std::u16string_view(record.text).substr(0, std::min(record.text.size(), kMaxText));
    put32(out, kRecordMask);
    put32(out, record.handle);
    put32(out, record.state);
    put32(out, record.stateMask);
    put32(out, 0);  // the source's text pointer means nothing elsewhere
    put32(out, kTextCapacity);
    put32(out, static_cast<std::uint32_t>(record.image));
    put32(out, static_cast<std::uint32_t>(record.selectedImage));
    put32(out, static_cast<std::uint32_t>(record.children));
    // Only the low 32 bits travel; next() extends their sign, so -1 comes back as -1.
    put32(out, static_cast<std::uint32_t>(record.data));
    // The length leaves out the zero that still follows the text: "AB" gives 2 here and 6 bytes of
    // text, a record of 50 bytes.
    put32(out, static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    out.append(2, '\0');
}

std::optional<Record> RecordReader::next() {
    // 44 bytes are the fixed part with the text length. A failed read leaves bytes_ untouched, so
    // at_End() tells a clean end from a broken record.
    if (bytes_.size() < kItemBytes + 4) return std::nullopt;
    Record record;
    record.handle = get32(bytes_, 4);
    record.state = get32(bytes_, 8);
    record.stateMask = get32(bytes_, 12);
    record.image = static_cast<std::int32_t>(get32(bytes_, 24));
    record.selectedImage = static_cast<std::int32_t>(get32(bytes_, 28));
    record.children = static_cast<std::int32_t>(get32(bytes_, 32));
    record.data = static_cast<std::int32_t>(get32(bytes_, 36));
    const std::uint32_t length = get32(bytes_, kItemBytes);
    // Each child needs a record of its own: a count the rest cannot hold is not ours.
    const std::size_t rest = bytes_.size() - kItemBytes - 4;
    // Capping the length first keeps the size sum small, and the refused negative count would turn
    // huge in the cast below.
    if (length > kMaxText || rest < (std::size_t{length} + 1) * 2 || record.children < 0) return std::nullopt;
    const std::size_t afterText = kItemBytes + 4 + (std::size_t{length} + 1) * 2;
    // The smallest record has 46 bytes: 40, the length, and a lone zero. With 100 bytes left a
    // count of 2 passes and 3 is refused. Dividing the rest avoids a product that could overflow.
    if (static_cast<std::size_t>(record.children) > (bytes_.size() - afterText) / (kItemBytes + 6))
        return std::nullopt;
    record.text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = kItemBytes + 4 + i * 2;
        record.text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes_[at]) |
                                                    (static_cast<unsigned char>(bytes_[at + 1]) << 8)));
    }
    bytes_.remove_prefix(afterText);
    return record;
}

ComPtr<IDataObject> make_DragData(CLIPFORMAT format, std::string bytes) {
    auto object = com::make_object<CDragData>(format, std::move(bytes));
    return ComPtr<IDataObject>(static_cast<IDataObject*>(object.Get()));
}

bool offers_Format(IDataObject* data, CLIPFORMAT format) {
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&asked) == S_OK;
}

// Gives nullopt when the format is not offered, the transfer fails or the block cannot be locked.
std::optional<std::string> read_Format(IDataObject* data, CLIPFORMAT format) {
    if (!offers_Format(data, format)) return std::nullopt;
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&asked, &medium)) || medium.tymed != TYMED_HGLOBAL) {
        if (medium.pUnkForRelease) medium.pUnkForRelease->Release();
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (const auto* start = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
        // GlobalSize may exceed the size asked for at allocation, so the string can carry extra
        // bytes after the last record.
        bytes.emplace(start, GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
    }
    // The medium is released even if the lock failed: through its owner when it names one,
    // otherwise by freeing the block.
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    else
        GlobalFree(medium.hGlobal);
    return bytes;
}

}  // namespace treedrag
