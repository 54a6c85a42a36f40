// Text objects: the string reader, the text collector, the XML escape writer and the print writer.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/xml/escape.h"
#include "streams/Buffers.h"
#include "streams/Guard.h"
#include "streams/WriteAll.h"

namespace streams {

namespace {

// Reads a caller's text, which must outlive the reader.
class CStringReader final : public com::ComObject<IReader> {
public:
    // Keeps only the pointer and the length; the text needs no terminator.
    CStringReader(const char16_t* text, ULONG length) : text_(text), length_(length) {}

    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override {
        // pos_ never passes length_, so the difference cannot wrap. At the end k is 0, and the
        // read answers S_OK with a count of 0, even for a null buffer.
        ULONG k = std::min(length_ - pos_, count);
        if (k > 0 && !buffer) return E_POINTER;
        if (k > 0) std::memcpy(buffer, text_ + pos_, k * sizeof(char16_t));
        pos_ += k;
        if (read) *read = k;
        return S_OK;
    }

private:
    const char16_t* text_;
    ULONG length_;
    ULONG pos_ = 0;
};

// Collects text in one growing block. length_ counts the units written and never the terminator,
// which get_Text puts behind them and the next Write overwrites.
class CCharWriter final : public com::ComObject<ICharWriter, IStringable> {
public:
    // A capacity of 0 still allocates one unit, but capacity_ stays 0, so the first write or
    // terminator goes through resize.
    explicit CCharWriter(ULONG capacity)
        : block_(new char16_t[capacity ? capacity : 1]), capacity_(capacity) {}

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (count == 0) return S_OK;
        if (!text) return E_POINTER;
        return guard([&] {
            // Doubling keeps the number of copies low, and adding count makes sure that the new
            // text fits: with capacity 10, length 8 and count 5, 13 units are needed and the block
            // grows to 25.
            if (std::size_t(length_) + count > capacity_) resize(2 * std::size_t(capacity_) + count);
            std::memcpy(block_.get() + length_, text, count * sizeof(char16_t));
            length_ += count;
            if (written) *written = count;
            return S_OK;
        });
    }

    // Either out pointer may be null. The text is lent, not copied: a later Write, or the growth
    // it causes, changes or replaces the block, so a caller must use the text before writing on.
    HRESULT get_Text(const char16_t** text, ULONG* length) override {
        return guard([&] {
            terminate();
            if (text) *text = block_.get();
            if (length) *length = length_;
            return S_OK;
        });
    }

    // The block and its capacity stay for the next text.
    HRESULT clear_Text() override {
        length_ = 0;
        return S_OK;
    }

    HRESULT WriteStr(const char16_t* text, ULONG* written) override {
        return Write(text, static_cast<ULONG>(text::length(text)), written);
    }

    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        return get_Text(text, nullptr);
    }

private:
    void terminate() {
        // A full block has no room for the terminator: with length and capacity both 10, it grows
        // to 21.
        if (length_ + 1 > capacity_) resize(2 * std::size_t(capacity_) + 1);
        block_[length_] = 0;
    }

    // The new block is allocated before the old one is let go, so when the allocation throws, the
    // collected text and its capacity are unchanged. The limit keeps the capacity within a ULONG.
    void resize(std::size_t capacity) {
        if (capacity > 0xFFFFFFFFu) throw E_OUTOFMEMORY;
        std::unique_ptr<char16_t[]> block(new char16_t[capacity]);
        std::memcpy(block.get(), block_.get(), length_ * sizeof(char16_t));
        block_ = std::move(block);
        capacity_ = static_cast<ULONG>(capacity);
    }

    std::unique_ptr<char16_t[]> block_;
    ULONG capacity_;
    ULONG length_ = 0;
};

// Replaces the five XML special characters by their entities. A failing target ends the write with its code.
class CXmlEscapeWriter final : public com::ComObject<IWriter> {
public:
    explicit CXmlEscapeWriter(IWriter* target) : target_(target) {}

