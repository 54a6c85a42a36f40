/*
 * Builds an RTF document whose head, with its font and colour tables, can be settled only when the
 * body is complete. Body bytes are appended or escaped in place, copied to an optional capture,
 * and moved out of memory once they pass a size limit: to a scratch file, or to the target stream
 * after begin_Output. write_Document puts head, scratch file, body and closing braces together. In
 * direct mode a provisional head goes out first, and end_Output replaces it and shifts the body if
 * the tables turned out differently.
 */
#include "TavCore/rtf/CRtfWriter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>

#include "TavCore/html/HtmlEscape.h"
#include "platform/com/stream.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr const char16_t* kDefaultFont = u"Times New Roman";
constexpr COLORREF kBlack = 0;
// A body larger than this moves to the scratch file.
constexpr std::size_t kSpillLimit = std::size_t{1} << 20;
constexpr ULONG kWriteChunk = 1u << 16;

// The ASCII units that go into RTF as they are, one bit each: the printable ones but the specials.
constexpr std::uint64_t kPlainLow = ~std::uint64_t{0} << 0x20;
// Covers 0x40 to 0x7F, so each special's bit is its code less 0x40.
constexpr std::uint64_t kPlainHigh = ~(std::uint64_t{1} << (u'\\' - 0x40) |
                                       std::uint64_t{1} << (u'{' - 0x40) | std::uint64_t{1} << (u'}' - 0x40));

// The low six bits of the unit pick the bit in one of two masks. '{' is 0x7B: the high mask
// applies, bit 0x3B is cleared, so it is not plain. Units below 0x20 have no bit in the low mask
// and reach the switch in escape_Text.
constexpr bool is_Plain(char16_t c) {
    return c < 0x80 && ((c < 0x40 ? kPlainLow : kPlainHigh) >> (c & 0x3F) & 1);
}
static_assert(is_Plain(u' ') && is_Plain(u'~') && is_Plain(0x7F) && is_Plain(u'[') && !is_Plain(0x1F) &&
              !is_Plain(u'\\') && !is_Plain(u'{') && !is_Plain(u'}') && !is_Plain(0x80));

// The Windows-1252 byte of a character the code page has.
char ansi_Byte(char16_t c) {
    // In these ranges the Windows-1252 byte equals the Unicode value; only 0x80 to 0x9F are
    // assigned differently.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    char byte = '?';
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(&c), 1, &byte, 1, nullptr, nullptr);
    return byte;
}

HRESULT write_All(IStream* stream, std::string_view bytes) {
    while (!bytes.empty()) {
        const ULONG count = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), kWriteChunk));
        ULONG written = 0;
        HRESULT hr = stream->Write(bytes.data(), count, &written);
        if (FAILED(hr)) return hr;
        // A stream may report success and still take fewer bytes; that is treated as a full disk,
        // not retried.
        if (written != count) return STG_E_MEDIUMFULL;
        bytes.remove_prefix(count);
    }
    return S_OK;
}

}  // namespace

// Gives the default font and black index 0 in their tables and puts the starting format at the
// front of the body.
CRtfWriter::CRtfWriter() {
    reset_Format();
}

CRtfWriter::~CRtfWriter() = default;

void CRtfWriter::append(std::string_view bytes) {
    if (capture_) capture_->append(bytes);
    body_.append(bytes);
    // Comes last because it may empty the body.
    spill_IfFull();
}

void CRtfWriter::spill_IfFull() {
    if (body_.size() < kSpillLimit || spillFailed_) return;
    if (output_) {
        send_Body();
        return;
    }
    // The seek to the end is needed because write_Document reads the same file, and C requires
    // repositioning between reading and writing.
    if (!spill_) spill_.reset(std::tmpfile());
    // Without a scratch file the body simply stays in memory.
    if (!spill_ || std::fseek(spill_.get(), 0, SEEK_END) != 0 ||
        std::fwrite(body_.data(), 1, body_.size(), spill_.get()) != body_.size()) {
        // The body stays whole in memory and spilled_ is not raised, so a partly written tail in
        // the file is ignored later. The file is dropped only when nothing was spilled before;
        // otherwise it holds the start of the body.
        spillFailed_ = true;
        if (spill_ && spilled_ == 0) spill_.reset();
        return;
    }
    spilled_ += body_.size();
    body_.clear();
}

