/*
 * Writes a person set's linear report as RTF by translating report calls into calls on an RTF
 * writer. Export runs a callback on the stream that run_ReportExport supplies: it builds a sink
 * there, lets write_Report drive it, then calls finish. The sink decides at construction whether
 * the body may go to the stream as it grows or is written in one go at the end. Either way the
 * document is complete only after finish, which the sink's destructor calls if nobody else did.
 */
#include "TavCore/rtf/CExportRTF.h"

#include "TavCore/export/ExportTexts.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/reports/ReportExport.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFamilyTree.h"

namespace core {

namespace {

constexpr const char16_t* kHeadingFont = u"Arial";

}  // namespace

// begin_Output accepts only a readable stream standing at position 0. For any other stream direct_
// stays false and finish writes the whole document at once.
CRtfReportSink::CRtfReportSink(IStream* stream) : stream_(stream) {
    // Straight into a file: the report's fonts are the writer's own and the headings'.
    direct_ = stream_ && writer_.begin_Output(stream_, {kHeadingFont});
}

// A failure here has nowhere to go, so a caller who needs the result calls finish first. The
// stream is not owned and must outlive the sink.
CRtfReportSink::~CRtfReportSink() {
    if (!finished_) finish();
}

HRESULT CRtfReportSink::finish() {
    // Set before writing, so the destructor does not write a second time even when this attempt
    // fails.
    finished_ = true;
    return direct_ ? writer_.end_Output() : writer_.write_Document(stream_);
}

HRESULT CRtfReportSink::put_Break(LONG kind) {
    switch (kind) {
        case kBreakParagraph:
            writer_.end_Paragraph();
            break;
        case kBreakTab:
            writer_.write_Text(u"\t");
            break;
        case kBreakNoBreakSpace:
            writer_.write_NoBreakSpace();
            break;
        default:
            break;
    }
    return S_OK;
}

HRESULT CRtfReportSink::put_Text(const char16_t* text) {
    writer_.write_Text(text);
    return S_OK;
}

// Uses only the writer's static escaping and leaves its state alone. Prefix "- " and text "a{b"
// give "- a\{b\par" and a line feed, the same line end as a paragraph break.
void CRtfReportSink::encode_Line(std::string& out, std::u16string_view prefix, std::u16string_view text) {
    CRtfWriter::escape_Text(out, prefix);
    CRtfWriter::escape_Text(out, text);
    out += "\\par\n";
}

HRESULT CRtfReportSink::put_Encoded(std::string_view bytes) {
    writer_.write_Encoded(bytes);
    return S_OK;
}

// from is the size of the encoded buffer before the caller added to it. The buffer may be emptied
// by this call, so older offsets into it no longer hold.
HRESULT CRtfReportSink::end_Encoded(std::size_t from) {
    writer_.end_Appended(from);
    return S_OK;
}

// The group opens first, so end_Style undoes everything set here. Headings come before the size
// steps because they compute their size from the base: heading 1 is 1.44 times the base, and with
// kStyleSmaller it drops to 1.2 times.
HRESULT CRtfReportSink::begin_Style(LONG flags) {
    writer_.begin_Group();
    if (flags & kStyleHeading1) begin_Heading1();
    if (flags & kStyleHeading2) begin_Heading2();
    if (flags & kStyleHeading3) begin_Heading3();
    if (flags & kStyleBold) writer_.set_Bold(true);
    if (flags & kStyleItalic) writer_.set_Italic(true);
    if (flags & kStyleUnderline) writer_.set_Underline(true);
    if (flags & kStyleStrike) writer_.set_Strike(true);
    if (flags & kStyleSmaller) writer_.shrink_FontSize();
    if (flags & kStyleLarger) writer_.grow_FontSize();
    return S_OK;
}

HRESULT CRtfReportSink::end_Style() {
    writer_.end_Group();
    return S_OK;
}

HRESULT CRtfReportSink::begin_Heading1() {
    writer_.page_Break().set_Bold(true).select_Font(kHeadingFont).scale_FontSize(2);
    return S_OK;
}

HRESULT CRtfReportSink::begin_Heading2() {
    writer_.set_Bold(true).select_Font(kHeadingFont).scale_FontSize(1);
    return S_OK;
}

// Sets no size, so the text keeps the one in force.
HRESULT CRtfReportSink::begin_Heading3() {
    writer_.set_Bold(true).select_Font(kHeadingFont);
    return S_OK;
}

HRESULT create_RtfReportSink(IReportSink** out, IStream* stream) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!stream) return E_INVALIDARG;
    return com::create_object<CRtfReportSink, com::FailureAs<E_INVALIDARG>>(out, stream);
}

CExportRTF::CExportRTF(IPersonManager* persons, CFamilyTree* tree) : CLinearReport(persons), tree_(tree) {
    // The reference is taken and released through the same base, IFamilyTree.
    if (tree_) static_cast<IFamilyTree*>(tree_)->AddRef();
}

CExportRTF::~CExportRTF() {
    if (tree_) static_cast<IFamilyTree*>(tree_)->Release();
}

HRESULT CExportRTF::Export(const char16_t* path, LONG_PTR context, HWND owner) {
    set_OutputPath(path);
    return run_ReportExport(path, tree_, context, kTextExportRtfTitle, owner,
                            [&](IStream* stream, IProgressSrc* progress) {
                                auto sink = com::make_object<CRtfReportSink>(stream);
                                if (!sink) return E_INVALIDARG;
                                HRESULT hr = write_Report(sink.Get(), progress);
                                // The document built so far goes to the scratch file, which only a whole
                                // report moves over the target.
                                const HRESULT written = sink->finish();
                                // finish runs even after a failed report, but the report's own
                                // error is the one passed on.
                                return FAILED(hr) ? hr : written;
                            });
}

HRESULT create_RtfExporter(IPersonManager* persons, CFamilyTree* tree, IExport** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto exporter = com::make_object<CExportRTF>(persons, tree);
    if (!exporter) return E_INVALIDARG;
    *out = exporter.Detach();
    return S_OK;
}

}  // namespace core
