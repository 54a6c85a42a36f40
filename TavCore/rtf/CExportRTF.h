// The RTF export: the linear report of a person set as an RTF document. The sink turns the report's text,
// breaks and styles into writer calls; an index heading starts a new page in bold Arial.
#pragma once

#include "TavCore/reports/CLinearReport.h"
#include "TavCore/reports/IReportSink.h"
#include "TavCore/reports/PersonLines.h"
#include "TavCore/rtf/CRtfWriter.h"
#include "platform/com/ComObject.h"
#include "platform/com/stream.h"

namespace core {

class CFamilyTree;

class CRtfReportSink : public com::ComObject<IReportSink>, public CEncodedLineSink {
public:
    explicit CRtfReportSink(IStream* stream);
    // Writes the document when finish did not.
    ~CRtfReportSink() override;

    HRESULT put_Break(LONG kind) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT begin_Style(LONG flags) override;
    HRESULT end_Style() override;
    HRESULT begin_Heading1() override;
    HRESULT begin_Heading2() override;
    HRESULT begin_Heading3() override;

    void encode_Line(std::string& out, std::u16string_view prefix, std::u16string_view text) override;
    // The italics are the writer's state: captions are put piece by piece.
    bool encode_Caption(std::string&, std::u16string_view, const char16_t*, const char16_t*) override {
        return false;
    }
    HRESULT put_Encoded(std::string_view bytes) override;
    std::string& encoded_Buffer() override { return writer_.body(); }
    HRESULT end_Encoded(std::size_t from) override;
    void capture_Into(std::string* out) override { writer_.capture_Into(out); }

    // Writes the whole document to the stream and answers the stream's failure.
    HRESULT finish();
    const CRtfWriter& writer() const { return writer_; }

private:
    CRtfWriter writer_;
    IStream* stream_;  // not owned
    bool direct_ = false;
    bool finished_ = false;
};

HRESULT create_RtfReportSink(IReportSink** out, IStream* stream);

class CExportRTF final : public CLinearReport {
public:
    CExportRTF(IPersonManager* persons, CFamilyTree* tree);
    ~CExportRTF() override;

    // Writes the report to path (a missing folder, a full disk or a cancel fail and leave an older file);
    // the context may carry the progress (IProgressSrc).
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;

private:
    CFamilyTree* tree_;  // one reference held, may be null
};

}  // namespace core
