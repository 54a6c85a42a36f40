// The documents of printer contexts: page geometry from the device mode, the PDF or PostScript surface and
// the file it is written to before it becomes the named file or goes to a queue.
#include "platform/gdi/printjob.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/gdi/printers.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"

namespace gdi::detail {

namespace {

// Larger papers than 5 m are no paper but a broken record.
constexpr LONG kLargestPaper = 500000;

// Without a terminator in the array, reading it as a string would run past its end. C{} is the
// null character of either character type.
template <std::size_t N, class C>
bool is_Terminated(const C (&text)[N]) {
    return std::find(text, text + N, C{}) != text + N;
}

// 2540 hundredths of a millimetre are one inch. MulDiv rounds to the nearest pixel: 500 at 600 dpi
// is 118.1 and gives 118.
LONG to_Pixels(LONG length, int dpi) {
    return MulDiv(length, dpi, 2540);
}

// Returns false so that callers can return it directly. Call it before anything else can change
// errno.
bool fail_Errno() {
    win::set_LastErrorFromErrno();
    return false;
}

// A title as a line of a PostScript comment: no line breaks or other control characters.
std::string comment_Text(std::u16string_view title) {
    std::string text = text::to_Utf8(title);
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 characters would be
    // negative there, compare below 0x20 and be blanked. A line break would end the comment and
    // leave the rest of the title as PostScript code.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return text;
}

}  // namespace

bool get_PrintGeometry(const DeviceMode& mode, PrintGeometry& geometry) {
    // The geometry is written only after all checks have passed, so a rejected mode leaves it
    // unchanged.
    if (mode.dmSize != sizeof(DeviceMode) || mode.dmDriverExtra != 0) return false;
    if (!is_Terminated(mode.dmDeviceName) || !is_Terminated(mode.dmFormName) || !is_Terminated(mode.dmMedia))
        return false;
    LONG width = mode.dmPaperWidth, length = mode.dmPaperLength;
    const PaperMargins& m = mode.dmMargins;
    if (width <= 0 || length <= 0 || width > kLargestPaper || length > kLargestPaper) return false;
    // Margins may not use up the paper; something must remain to print on.
    if (m.left < 0 || m.top < 0 || m.right < 0 || m.bottom < 0 || m.left + m.right >= width ||
        m.top + m.bottom >= length)
        return false;
    if (mode.dmResolution < 72 || mode.dmResolution > 2400 || mode.dmCopies < 1) return false;
    if (mode.dmOrientation != DMORIENT_PORTRAIT && mode.dmOrientation != DMORIENT_LANDSCAPE) return false;
    if (mode.dmOutput != DMOUTPUT_PDF && mode.dmOutput != DMOUTPUT_POSTSCRIPT) return false;

    PaperMargins margins = m;
    if (mode.dmOrientation == DMORIENT_LANDSCAPE) {
        // A quarter turn to the left: the upright paper's top edge becomes the left one.
        std::swap(width, length);
        // Upright A4 with left 300, top 500, right 200 and bottom 1200 becomes 29700 x 21000 with
        // left 500, top 200, right 1200 and bottom 300.
        margins = PaperMargins{m.top, m.right, m.bottom, m.left};
    }
    const int dpi = mode.dmResolution;
    geometry.dpi = dpi;
    geometry.paper = SIZE{to_Pixels(width, dpi), to_Pixels(length, dpi)};
    geometry.offset = POINT{to_Pixels(margins.left, dpi), to_Pixels(margins.top, dpi)};
    // Each length is rounded by itself, so a tiny area can come out as 0 pixels: a width of 10 at
    // 72 dpi does. At least one pixel is kept.
    geometry.printable =
        SIZE{std::max<LONG>(1, geometry.paper.cx - geometry.offset.x - to_Pixels(margins.right, dpi)),
             std::max<LONG>(1, geometry.paper.cy - geometry.offset.y - to_Pixels(margins.bottom, dpi))};
    // Computed from the lengths rather than the rounded pixels, so the page keeps its exact size:
    // A4 is about 595.28 x 841.89 points.
    geometry.paperPointsX = width * 72.0 / 2540.0;
    geometry.paperPointsY = length * 72.0 / 2540.0;
    return true;
}

// Output files.

PrintOutput::~PrintOutput() {
    // Does nothing after a delivery, which has closed the file and reset the kind.
    discard();
}

// Chooses by what the target is now: a missing file is created, a device or pipe is written
// directly, and a regular file is replaced later by deliver. The kind recorded here decides what
// deliver and discard do with the path.
bool PrintOutput::open_File(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail_Errno();
        // O_EXCL makes this fail if the file has appeared since the stat, so discard can only
        // remove a file created here.
        fd_ = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) return fail_Errno();
        kind_ = Kind::NewFile;
        written_ = target_ = target;
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A device or a pipe takes the bytes as they come.
        fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return fail_Errno();
        // Discard leaves a device's path alone, unlike the files created here.
        kind_ = Kind::Device;
        written_ = target_ = target;
        return true;
    }
    // An existing file is replaced only by a complete document: it is written beside it first. A link is
    // followed, so the file it names is replaced and the link stays.
    target_ = target;
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
    }
    // Without a slash npos + 1 wraps to 0 and the whole text is the file name. "/tmp/out.pdf"
    // gives "/tmp/.out.pdf.XXXXXX"; staying in the same directory lets deliver use rename, which
    // does not work across file systems.
    const std::size_t cut = target_.find_last_of('/') + 1;
    written_ = target_.substr(0, cut) + "." + target_.substr(cut) + ".XXXXXX";
    // Replaces the X characters in place, so written_ then holds the real name.
    fd_ = ::mkostemp(written_.data(), O_CLOEXEC);
    if (fd_ < 0) return fail_Errno();
    kind_ = Kind::Replacement;
    // mkostemp creates the file for its owner only; the replacement takes over the permissions of
    // the file it will replace.
    if (::fchmod(fd_, st.st_mode & 07777) != 0) {
        const bool failed = fail_Errno();
        discard();
        return failed;
    }
    return true;
}

