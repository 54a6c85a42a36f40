/*
 * Turns EPS files or PostScript text into pictures or printed pages, and asks the Ghostscript
 * library or its console program directly. Both picture entries find the bounding box and meet in
 * render_Program, which settles the size, puts a translation before the program and runs a new
 * CGhostscript on a byte stream. Printing prepares its input in the same way but hands over a
 * device context instead of a picture target. The version query and the console run go by the
 * viewer's settings file instead.
 */
#include "TavCore/ghostscript/GsPrograms.h"

#include <ghostscript/iapi.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "Pixelon/pixels/IImage.h"
#include "TavCommon/printing/PrintSetup.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/ghostscript/CGhostscript.h"
#include "TavCore/ghostscript/GsviewIni.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/module.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"
#include "streams/streams.h"

namespace TavGraph {

namespace {

// Saves each page to the picture file.
class CSavePages final : public com::ComObject<IPageImageTarget> {
public:
    explicit CSavePages(std::u16string path) : path_(std::move(path)) {}
    HRESULT put_Image(IImage* image) override {
        if (!image) return E_POINTER;
        const HRESULT hr = image->save_File(path_.c_str());
        // Only pages that reached the file count, since render_EpsToFile takes a count of zero as
        // failure even after a run that succeeded.
        if (SUCCEEDED(hr)) ++saved_;
        return hr;
    }
    int saved() const { return saved_; }

private:
    std::u16string path_;
    int saved_ = 0;
};

}  // namespace

// A width of 1 or more wins, and whatever height came in is overwritten. For a box of 200 by 100,
// width 300 gives height 150, while width 0 with height 50 gives width 100. Truncation can bring
// the derived side to 0, as width 100 does for a box of 1000 by 1, so both sides are checked again
// at the end.
bool picture_Size(const PsBox& box, int& width, int& height) {
    if (!box.has_Area() || (width < 1 && height < 1)) return false;
    if (width >= 1)
        height = static_cast<int>(static_cast<std::int64_t>(width) * box.height() / box.width());
    else
        width = static_cast<int>(static_cast<std::int64_t>(box.width()) * height / box.height());
    return width >= 1 && height >= 1;
}

namespace {

// The box's corner moves to the page's origin, so that the rendering covers the box.
std::string moved_ToOrigin(const PsBox& box, std::string_view program) {
    std::ostringstream moved;
    // A box from 10 20 to 110 220 puts the line "-10 -20 translate" before the program, which
    // itself stays unchanged.
    moved << -box.x1 << " " << -box.y1 << " translate\n" << program;
    return moved.str();
}

bool render_Program(const PsBox& box, std::string_view program, int width, int height,
                    IPageImageTarget* target, IProgressSrc* progress) {
    // The sizes are this function's own copies, so the side filled in here goes to the run but not
    // back to the caller.
    if (!picture_Size(box, width, height)) return false;
    const std::string bytes = moved_ToOrigin(box, program);
    com::ComPtr<IStream> input;
    if (FAILED(CreateByteInputStream(&input, bytes.data(), static_cast<ULONG>(bytes.size())))) return false;
    com::ComPtr<CGhostscript> gs = com::make_object<CGhostscript>();
    gs->set_Progress(progress);
    const int bounds[4] = {box.x1, box.y1, box.x2, box.y2};
    return SUCCEEDED(gs->render_Image(input.Get(), bounds, width, height, target));
}

bool read_EpsText(const std::u16string& path, std::string& bytes) {
    std::ifstream file(text::to_Utf8(path), std::ios::binary);
    if (!file) return false;
    std::ostringstream all;
    all << file.rdbuf();
    bytes = all.str();
    return true;
}

}  // namespace

bool render_EpsToTarget(const std::u16string& epsPath, int width, int height, IPageImageTarget* target,
                        IProgressSrc* progress) {
    if (epsPath.empty()) return false;
    PsBox box;
    std::string program;
    // The box is looked for first, so a file without one is never read in whole.
    if (!read_EpsBoundingBox(epsPath, box) || !read_EpsText(epsPath, program)) return false;
    return render_Program(box, program, width, height, target, progress);
}

bool render_PostScript(const std::string& text, int width, int height, IPageImageTarget* target,
                       IProgressSrc* progress) {
    std::istringstream lines(text);
    PsBox box;
    if (!read_EpsBoundingBox(lines, box)) return false;
    return render_Program(box, text, width, height, target, progress);
}

HDC ask_Printer(HWND owner) {
    PRINTDLGW defaults{};
    defaults.lStructSize = sizeof defaults;
    // With this flag PrintDlgW shows no dialog and only fills in the default printer's names and
    // mode; the user is asked afterwards, by ask_PrintSetup.
    defaults.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgW(&defaults) || !defaults.hDevNames || !defaults.hDevMode) return nullptr;
    DeviceNames names;
    DeviceMode mode;
    if (!ask_PrintSetup(owner, *defaults.hDevNames, *defaults.hDevMode, names, mode)) return nullptr;
    // The context belongs to the caller, who must release it with DeleteDC as print_EpsFile does.
    return CreateDCW(names.driver.c_str(), names.device.c_str(), names.port.c_str(), &mode);
}