// The trailing space ends the control word. Without it, a text starting with a digit would run
// into the number: "\fs24" followed by "7" would read as 247.
void CRtfWriter::append_Number(const char* word, long long number) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%s%lld ", word, number);
    append(std::string_view(buffer, static_cast<std::size_t>(length)));
}

// The RTF specials are escaped; a character Windows-1252 lacks becomes "\uN?" with its UTF-16 unit as a
// signed 16-bit number, so it survives the code page. The group around it keeps readers that skip the rest of
// the word after "\u" (unrtf) from losing the letters that follow.
void CRtfWriter::escape_Text(std::string& out, std::u16string_view text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A run of plain ASCII goes in with one resize.
        std::size_t end = i;
        while (end < n && is_Plain(text[end]))
            ++end;
        if (end > i) {
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            char* to = out.data() + at;
            for (std::size_t k = i; k < end; ++k)
                *to++ = static_cast<char>(text[k]);
            // Now at the first unit that is not plain; the switch handles it and the loop steps
            // past it.
            i = end;
            if (i == n) break;
        }
        const char16_t c = text[i];
        switch (c) {
            case u'\n':
                out += "\\par\n";
                break;
            // Dropped, so a CR LF pair gives one paragraph end, from the line feed.
            case u'\r':
                break;
            case u'\t':
                out += "\\tab ";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'{':
                out += "\\{";
                break;
            case u'}':
                out += "\\}";
                break;
            default:
                if (html::in_Windows1252(c)) {
                    out += ansi_Byte(c);
                } else {
                    char buffer[16];
                    const int length = std::snprintf(buffer, sizeof buffer, "{\\u%d?}",
                                                     static_cast<int>(static_cast<int16_t>(c)));
                    out.append(buffer, static_cast<std::size_t>(length));
                }
        }
    }
}

void CRtfWriter::append_Escaped(std::u16string_view text) {
    // Escaped straight into the body; a capture copies the new bytes from there.
    const std::size_t at = body_.size();
    escape_Text(body_, text);
    end_Appended(at);
}

// from is the body size before the new bytes were added. The capture is served first, since
// spilling may clear the body they are copied from.
void CRtfWriter::end_Appended(std::size_t from) {
    if (capture_) capture_->append(body_, from);
    spill_IfFull();
}

CRtfWriter& CRtfWriter::reset_Format() {
    append_Number("\\f", add_Font(kDefaultFont));
    currentSize_ = baseSize_;
    // Sizes are kept in tenths of a point while \fs counts half points, hence the division by 5:
    // 120 becomes \fs24, which is 12 point.
    append_Number("\\fs", baseSize_ / 5);
    append_Number("\\cf", add_Color(kBlack));
    append("\\b0 \\i0 \\ul0 \\strike0 \\ql ");
    return *this;
}

CRtfWriter& CRtfWriter::write_Text(const char16_t* text) {
    if (text) append_Escaped(text::view(text));
    return *this;
}

CRtfWriter& CRtfWriter::write_Text(std::u16string_view text) {
    append_Escaped(text);
    return *this;
}

// The bytes must already be RTF; nothing is escaped here.
CRtfWriter& CRtfWriter::write_Encoded(std::string_view bytes) {
    append(bytes);
    return *this;
}

CRtfWriter& CRtfWriter::end_Paragraph() {
    append("\\par\n");
    return *this;
}

CRtfWriter& CRtfWriter::begin_Group() {
    append("{");
    ++depth_;
    return *this;
}

CRtfWriter& CRtfWriter::end_Group() {
    // An end without an open group is ignored, because the extra brace would close the document's
    // own outer group.
    if (depth_ > 0) {
        append("}");
        --depth_;
    }
    return *this;
}

