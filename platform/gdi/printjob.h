// The printing behind a printer context: the device's settings and page geometry, and the document being
// written. Private to platform_gdi.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/gdi/print.h"

namespace gdi::detail {

// Where a device mode puts the paper and its printable area, in device pixels.
struct PrintGeometry {
    int dpi = 0;
    SIZE paper{0, 0};
    POINT offset{0, 0};  // the printable area's top left corner on the paper
    SIZE printable{0, 0};
    double paperPointsX = 0, paperPointsY = 0;  // the paper in PDF points
};
// False when the mode is no usable device mode.
bool get_PrintGeometry(const DeviceMode& mode, PrintGeometry& geometry);

// Where a document goes: a file of its own or a queue, and the file it is written to meanwhile.
class PrintOutput {
public:
    PrintOutput() = default;
    ~PrintOutput();
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    // Opens the file for a document: the named file, or a temporary one for a queue. False with the last
    // error set.
    bool open_File(const std::string& target);
    bool open_Spool();
    // Appends bytes; false (remembering the error) when the file cannot take them.
    bool write(const unsigned char* data, unsigned int length);
    // Makes the written file the named file, or hands it to the queue. False with the last error set.
    bool deliver(std::u16string_view queue, std::u16string_view title, const DeviceMode& mode);
    DWORD get_Error() const { return error_; }

private:
    enum class Kind { None, NewFile, Replacement, Device, Spool };
    bool close_File();
    void discard();

    Kind kind_ = Kind::None;
    int fd_ = -1;
    std::string written_;  // the file the bytes go to
    std::string target_;   // the file they are meant for
    DWORD error_ = 0;
};

// One document of a printer context, drawn on a PDF or PostScript surface.
class PrintDocument {
public:
    // The document goes to the file the information names, else to the queue when there is one, else to the
    // device's own file. Null with the last error set when the output cannot be opened.
    static std::unique_ptr<PrintDocument> open(const DeviceMode& mode, const PrintGeometry& geometry,
                                               const DOCINFOW& info, std::u16string_view queue,
                                               std::u16string_view deviceFile);
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    cairo_surface_t* get_Surface() const { return surface_; }
    // Emits the current page; false with the last error set when the output failed.
    bool show_Page();
    // Completes the document and delivers it; false with the last error set.
    bool finish(std::u16string_view queue, const DeviceMode& mode);
    // The last error for a failed surface.
    bool fail() const;

    bool pageOpen = false;

private:
    PrintDocument() = default;
    static cairo_status_t write_Output(void* closure, const unsigned char* data, unsigned int length);

    PrintOutput output_;
    cairo_surface_t* surface_ = nullptr;
    std::u16string title_;
};

// A printer context's device and its document (null between documents).
struct PrintDevice {
    DeviceNames names;
    DeviceMode mode{};
    PrintGeometry geometry;
    std::unique_ptr<PrintDocument> document;
};

}  // namespace gdi::detail
