// One filter run: the filter record the plug-in sees and what the host keeps beside it (the two pictures,
// the input and output buffers and the rectangle the output buffer belongs to). Only one run may be in
// progress in a process: the run claims the process-wide run slot for its whole length, and the routines
// the plug-in calls back (advance, preview) work on the run in that slot.
#pragma once

#include <cstdint>
#include <vector>

#include "Addinyard/interface/PluginInterface.h"
#include "model/IImageFilterHost.h"

namespace addinyard {

// The host's colours as the record hands them on: 0 background, 1 foreground, 0x00BBGGRR.
struct RunColours {
    std::uint32_t background = 0x000000;
    std::uint32_t foreground = 0xFFFFFF;
};

class FilterRun {
public:
    // The host's own signature in the record.
    static constexpr PIType kHostSignature = PI_CODE('A', 'd', 'Y', 'd');

    FilterRun(FilterImage& destination, FilterImage& source, HWND owner, const RunColours& colours);
    ~FilterRun();
    FilterRun(const FilterRun&) = delete;
    FilterRun& operator=(const FilterRun&) = delete;

    // Claims the process-wide slot; false (and nothing changed) while another run holds it.
    bool claim();
    bool is_Claimed() const { return claimed_; }

    FilterRecord& record() { return record_; }
    const FilterImage& source() const { return source_; }
    // The run in the slot, or null.
    static FilterRun* current();

    // The advance step: the input buffer filled from inRect, the previous output written, the output
    // buffer sized for outRect. -1 without a run.
    static std::int16_t advance_State();
    // The last output buffer into the destination picture, when there is one.
    void write_Output();
    // Whether the plug-in asks for nothing more: both rectangles without area.
    bool is_Done() const;

private:
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        PIRect rect{};
        int rowBytes = 0;
        int lowPlane = 0, highPlane = 0;
        bool used = false;
    };

    void fill_Record(HWND owner, const RunColours& colours);
    void fill_Document();
    void advance();
    void size_Buffer(Buffer& buffer, const PIRect& rect, int lowPlane, int highPlane);
    // Copies between the buffer and the picture, over the part of the rectangle inside the picture.
    void transfer(Buffer& buffer, FilterImage& image, bool toPicture);

    FilterRecord record_{};
    FilterImage& destination_;
    FilterImage& source_;
    Buffer input_, output_;
    unsigned char errorString_[256] = {};
    std::uintptr_t ownerWord_ = 0;  // what platformData points to
    bool claimed_ = false;
};

// The preview routine of the record (draws the plug-in's pixels into a device context).
std::int16_t display_Pixels(const PIPixelMap* source, const PIVRect* rect, std::int32_t row,
                            std::int32_t column, void* context);
// Frees the preview routine's bitmap buffer.
void free_Preview();

}  // namespace addinyard