CRtfWriter& CRtfWriter::set_Bold(bool on) {
    append(on ? "\\b1 " : "\\b0 ");
    return *this;
}

CRtfWriter& CRtfWriter::set_Italic(bool on) {
    append(on ? "\\i1 " : "\\i0 ");
    return *this;
}

CRtfWriter& CRtfWriter::set_Underline(bool on) {
    append(on ? "\\ul1 " : "\\ul0 ");
    return *this;
}

CRtfWriter& CRtfWriter::set_Strike(bool on) {
    append(on ? "\\strike1 " : "\\strike0 ");
    return *this;
}

CRtfWriter& CRtfWriter::set_FontSize(LONG size) {
    currentSize_ = size;
    append_Number("\\fs", size / 5);
    return *this;
}

// Each step is a factor of 1.2 from the base size, so repeated calls do not add up as grow and
// shrink do. Multiplying everything before the one division rounds only once: base 120 and 2 steps
// give 120 * 144 / 100 = 172, written as \fs34. The clamp to 8 steps keeps the product within 64
// bits.
CRtfWriter& CRtfWriter::scale_FontSize(int steps) {
    steps = std::clamp(steps, -8, 8);
    int64_t numerator = 1;
    int64_t denominator = 1;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
        numerator *= steps > 0 ? 12 : 10;
        denominator *= steps > 0 ? 10 : 12;
    }
    currentSize_ = static_cast<LONG>(int64_t{baseSize_} * numerator / denominator);
    append_Number("\\fs", currentSize_ / 5);
    return *this;
}

CRtfWriter& CRtfWriter::grow_FontSize() {
    return set_FontSize(static_cast<LONG>(int64_t{currentSize_} * 12 / 10));
}

// Not an exact inverse of growing, since both round down: 121 grows to 145 and shrinks to 120.
CRtfWriter& CRtfWriter::shrink_FontSize() {
    return set_FontSize(static_cast<LONG>(int64_t{currentSize_} * 10 / 12));
}

CRtfWriter& CRtfWriter::page_Break() {
    append("\\page\n");
    return *this;
}

CRtfWriter& CRtfWriter::write_NoBreakSpace() {
    append("\\~");
    return *this;
}

CRtfWriter& CRtfWriter::select_Font(const char16_t* name) {
    append_Number("\\f", add_Font(name));
    return *this;
}

CRtfWriter& CRtfWriter::select_Color(COLORREF color) {
    append_Number("\\cf", add_Color(color));
    return *this;
}

// The list is sorted by name without case for the binary search, while index records the order of
// first use and never changes. Adding Arial after Times New Roman puts it first in the list with
// index 1. A null name is filed as an empty one.
LONG CRtfWriter::add_Font(const char16_t* name) {
    const std::u16string_view key = name ? text::view(name) : std::u16string_view();
    auto at = std::lower_bound(
        fonts_.begin(), fonts_.end(), key,
        [](const Font& font, std::u16string_view k) { return text::compare_NoCase(font.name, k) < 0; });
    if (at != fonts_.end() && text::equals_NoCase(at->name, key)) return at->index;
    const LONG index = static_cast<LONG>(fonts_.size());
    fonts_.insert(at, Font{std::u16string(key), index});
    return index;
}

// Works like add_Font: sorted by value for the search, numbered by first use.
LONG CRtfWriter::add_Color(COLORREF color) {
    auto at = std::lower_bound(colors_.begin(), colors_.end(), color,
                               [](const Color& entry, COLORREF c) { return entry.color < c; });
    if (at != colors_.end() && at->color == color) return at->index;
    const LONG index = static_cast<LONG>(colors_.size());
    colors_.insert(at, Color{color, index});
    return index;
}

