#include "Pixelon/services/tools/Eps2PdfStream.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/services/tools/GhostscriptStreams.h"

namespace pixelon {

namespace {

constexpr std::string_view kClosing = "\ngrestore\n";

// The box of a "%%BoundingBox:" line with four numbers; false for any other line, "(atend)" included.
bool read_Box(const std::string& line, float box[4]) {
    return std::sscanf(line.c_str(), "%%%%BoundingBox:%f%f%f%f", &box[0], &box[1], &box[2], &box[3]) == 4;
}

// The lines that stand for a bounding-box line: the box at the origin, the page of its size and the move.
std::string rewritten_Box(const float box[4]) {
    const double width = double(box[2]) - box[0], height = double(box[3]) - box[1];
    char text[512];
    std::snprintf(
        text, sizeof text,
        "%%%%BoundingBox: 0 0 %f %f\n<< /PageSize [%f %f ] >> setpagedevice\ngsave %f %f translate\n", width,
        height, width, height, -double(box[0]), -double(box[1]));
    return text;
}

class CEps2PdfFilter final : public CPdfFilter {
public:
    using CPdfFilter::CPdfFilter;

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT reset_Stream(IStream* target) override {
        line_.clear();
        done_ = false;
        return CPdfFilter::reset_Stream(target);
    }
    HRESULT close_Stream() override;

protected:
    // A picture of mostly turned names (a turned chart) keeps its page upright as drawn.
    std::vector<std::u16string> get_DeviceArguments() const override {
        std::vector<std::u16string> arguments = CPdfFilter::get_DeviceArguments();
        arguments.push_back(u"-dAutoRotatePages=/None");
        return arguments;
    }

private:
    // Passes bytes on to the program; a failure is logged.
    HRESULT pass(std::string_view bytes);
    HRESULT process_Line(const std::string& line);

    // The beginning of a line whose end has not been written yet.
    std::string line_;
    // Set once a bounding box was rewritten; from then on everything passes unchanged.
    bool done_ = false;
};

HRESULT CEps2PdfFilter::pass(std::string_view bytes) {
    while (!bytes.empty()) {
        ULONG taken = 0;
        HRESULT hr = CPdfFilter::Write(bytes.data(), ULONG(bytes.size()), &taken);
        if (SUCCEEDED(hr) && taken == 0) hr = STG_E_WRITEFAULT;
        if (FAILED(hr)) {
            log_Error("CEps2PdfFilter::Write", "failed, reason: " + std::to_string(hr));
            return hr;
        }
        bytes.remove_prefix(taken);
    }
    return S_OK;
}

HRESULT CEps2PdfFilter::process_Line(const std::string& line) {
    float box[4];
    if (!read_Box(line, box)) return pass(line);
    const HRESULT hr = pass(rewritten_Box(box));
    if (SUCCEEDED(hr)) done_ = true;
    return hr;
}

HRESULT CEps2PdfFilter::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (count > 0 && !buffer) return STG_E_INVALIDPOINTER;
    std::string_view rest(static_cast<const char*>(buffer), count);
    const HRESULT done = pixelon::guard_Logged([&] {
        while (!rest.empty()) {
            if (done_) {
                const HRESULT hr = pass(rest);
                if (FAILED(hr)) return hr;
                break;
            }
            const std::size_t end = rest.find('\n');
            if (end == std::string_view::npos) {
                line_.append(rest);
                break;
            }
            std::string line = std::move(line_);
            line.append(rest.substr(0, end + 1));
            line_.clear();
            const HRESULT hr = process_Line(line);
            if (FAILED(hr)) {
                // The line is kept for a later attempt.
                line_ = std::move(line);
                return hr;
            }
            rest.remove_prefix(end + 1);
        }
        return S_OK;
    });
    if (FAILED(done)) return done;
    if (written) *written = count;
    return S_OK;
}

HRESULT CEps2PdfFilter::close_Stream() {
    // The unfinished last line goes on as it is, the closing text whether or not a box was found.
    HRESULT hr = pass(line_);
    line_.clear();
    if (SUCCEEDED(hr)) hr = pass(kClosing);
    const HRESULT closed = CPdfFilter::close_Stream();
    return FAILED(hr) ? hr : closed;
}

}  // namespace

}  // namespace pixelon

extern "C" HRESULT CreateEps2PdfStream(IResettableStream** out, IStream* target, ULONG bufferSize) {
    return com::create_object<pixelon::CEps2PdfFilter, com::FailureAs<E_INVALIDARG>>(out, target, bufferSize);
}
