/*
 * Holds a whole text in one block and cuts it into lines in place, and grows a second kind of
 * buffer for appended text. Loading and assigning both end in take, which sets the reading
 * position back to the start. Reading then writes zeros over the line ends, so a text can be read
 * through once per load. A block detached from the growable buffer can be attached as a text once
 * c_str has put the zero behind it.
 */
#include "TavCore/formats/text/CTextBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "TavCore/formats/text/CTextDecoder.h"
#include "TavCore/formats/text/ScanUnits.h"
#include "platform/win/file.h"
#include "platform/win/largeblock.h"
#include "platform/win/ownedhandle.h"

namespace {

struct CUnmapView {
    void operator()(const void* view) const { UnmapViewOfFile(view); }
};

// A whole file's text is written once from start to end: huge pages take far fewer faults.
template <class Unit>
CBlock<Unit> allocate_Block(std::size_t count) {
    // Without this test the product could wrap round and give a block far smaller than count.
    if (count > SIZE_MAX / sizeof(Unit)) return nullptr;
    return CBlock<Unit>(static_cast<Unit*>(mem::alloc_WrittenBlock(count * sizeof(Unit))));
}

}  // namespace

template <class Unit>
void CLineText<Unit>::take(CBlock<Unit> block, std::size_t count) {
    start_ = std::move(block);
    length_ = start_ ? count : 0;
    cursor_ = 0;
    lines_ = 0;
    lineEnd_ = LineEnd::line_Break;
}

template <class Unit>
void CLineText<Unit>::free() {
    take(nullptr, 0);
}

// With "ab\r\nc" (length 5) the first call stops at n = 2, skips two units and leaves the cursor
// at 4. The second stops at the terminating zero, reports text_End and leaves the cursor at 6, one
// past the length, which is why the test is >= and not ==.
template <class Unit>
Unit* CLineText<Unit>::read_Line() {
    if (!start_ || cursor_ >= length_) return nullptr;
    Unit* line = start_.get() + cursor_;
    const std::size_t left = length_ - cursor_;
    // line[left] is the text's terminating zero, so the scan needs no bound. Every unit that ends a line is
    // below a blank: most units are passed with one comparison.
    using Code = std::make_unsigned_t<Unit>;
    std::size_t n = 0;
    for (;; ++n) {
        if constexpr (std::is_same_v<Unit, char16_t>) n += find_UnitBelow(line + n, left - n, u'\r' + 1);
        const Code unit = static_cast<Code>(line[n]);
        // A tab is below the limit too but ends no line, so the units that get this far are
        // compared one by one.
        if (unit > Code('\r')) continue;
        if (unit == Code('\r') || unit == Code('\n') || unit == 0) break;
    }
    const Unit stop = line[n];
    line[n] = 0;
    ++lines_;
    std::size_t breakLength = stop == Unit('\r') && n + 1 < left && line[n + 1] == Unit('\n') ? 2 : 1;
    // A zero before the end of the text ends a line as well; only the zero at position left is the
    // text's own.
    lineEnd_ = stop != Unit(0) ? LineEnd::line_Break : n < left ? LineEnd::zero_Unit : LineEnd::text_End;
    cursor_ += n + breakLength;
    return line;
}

// The template's bodies are in this file, so each unit type in use has to be instantiated here.
template class CLineText<char16_t>;
template class CLineText<char>;

bool CTextBuffer::load_File(const char16_t* path, bool force) {
    free();
    win::COwnedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 2) return false;
    win::COwnedHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return false;
    std::unique_ptr<const void, CUnmapView> view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    if (!view) return false;
    const BYTE* bytes = static_cast<const BYTE*>(view.get());
    const std::size_t count = static_cast<std::size_t>(size.QuadPart);
    TextDecoderPtr decoder = force ? create_OemDecoder() : create_TextDecoder(bytes, count);
    if (!decoder) return false;
    // This size has room for the terminating zero, while the count decode_Wide returns leaves it
    // out, as attach expects.
    const std::size_t units = decoder->get_WideSize(count);
    CBlock<char16_t> block = allocate_Block<char16_t>(units);
    if (!block) return false;
    std::size_t written = decoder->decode_Wide(block.get(), units, bytes, count);
    attach(std::move(block), written);
    return true;
}

void CTextBufferA::assign(const char* bytes, std::size_t size) {
    free();
    std::size_t length = bytes ? strnlen(bytes, size) : 0;
    CBlock<char> block = allocate_Block<char>(length + 1);
    if (!block) return;
    if (length) std::memcpy(block.get(), bytes, length);
    block[length] = 0;
    take(std::move(block), length);
}

bool CWideBuffer::reserve(std::size_t count) {
    CBlock<char16_t> storage = allocate_Block<char16_t>(std::max<std::size_t>(count, 1));
    std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[kScratchBytes]);
    // Both blocks exist before a member changes, so a failure leaves the old buffer as it was.
    if (!storage || !scratch) return false;
    start_ = std::move(storage);
    scratch_ = std::move(scratch);
    size_ = 0;
    capacity_ = count;
    return true;
}

// With capacity 100 and 90 units held, appending 20 grows the block to 220. The units must not lie
// in this buffer, since growing may move it.
bool CWideBuffer::append(const char16_t* units, std::size_t count) {
    if (size_ + count > capacity_) {
        std::size_t grown = 2 * capacity_ + count;
        auto* moved = static_cast<char16_t*>(std::realloc(start_.get(), grown * sizeof(char16_t)));
        if (!moved) return false;
        (void)start_.release();
        // The old pointer was released and not freed, because realloc has already taken that block
        // over. If realloc fails, start_ still owns the old block.
        start_.reset(moved);
        mem::advise_HugePages(moved, grown * sizeof(char16_t));
        capacity_ = grown;
    }
    // Zero units are copied too: every appended unit is defined.
    if (count) std::memcpy(start_.get() + size_, units, count * sizeof(char16_t));
    size_ += count;
    return true;
}

// The zero is appended and then taken off the count, so the next append overwrites it. That append
// may also move the block and make this pointer invalid.
const char16_t* CWideBuffer::c_str() {
    static constexpr char16_t kZero = 0;
    if (!append(&kZero, 1)) return nullptr;
    --size_;
    return start_.get();
}

void CWideBuffer::free() {
    start_.reset();
    scratch_.reset();
    size_ = capacity_ = 0;
}

// The scratch block stays. With capacity 0 and no block, the next append allocates a new one.
CBlock<char16_t> CWideBuffer::detach() {
    size_ = capacity_ = 0;
    return std::move(start_);
}