std::string CRtfWriter::make_Head(const std::vector<std::u16string>& expectedFonts) const {
    std::string head = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl";
    std::vector<const Font*> fonts;
    for (const Font& font : fonts_)
        fonts.push_back(&font);
    // The body refers to fonts by index, so the table has to list them in that order and not in
    // the sorted order of fonts_.
    std::sort(fonts.begin(), fonts.end(), [](const Font* a, const Font* b) { return a->index < b->index; });
    std::vector<std::u16string_view> names;
    for (const Font* font : fonts)
        names.push_back(font->name);
    // Expected fonts not used yet get the next free numbers. If Arial is expected after font 0 and
    // is the next font added, it really becomes 1 and the head already sent stays right.
    for (const std::u16string& expected : expectedFonts)
        if (std::none_of(names.begin(), names.end(),
                         [&](std::u16string_view name) { return text::equals_NoCase(name, expected); }))
            names.push_back(expected);
    for (std::size_t index = 0; index < names.size(); ++index) {
        head += "{\\f" + std::to_string(index) + "\\fnil ";
        for (char16_t c : names[index])
            head += html::in_Windows1252(c) ? ansi_Byte(c) : '?';
        head += ";}";
    }
    head += "}{\\colortbl";
    std::vector<const Color*> colors;
    for (const Color& color : colors_)
        colors.push_back(&color);
    std::sort(colors.begin(), colors.end(),
              [](const Color* a, const Color* b) { return a->index < b->index; });
    // A COLORREF keeps red in its lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    for (const Color* color : colors)
        head += "\\red" + std::to_string(color->color & 0xFF) + "\\green" +
                std::to_string((color->color >> 8) & 0xFF) + "\\blue" +
                std::to_string((color->color >> 16) & 0xFF) + ";";
    head += "}\\ftnbj\n";
    return head;
}

// Changes neither the body nor the tables. The spilled bytes go before the body because they are
// the older part.
HRESULT CRtfWriter::write_Document(IStream* stream) const {
    if (!stream) return E_POINTER;
    const std::string head = make_Head({});
    HRESULT hr = write_All(stream, head);
    if (FAILED(hr)) return hr;
    if (spill_ && spilled_ > 0) {
        if (std::fseek(spill_.get(), 0, SEEK_SET) != 0) return E_FAIL;
        std::string chunk(kWriteChunk, '\0');
        // Counts by spilled_ and not by the file's length, which may include the remains of a
        // failed write.
        unsigned long long left = spilled_;
        while (left > 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<unsigned long long>(left, kWriteChunk));
            if (std::fread(chunk.data(), 1, want, spill_.get()) != want) return E_FAIL;
            hr = write_All(stream, std::string_view(chunk.data(), want));
            if (FAILED(hr)) return hr;
            left -= want;
        }
    }
    hr = write_All(stream, body_);
    if (FAILED(hr)) return hr;
    // Closes the groups still open plus the one the head opened: a depth of 2 gives three braces.
    return write_All(stream, std::string(static_cast<std::size_t>(depth_) + 1, '}'));
}

bool CRtfWriter::begin_Output(IStream* stream, std::vector<std::u16string> expectedFonts) {
    // Refused once a scratch file exists, because send_Body passes on only what is in memory.
    if (!stream || output_ || spill_) return false;
    // A stream that cannot tell its position or read back cannot have its body moved.
    ULARGE_INTEGER position{};
    char probe = 0;
    ULONG read = 0;
    // Position 0 is required because the head and the moved body are later placed by absolute
    // offsets. Reading zero bytes tests for read access without moving the position.
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position)) || position.QuadPart != 0 ||
        FAILED(stream->Read(&probe, 0, &read)))
        return false;
    output_ = stream;
    expectedFonts_ = std::move(expectedFonts);
    return true;
}

// The head goes out with the first batch, built from the fonts known or expected by then.
// outputResult_ keeps the first failure for end_Output, and sent_ counts body bytes without the
// head.
void CRtfWriter::send_Body() {
    if (SUCCEEDED(outputResult_) && sentHead_.empty()) {
        sentHead_ = make_Head(expectedFonts_);
        outputResult_ = write_All(output_, sentHead_);
    }
    if (SUCCEEDED(outputResult_)) outputResult_ = write_All(output_, body_);
    // After a failure the rest is dropped: the document is lost anyway.
    if (SUCCEEDED(outputResult_)) sent_ += body_.size();
    body_.clear();
}