bool PrintOutput::open_Spool() {
    const std::u16string temp = win::create_TempFile(u"tavprint-");
    if (temp.empty()) return false;
    written_ = win::to_NativePath(temp);
    // Set before the open, so that discard removes the temporary file if opening it fails.
    kind_ = Kind::Spool;
    fd_ = ::open(written_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
        const bool failed = fail_Errno();
        discard();
        return failed;
    }
    return true;
}

bool PrintOutput::write(const unsigned char* data, unsigned int length) {
    // After the first error no more bytes are taken, so no later piece lands behind a gap.
    if (fd_ < 0 || error_) return false;
    while (length > 0) {
        // A write may take fewer bytes than asked for, so the loop goes on with the rest; an
        // interrupted one is repeated.
        const ssize_t n = ::write(fd_, data, length);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes counts as a failure too, otherwise the loop might never end; errno says
        // nothing in that case.
        if (n <= 0) {
            error_ = n < 0 ? win::error_FromErrno(errno) : static_cast<DWORD>(ERROR_WRITE_FAULT);
            return false;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return true;
}

bool PrintOutput::close_File() {
    if (fd_ < 0) return true;
    // Brings delayed write errors to light before deliver replaces the old file. Pipes and many
    // devices cannot be synced, so they are left out.
    const bool synced = kind_ == Kind::Device || ::fsync(fd_) == 0;
    if (!synced && !error_) error_ = win::error_FromErrno(errno);
    const bool closed = ::close(fd_) == 0;
    if (!closed && !error_) error_ = win::error_FromErrno(errno);
    // Forgotten even when close reports an error, as the descriptor must not be closed a second
    // time.
    fd_ = -1;
    return synced && closed;
}

bool PrintOutput::deliver(std::u16string_view queue, std::u16string_view title, const DeviceMode& mode) {
    if (!close_File() || error_) {
        SetLastError(error_ ? error_ : static_cast<DWORD>(ERROR_WRITE_FAULT));
        discard();
        return false;
    }
    switch (kind_) {
        case Kind::Replacement:
            // The rename swaps the file in one step: a reader sees the old document or the
            // complete new one.
            if (::rename(written_.c_str(), target_.c_str()) != 0) {
                const bool failed = fail_Errno();
                discard();
                return failed;
            }
            break;
        case Kind::Spool: {
            // The file is removed whether or not the queue accepted it; by then CUPS has sent its
            // contents.
            const bool spooled = spool_File(queue, written_, title, mode) != 0;
            ::unlink(written_.c_str());
            kind_ = Kind::None;
            return spooled;
        }
        case Kind::None:
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        // A new file or a device already has the bytes at its target.
        default:
            break;
    }
    // From here on the file belongs to the user; with the old kind the destructor would delete it.
    kind_ = Kind::None;
    return true;
}

void PrintOutput::discard() {
    if (fd_ >= 0) ::close(fd_);
    // With the descriptor and the kind reset, a second call does nothing.
    fd_ = -1;
    switch (kind_) {
        case Kind::NewFile:
        case Kind::Replacement:
        case Kind::Spool:
            ::unlink(written_.c_str());
            break;
        default:
            break;
    }
    kind_ = Kind::None;
}

// Documents.

std::unique_ptr<PrintDocument> PrintDocument::open(const DeviceMode& mode, const PrintGeometry& geometry,
                                                   const DOCINFOW& info, std::u16string_view queue,
                                                   std::u16string_view deviceFile) {
    // The early returns below destroy the document, and its output then removes whatever it had
    // created.
    std::unique_ptr<PrintDocument> document(new PrintDocument());
    document->title_ = info.lpszDocName ? std::u16string(info.lpszDocName) : std::u16string();
    // "FILE:" would be the user's answer to a prompt for the file; there is no such prompt here.
    auto is_File = [](std::u16string_view file) { return !file.empty() && file != PRINT_PORT_FILE; };
    const std::u16string_view file =
        info.lpszOutput ? std::u16string_view(info.lpszOutput) : std::u16string_view();
    // An output name in the document's info comes first, even for a queue: the document is then
    // written to that file, and deliver submits no job.
    if (is_File(file)) {
        if (!document->output_.open_File(win::to_NativePath(file))) return nullptr;
    } else if (!queue.empty()) {
        if (!document->output_.open_Spool()) return nullptr;
    } else if (is_File(deviceFile)) {
        if (!document->output_.open_File(win::to_NativePath(deviceFile))) return nullptr;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    // Cairo keeps the document's address for its write calls. The document lives on the heap, so
    // handing over the unique_ptr does not move it.
    cairo_surface_t* surface =
        mode.dmOutput == DMOUTPUT_POSTSCRIPT
            ? cairo_ps_surface_create_for_stream(&write_Output, document.get(), geometry.paperPointsX,
                                                 geometry.paperPointsY)
            : cairo_pdf_surface_create_for_stream(&write_Output, document.get(), geometry.paperPointsX,
                                                  geometry.paperPointsY);
    document->surface_ = surface;
    // Cairo returns a surface in an error state rather than null, so the status has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        document->fail();
        return nullptr;
    }
    // Parts that cairo cannot express in the format are drawn as images at this resolution.
    cairo_surface_set_fallback_resolution(surface, geometry.dpi, geometry.dpi);
    if (!document->title_.empty()) {
        if (mode.dmOutput == DMOUTPUT_POSTSCRIPT)
            cairo_ps_surface_dsc_comment(surface, ("%%Title: " + comment_Text(document->title_)).c_str());
        else
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                           text::to_Utf8(document->title_).c_str());
    }
    return document;
}

// Destroying an unfinished surface still writes its remaining output through write_Output, which
// works because members are destroyed only after this body.
PrintDocument::~PrintDocument() {
    // An unfinished document is thrown away with its file (the output goes after the surface).
    if (surface_) cairo_surface_destroy(surface_);
}

cairo_status_t PrintDocument::write_Output(void* closure, const unsigned char* data, unsigned int length) {
    auto* document = static_cast<PrintDocument*>(closure);
    // A write error puts the surface into an error state that show_Page and finish notice; the
    // exact cause stays in the output.
    return document->output_.write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Sets the last error, preferring the output's own, since cairo knows merely that a write failed.
bool PrintDocument::fail() const {
    if (const DWORD error = output_.get_Error()) {
        SetLastError(error);
    } else {
        const cairo_status_t status = surface_ ? cairo_surface_status(surface_) : CAIRO_STATUS_NO_MEMORY;
        SetLastError(status == CAIRO_STATUS_NO_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_WRITE_FAULT);
    }
    return false;
}

bool PrintDocument::show_Page() {
    cairo_surface_show_page(surface_);
    // The output is checked as well as the surface, so a failed write is reported with the page
    // that met it.
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !output_.get_Error() ? true : fail();
}

bool PrintDocument::finish(std::u16string_view queue, const DeviceMode& mode) {
    // Writes the end of the document through write_Output, so it must precede the checks and the
    // closing of the file in deliver. After a failure the file is left to the destructor, which
    // discards it.
    cairo_surface_finish(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || output_.get_Error()) return fail();
    return output_.deliver(queue, title_, mode);
}

}  // namespace gdi::detail
