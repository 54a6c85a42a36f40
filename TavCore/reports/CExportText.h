// The text export: the linear report into a plain text file (for the extensions txt and doc), written as
// UTF-8 with CR LF line ends, so no character is lost to a code page. Styles leave no trace.
#pragma once

#include <string>

#include "TavCore/reports/CLinearReport.h"
#include "TavCore/reports/IReportSink.h"
#include "TavCore/reports/PersonLines.h"
#include "platform/com/ComObject.h"
#include "platform/com/stream.h"

namespace core {

class CFamilyTree;

// Breaks become line ends, tabs and blanks; text goes out unchanged. Output is buffered: flush before the
// stream is closed. The first failed write is kept and answered by every later operation.
class CTextReportSink final : public com::ComObject<IReportSink>, public CEncodedLineSink {
public:
    explicit CTextReportSink(IStream* stream);
    ~CTextReportSink() override;

    HRESULT put_Break(LONG kind) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT begin_Style(LONG) override { return result_; }
    HRESULT end_Style() override { return result_; }
    HRESULT begin_Heading1() override { return result_; }
    HRESULT begin_Heading2() override { return result_; }
    HRESULT begin_Heading3() override { return result_; }

    void encode_Line(std::string& out, std::u16string_view prefix, std::u16string_view text) override;
    bool encode_Caption(std::string& out, std::u16string_view prefix, const char16_t* kind,
                        const char16_t* text) override;
    HRESULT put_Encoded(std::string_view bytes) override { return put(bytes); }
    std::string& encoded_Buffer() override { return buffer_; }
    HRESULT end_Encoded(std::size_t from) override;
    void capture_Into(std::string* out) override { capture_ = out; }

    HRESULT flush();

private:
    HRESULT put(std::string_view bytes);

    IStream* stream_;  // not owned
    std::string buffer_;
    std::string* capture_ = nullptr;
    HRESULT result_ = S_OK;
};

HRESULT create_TextReportSink(IReportSink** out, IStream* stream);

class CExportText final : public CLinearReport {
public:
    CExportText(IPersonManager* persons, CFamilyTree* tree);
    ~CExportText() override;

    // Writes the report to path (a missing folder, a full disk or a cancel fail and leave an older file);
    // the context may carry the progress (IProgressSrc).
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;

private:
    CFamilyTree* tree_;  // one reference held, may be null
};

}  // namespace core