    // The count in written is of source units, not of the longer output, so a caller can compare
    // it with count.
    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count > 0 && !text) return E_POINTER;
        // Start of the run that has not been passed on yet. Plain units are not written one by one
        // but as a run before the next entity: for "a<b" the target gets "a", the entity and,
        // after the loop, "b".
        ULONG from = 0;
        for (ULONG i = 0; i < count; ++i) {
            const std::u16string_view entity = xml::entity_Of(text[i], xml::Quotes::both).wide;
            if (entity.empty()) continue;
            HRESULT hr = write_All(target_.Get(), text + from, i - from);
            if (SUCCEEDED(hr))
                hr = write_All(target_.Get(), entity.data(), static_cast<ULONG>(entity.size()));
            // A run and the entity behind it count as taken only together, so from still names the
            // start of that run.
            if (FAILED(hr)) {
                *written = from;
                return hr;
            }
            from = i + 1;
        }
        // The rest behind the last entity, or the whole text when nothing needed replacing.
        HRESULT hr = write_All(target_.Get(), text + from, count - from);
        *written = SUCCEEDED(hr) ? count : from;
        return hr;
    }

private:
    ComPtr<IWriter> target_;
};

// Formatted printing into a resettable writer; the line end is LF.
class CPrintWriter final : public com::ComObject<IResettableWriter, IPrintWriter> {
public:
    CPrintWriter(IResettableWriter* target, ULONG bufferChars)
        : target_(target), block_(new char16_t[bufferChars]), size_(bufferChars) {}

    // Passed straight on. The prints keep nothing back in block_ either, so plain writes and
    // prints reach the target in the order of the calls.
    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        return target_->Write(text, count, written);
    }
    HRESULT reset_Writer(IStream* target) override { return target_->reset_Writer(target); }
    HRESULT close_Writer() override { return target_->close_Writer(); }

    HRESULT print_Formatted(const char16_t* format, ...) override {
        va_list args;
        va_start(args, format);
        // Each print formats from the start of the block, and the text is written before the call
        // returns. A negative result is a failure, and then nothing reaches the target.
        int n = text::vformat_To(block_.get(), size_, format, args);
        va_end(args);
        if (n < 0) return E_FAIL;
        return write_All(target_.Get(), block_.get(), static_cast<ULONG>(n));
    }

    HRESULT print_NewLine() override { return write_All(target_.Get(), u"\n", 1); }

    HRESULT print_FormattedLine(const char16_t* format, ...) override {
        va_list args;
        va_start(args, format);
        int n = text::vformat_To(block_.get(), size_, format, args);
        va_end(args);
        // The line end must fit behind the text.
        if (n < 0 || ULONG(n) >= size_) return E_FAIL;
        // Text and line end go out in one write, whose length makes a terminator needless. With
        // size_ 80, a text of 79 units gets its LF at index 79, while one of 80 was refused above.
        block_[n] = u'\n';
        return write_All(target_.Get(), block_.get(), static_cast<ULONG>(n) + 1);
    }

private:
    ComPtr<IResettableWriter> target_;
    std::unique_ptr<char16_t[]> block_;
    ULONG size_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

// A null text is accepted only as an empty one, with length 0.
HRESULT CreateStringReaderW(IReader** out, const char16_t* text, ULONG length) {
    if (!text && length > 0) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CStringReader>(out, text, length);
}

HRESULT CreateCharWriter(ICharWriter** out, ULONG initialCapacity) {
    return make_Export<CCharWriter>(out, initialCapacity);
}

HRESULT CreateXmlEscapeWriter(IWriter** out, IWriter* target) {
    if (!target) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CXmlEscapeWriter>(out, target);
}

HRESULT CreateResettablePrintWriter(IPrintWriter** out, IResettableWriter* target, ULONG bufferChars) {
    if (!target) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    // A size of 0 chooses the default; a block without units could not hold even a line end.
    return make_Export<CPrintWriter>(out, target, bufferChars ? bufferChars : kDefaultBufferSize);
}

}  // extern "C"