// Shifts the sent body from offset from to offset to, the lengths of the old and new head. The
// ranges overlap, so a move to the front copies the first chunk first and a move to the back the
// last chunk first; otherwise a write would overwrite bytes not read yet.
HRESULT CRtfWriter::move_Sent(std::size_t from, std::size_t to) {
    std::string chunk;
    auto seek = [&](unsigned long long at) {
        LARGE_INTEGER move{};
        move.QuadPart = static_cast<LONGLONG>(at);
        return output_->Seek(move, STREAM_SEEK_SET, nullptr);
    };
    // One chunk from offset at within the body; later chunks first when the body moves back.
    auto move_Chunk = [&](unsigned long long at, std::size_t size) -> HRESULT {
        chunk.resize(size);
        HRESULT hr = seek(from + at);
        for (std::size_t got = 0; SUCCEEDED(hr) && got < size;) {
            ULONG read = 0;
            hr = output_->Read(chunk.data() + got, static_cast<ULONG>(size - got), &read);
            // A successful read of nothing would repeat this loop for ever, so it counts as a
            // failure.
            if (SUCCEEDED(hr) && read == 0) hr = E_FAIL;
            got += read;
        }
        if (SUCCEEDED(hr)) hr = seek(to + at);
        return SUCCEEDED(hr) ? write_All(output_, chunk) : hr;
    };
    HRESULT hr = S_OK;
    if (to < from) {
        for (unsigned long long at = 0; SUCCEEDED(hr) && at < sent_; at += kSpillLimit)
            hr = move_Chunk(at,
                            static_cast<std::size_t>(std::min<unsigned long long>(kSpillLimit, sent_ - at)));
        ULARGE_INTEGER size{};
        // Cuts off what the shorter document leaves behind: from 120 to 100, the last 20 bytes are
        // stale.
        size.QuadPart = to + sent_;
        if (SUCCEEDED(hr)) hr = output_->SetSize(size);
    } else {
        for (unsigned long long left = sent_; SUCCEEDED(hr) && left > 0;) {
            const std::size_t size =
                static_cast<std::size_t>(std::min<unsigned long long>(kSpillLimit, left));
            left -= size;
            hr = move_Chunk(left, size);
        }
    }
    return hr;
}

HRESULT CRtfWriter::end_Output() {
    if (!output_) return E_UNEXPECTED;
    IStream* stream = output_;
    HRESULT hr = outputResult_;
    // Nothing was sent yet, so the whole body is still in memory and can be written with its final
    // head.
    if (SUCCEEDED(hr) && sentHead_.empty()) {
        hr = write_Document(stream);
    } else if (SUCCEEDED(hr)) {
        // Lists only fonts really used. If an expected font never was, or other fonts or colours
        // were added after the first batch, it differs from the head sent.
        const std::string head = make_Head({});
        if (head != sentHead_) {
            hr = move_Sent(sentHead_.size(), head.size());
            LARGE_INTEGER start{};
            if (SUCCEEDED(hr)) hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
            if (SUCCEEDED(hr)) hr = write_All(stream, head);
            // Back behind the moved body, where the remaining bytes belong. With an unchanged head
            // the stream already stands there after the last batch.
            LARGE_INTEGER end{};
            end.QuadPart = static_cast<LONGLONG>(head.size() + sent_);
            if (SUCCEEDED(hr)) hr = stream->Seek(end, STREAM_SEEK_SET, nullptr);
        }
        if (SUCCEEDED(hr)) hr = write_All(stream, body_);
        if (SUCCEEDED(hr)) hr = write_All(stream, std::string(static_cast<std::size_t>(depth_) + 1, '}'));
    }
    // Leaves direct mode, so a second call answers E_UNEXPECTED.
    output_ = nullptr;
    return hr;
}

}  // namespace core