bool print_EpsToDC(const std::u16string& epsPath, HDC dc) {
    PsBox box;
    std::string program;
    if (!dc || !read_EpsBoundingBox(epsPath, box) || !box.has_Area() || !read_EpsText(epsPath, program))
        return false;
    const std::string bytes = moved_ToOrigin(box, program);
    com::ComPtr<IStream> input;
    if (FAILED(CreateByteInputStream(&input, bytes.data(), static_cast<ULONG>(bytes.size())))) return false;
    com::ComPtr<CGhostscript> gs = com::make_object<CGhostscript>();
    // The program has been translated, so the box is given from the origin: 10 20 110 220 becomes
    // 0 0 100 200.
    const int moved[4] = {0, 0, box.width(), box.height()};
    return SUCCEEDED(gs->print_ToDC(input.Get(), moved, dc, nullptr));
}

bool print_EpsFile(const std::u16string& epsPath, HWND owner) {
    PsBox box;
    // The box is checked before the dialog, so the user is not asked for a printer when there is
    // nothing to print.
    if (!read_EpsBoundingBox(epsPath, box)) return false;
    HDC dc = ask_Printer(owner);
    if (!dc) return false;
    const bool printed = print_EpsToDC(epsPath, dc);
    DeleteDC(dc);
    return printed;
}

bool render_EpsToFile(const std::u16string& picturePath, const std::u16string& epsPath, int width, int height,
                      IProgressSrc* progress) {
    if (picturePath.empty()) return false;
    com::ComPtr<CSavePages> pages = com::make_object<CSavePages>(picturePath);
    return render_EpsToTarget(epsPath, width, height, pages.Get(), progress) && pages->saved() > 0;
}

std::u16string ghostscript_Version() {
    GsviewSettings settings;
    read_GsviewSettings(settings);
    // The settings stay empty when no settings file is found, which also leads to the default
    // library.
    const std::u16string path = settings.library.empty() ? kDefaultGhostscriptLibrary : settings.library;
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return {};
    auto revision = reinterpret_cast<decltype(&gsapi_revision)>(GetProcAddress(module, "gsapi_revision"));
    std::u16string text;
    gsapi_revision_t r{};
    if (revision && revision(&r, sizeof r) == 0)
        text = text::widen(std::string(r.product ? r.product : "") + "\n" + (r.copyright ? r.copyright : "") +
                           "\n" + std::to_string(r.revision) + "\n" + std::to_string(r.revisiondate));
    FreeLibrary(module);
    return text;
}

bool run_GsCommandLine(const std::vector<std::u16string>& parameters, bool withInclude) {
    GsviewSettings settings;
    read_GsviewSettings(settings);
    win::ProcessStart start;
    start.program = u"gs";
    start.arguments.push_back(u"gs");
    if (withInclude && !settings.include.empty()) {
        std::u16string part;
        // The added ";" ends the last folder as the others are ended, so no step is needed after
        // the loop. "/a;/b" gives "-I/a" and "-I/b", and doubled separators give nothing.
        for (const char16_t c : settings.include + u";") {
            if (c != u';' && c != u',') {
                part += c;
                continue;
            }
            if (!part.empty()) start.arguments.push_back(u"-I" + part);
            part.clear();
        }
    }
    for (std::u16string& piece : split_GsOptions(settings.other))
        start.arguments.push_back(std::move(piece));
    start.arguments.push_back(u"-dSAFER");
    start.arguments.insert(start.arguments.end(), parameters.begin(), parameters.end());
    // The joined line is only for the log; the process gets the vector, where a blank inside an
    // argument does not split it.
    std::string line;
    for (const std::u16string& a : start.arguments)
        line += text::to_Utf8(a) + " ";
    log_Debug("PDF: cmd = gs, param = " + line);
    PROCESS_INFORMATION info{};
    if (!win::start_Process(start, &info)) return false;
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
    return true;
}

}  // namespace TavGraph
