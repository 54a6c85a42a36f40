// The Ghostscript bridge over the gsapi interface of the installed library, loaded at run time. Each run
// makes a fresh interpreter with -dSAFER, hands the display device its callbacks through the callout the
// library asks for, and feeds the caller's PostScript through the run's output object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/ghostscript/GsviewIni.h"
#include "TavCore/ghostscript/IGhostscript.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

struct GsApi;
class CDisplaySinkBase;

class CGhostscript final : public com::ComObject<IGhostscript> {
public:
    CGhostscript();
    ~CGhostscript() override;

    HRESULT is_Available() override;
    HRESULT read_BoundingBox(IStream* stream, int box[4]) override;
    HRESULT render_Image(IStream* stream, const int box[4], int width, int height, IUnknown* target) override;
    HRESULT print_ToDC(IStream* stream, const int box[4], HDC dc, IPageNotify* notify) override;
    HRESULT convert_ToPdf(IStream* target, IStream* stream) override;
    HRESULT set_Progress(IProgressSrc* progress) override;

    // The arguments of the last run (for the log and the tests), the program name first.
    const std::vector<std::u16string>& last_Arguments() const { return lastArguments_; }
    // Ghostscript's output lines of the last run.
    const std::vector<std::string>& output_Lines() const { return lines_; }
    // The library's revision; 0 before it loaded.
    long revision() const;

    // Called by Ghostscript.
    void on_Output(const char* text, int length);
    bool is_Canceled() const { return progress_ && progress_->IsCanceled(); }
    IDisplaySink* sink() const { return sink_.Get(); }
    void* display_Callback() const;

private:
    bool load();
    // Runs the arguments with the sink as display and input; the stream's bytes go through the sink.
    HRESULT run(const std::vector<std::u16string>& arguments, CDisplaySinkBase* sink, IStream* stream);

    std::unique_ptr<GsApi> api_;
    GsviewSettings settings_;
    std::vector<std::u16string> baseArguments_;
    com::ComPtr<IDisplaySink> sink_;
    std::unique_ptr<CProgress> progress_;
    std::string pending_;
    std::vector<std::string> lines_;
    std::vector<std::u16string> lastArguments_;
    bool tried_ = false;
};

}  // namespace TavGraph
