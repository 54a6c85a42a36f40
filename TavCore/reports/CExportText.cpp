/*
 * Writes the linear report as UTF-8 text through a buffering sink. Export puts the byte order mark
 * on the stream, lets write_Report fill the sink and then flushes what is left. Each write to the
 * sink appends to buffer_ and passes through end_Encoded, which feeds a capture and flushes at one
 * mebibyte. The first failure stays in result_ and stops further output.
 */
#include "TavCore/reports/CExportText.h"

#include <algorithm>

#include "TavCore/export/ExportTexts.h"
#include "TavCore/export/TextExport.h"
#include "TavCore/reports/ReportExport.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFamilyTree.h"
#include "platform/text/append.h"
#include "platform/text/text.h"

namespace core {

namespace {

// Large writes: the report is hundreds of megabytes for a large tree.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

CTextReportSink::CTextReportSink(IStream* stream) : stream_(stream) {
    // The extra quarter lets a write cross the flush size without moving the buffer, as long as it
    // adds no more than 256 KiB.
    buffer_.reserve(kFlushSize + (kFlushSize >> 2));
}

// The result of this flush is lost, so a caller that must know of a failure flushes first. The
// stream must still be alive here, since the sink holds no reference to it.
CTextReportSink::~CTextReportSink() {
    flush();
}

HRESULT CTextReportSink::put(std::string_view bytes) {
    if (FAILED(result_)) return result_;
    const std::size_t at = buffer_.size();
    buffer_.append(bytes);
    return end_Encoded(at);
}

// Every write appends to the buffer and ends here: a capture takes the new bytes, a full buffer is flushed.
HRESULT CTextReportSink::end_Encoded(std::size_t from) {
    // After a failure nothing more is written.
    if (FAILED(result_)) {
        // Drops the bytes just appended. The minimum matters when the buffer was emptied after
        // `from` was taken: resize must not lengthen it with zero bytes.
        buffer_.resize(std::min(from, buffer_.size()));
        return result_;
    }
    // The capture comes before the flush, which empties the buffer.
    if (capture_) capture_->append(buffer_, from);
    return buffer_.size() >= kFlushSize ? flush() : S_OK;
}

HRESULT CTextReportSink::flush() {
    std::string_view left = buffer_;
    while (SUCCEEDED(result_) && !left.empty()) {
        ULONG written = 0;
        const ULONG count = static_cast<ULONG>(left.size());
        result_ = stream_ ? stream_->Write(left.data(), count, &written) : E_POINTER;
        // A short write counts as a full disk: if the stream takes 1000 of 4096 bytes, the sink
        // fails and does not try the rest again.
        if (SUCCEEDED(result_) && written != count) result_ = STG_E_MEDIUMFULL;
        left.remove_prefix(count);
    }
    // Cleared after a failure too, so unwritten output does not pile up.
    buffer_.clear();
    return result_;
}

HRESULT CTextReportSink::put_Break(LONG kind) {
    switch (kind) {
        case kBreakParagraph:
            return put("\r\n");
        case kBreakTab:
            return put("\t");
        case kBreakNoBreakSpace:
            return put(" ");
        default:
            return result_;
    }
}

HRESULT CTextReportSink::put_Text(const char16_t* text) {
    if (!text || FAILED(result_)) return result_;
    // Encoded straight into the buffer: ASCII unit by unit, from the first other unit on by the encoder.
    const std::size_t at = buffer_.size();
    const char16_t* rest = text;
    // For "Jörg" the loop copies "J" and the encoder gets "örg", including the ASCII letters after
    // the umlaut.
    for (; *rest && *rest < 0x80; ++rest)
        buffer_.push_back(static_cast<char>(*rest));
    if (*rest) text::append_Utf8(buffer_, text::view(rest));
    return end_Encoded(at);
}

void CTextReportSink::encode_Line(std::string& out, std::u16string_view prefix, std::u16string_view text) {
    text::append_Utf8(out, prefix);
    text::append_Utf8(out, text);
    out += "\r\n";
}

// A null text leaves out the colon as well, giving only the kind and the line end; an empty text
// still writes ": ".
bool CTextReportSink::encode_Caption(std::string& out, std::u16string_view prefix, const char16_t* kind,
                                     const char16_t* text) {
    // Styles leave no mark in plain text.
    text::append_Utf8(out, prefix);
    text::append_Utf8(out, text::view(kind));
    if (text) {
        out += ": ";
        text::append_Utf8(out, text::view(text));
    }
    out += "\r\n";
    return true;
}

HRESULT create_TextReportSink(IReportSink** out, IStream* stream) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!stream) return E_INVALIDARG;
    return com::create_object<CTextReportSink, com::FailureAs<E_INVALIDARG>>(out, stream);
}

CExportText::CExportText(IPersonManager* persons, CFamilyTree* tree) : CLinearReport(persons), tree_(tree) {
    // This reference keeps the tree alive until the destructor releases it through the same
    // interface.
    if (tree_) static_cast<IFamilyTree*>(tree_)->AddRef();
}

CExportText::~CExportText() {
    if (tree_) static_cast<IFamilyTree*>(tree_)->Release();
}

HRESULT CExportText::Export(const char16_t* path, LONG_PTR context, HWND owner) {
    set_OutputPath(path);
    return run_ReportExport(
        path, tree_, context, kTextExportTextTitle, owner, [&](IStream* stream, IProgressSrc* progress) {
            auto sink = com::make_object<CTextReportSink>(stream);
            if (!sink) return E_INVALIDARG;
            // The mark tells Windows editors that the file is UTF-8.
            ULONG written = 0;
            // Goes straight to the stream while the sink is still empty, so it comes before all
            // report text.
            HRESULT hr = stream->Write(kUtf8Mark.data(), static_cast<ULONG>(kUtf8Mark.size()), &written);
            if (SUCCEEDED(hr)) hr = write_Report(sink.Get(), progress);
            // Flushes even after a failed report, but the report's own error is answered first; a
            // flush error shows only when the report succeeded.
            const HRESULT flushed = sink->flush();
            return FAILED(hr) ? hr : flushed;
        });
}

}  // namespace core

// On success the caller owns the one reference that Detach hands over; on failure a non-null `out`
// holds null.
HRESULT create_TextExporter(IPersonManager* persons, core::CFamilyTree* tree, IExport** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto exporter = com::make_object<core::CExportText>(persons, tree);
    if (!exporter) return E_INVALIDARG;
    *out = exporter.Detach();
    return S_OK;
}
