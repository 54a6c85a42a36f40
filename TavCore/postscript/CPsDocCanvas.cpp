/*
 * Writes PostScript documents laid out by page settings, which stay a file or are converted to
 * PDF. The constructor writes header, prolog and setup and then opens the body; StartPage and
 * EndPage enclose each page in a save and restore; end_Document adds trailer and page count and
 * closes the body. Every finish goes through end_Document, and the destructors do so as well, so a
 * dropped surface is still completed. Flags let the closing work run only once. The settings are
 * borrowed and must live until the document has ended.
 */
#include "TavCore/postscript/CPsDocCanvas.h"

#include <cstdint>

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/PdfConversion.h"
#include "general/IGeneral.h"
#include "platform/gdi/coords.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

// A snapshot of the settings' sizes. The getters' results are not looked at, so whatever they
// leave unfilled stays zero, as everything does with null settings; has_Resolution tells whether
// scaling to points is possible.
struct Geometry {
    SIZE offset{}, resolution{}, printable{}, paper{};
    explicit Geometry(CPageSettings* s) {
        if (!s) return;
        s->get_PrintableOffset(offset);
        s->get_Resolution(resolution);
        s->get_PrintableSize(printable);
        s->get_PaperSize(paper);
    }
    bool has_Resolution() const { return resolution.cx != 0 && resolution.cy != 0; }
};

std::u16string temp_File(const char16_t* suffix) {
    const char16_t* made = core::general().create_TempFile(suffix);
    return made ? std::u16string(made) : std::u16string();
}

}  // namespace

CSimplexPrinter::CSimplexPrinter(const CanvasRect& printable, const CanvasRect& paper, SIZE resolution,
                                 bool landscape)
    : printable_(printable), paper_(paper), resolution_(resolution), landscape_(landscape) {}

bool CSimplexPrinter::get_PrintableSize(SIZE& s) {
    s = landscape_ ? SIZE{printable_.height, printable_.width} : SIZE{printable_.width, printable_.height};
    return true;
}

bool CSimplexPrinter::get_PaperSize(SIZE& s) {
    s = landscape_ ? SIZE{paper_.height, paper_.width} : SIZE{paper_.width, paper_.height};
    return true;
}

bool CSimplexPrinter::get_PrintableOffset(SIZE& o) {
    // In landscape the sheet is turned, so the space left below the printable area becomes the
    // horizontal offset. With a paper height of 2970, printable y 50 and printable height 2800,
    // that is 120.
    o = landscape_ ? SIZE{paper_.height - printable_.y - printable_.height, printable_.x}
                   : SIZE{printable_.x - paper_.x, printable_.y - paper_.y};
    return true;
}

bool CSimplexPrinter::get_Resolution(SIZE& r) {
    r = resolution_;
    return true;
}

CPsDocCanvas::CPsDocCanvas(const char16_t* path, CPageSettings* settings, IProgressSrc* progress)
    : CPsCanvas(open_PsOutput(path), CanvasRect{0, 0, 0, 0}),
      settings_(settings),
      path_(path ? path : u""),
      progress_(progress) {
    // Without a stream or settings no header is written, and the document counts as failed from
    // the start.
    if (!out().stream() || !settings_) {
        mark_Failed();
        return;
    }
    const Geometry g(settings_);
    set_PageRect(CanvasRect{0, 0, g.printable.cx, g.printable.cy});
    // PostScript measures from the bottom, the offset from the top. Paper 7016 high with offset
    // 100 and printable height 6800 leaves 116 below, about 14 points at 600 dpi.
    CanvasRect box{g.offset.cx, g.paper.cy - g.offset.cy - g.printable.cy, g.printable.cx, g.printable.cy};
    if (g.has_Resolution()) {
        box.x = gdi::scale_Long(box.x, 72, g.resolution.cx),
        box.width = gdi::scale_Long(box.width, 72, g.resolution.cx);
        box.y = gdi::scale_Long(box.y, 72, g.resolution.cy),
        box.height = gdi::scale_Long(box.height, 72, g.resolution.cy);
    }
    out().write("%!PS-Adobe-3.0\n");
    write_Creator(settings_->get_Name().c_str());
    write_BoundingBox(box);
    // The page count is known only at the end; end_Document writes it.
    out().write("%%Pages: (atend)\n");
    bool landscape = false;
    const std::string paperName = text::to_Utf8(settings_->get_PaperName(&landscape));
    // printf turns each doubled percent sign into one, so the two of a structuring comment need
    // four here, while write takes them as they are.
    out().printf("%%%%Orientation: %s\n", landscape ? "Landscape" : "Portrait");
    out().write("%%DocumentData: Clean7Bit\n%%PageOrder: Ascend\n");
    out().printf("%%%%DocumentMedia: %s %d %d %d ()\n", "Plain",
                 static_cast<int>(gdi::scale_Long(g.paper.cx, 72, g.resolution.cx)),
                 static_cast<int>(gdi::scale_Long(g.paper.cy, 72, g.resolution.cy)), 0);
    write_Prolog();
    // Document setup.
    out().printf(
        "%%%%BeginDefaults\n%%%%PageBoundingBox: %d %d %d %d\n%%%%ViewingOrientation: 1 0 0 "
        "1\n%%%%EndDefaults\n",
        static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.x + box.width),
        static_cast<int>(box.y + box.height));
    // Each device request runs inside "stopped" behind a mark. An interpreter that rejects one
    // clears the stack down to the mark and goes on with the document.
    out().write(
        "%%BeginSetup\n/#copies 1 def\n[{%%BeginFeature: *MirrorPrint False\n<</MirrorPrint false>> "
        "setpagedevice\n%%EndFeature\n} stopped cleartomark\n");
    if (g.has_Resolution())
        out().printf("[{%%%%BeginFeature: *Resolution %ddpi\n<</HWResolution [%d %d]\n",
                     static_cast<int>(g.resolution.cx), static_cast<int>(g.resolution.cx),
                     static_cast<int>(g.resolution.cy));
    else
        out().write("[{%%BeginFeature: *Resolution unknown\n<<\n");
    // The paper's name stands in the feature's comment only: as code it is an undefined name, and the page
    // size would never be set.
    out().printf(
        "  /PostRenderingEnhance true\n  /PostRenderingEnhanceDetails\n  <</PrintQuality 2\n    /Type "
        "11>>\n>>setpagedevice\n%%%%EndFeature\n} stopped cleartomark\n[{\n%%%%BeginFeature: *PageSize "
        "%s\n<</PageSize[%d %d]/ImagingBBox null>>setpagedevice\n%%%%EndFeature\n} stopped "
        "cleartomark\n%%%%EndSetup\n",
        paperName.c_str(), static_cast<int>(gdi::scale_Long(g.paper.cx, 72, g.resolution.cx)),
        static_cast<int>(gdi::scale_Long(g.paper.cy, 72, g.resolution.cy)));
    // This must come after the whole setup: what is drawn later belongs to the body, in front of
    // which the fonts are put.
    begin_Body();
}

bool CPsDocCanvas::StartPage(int page) {
    if (!CPsCanvas::StartPage(page)) return false;
    const Geometry g(settings_);
    out().write("%%BeginPageSetup\n/pgsave save def\n%%EndPageSetup\n");
    // One unit becomes one device dot, 72 / 600 = 0.12 points at 600 dpi. The translation follows
    // the scaling because its offsets are in dots.
    if (g.has_Resolution())
        out().printf("72 %d div 72 %d div scale\n", static_cast<int>(g.resolution.cx),
                     static_cast<int>(g.resolution.cy));
    out().printf("%d %d translate\n", static_cast<int>(g.offset.cx),
                 static_cast<int>(g.paper.cy - g.offset.cy - g.printable.cy));
    return true;
}

bool CPsDocCanvas::EndPage() {
    // An open transform has to end inside the page's save level, before the restore.
    end_Transform();
    out().write("pgsave restore\n");
    return CPsCanvas::EndPage();
}

bool CPsDocCanvas::end_Document() {
    if (ended_) return succeeded();
    // Set before any writing, so later calls, including the one from the destructor, only report
    // the outcome.
    ended_ = true;
    if (!out().stream()) return false;
    end_Transform();
    write_Trailer();
    out().printf("%%%%Pages: %d\n%%%%EOF\n", page_Number());
    finish_Body();
    return succeeded();
}

bool CPsDocCanvas::finish() {
    return end_Document();
}

CPsDocCanvas::~CPsDocCanvas() {
    // Calls end_Document and not finish: in a base destructor a virtual call no longer reaches the
    // derived class, which is why derived classes finish in their own destructors.
    end_Document();
}

// Base classes are constructed before members, so the printer is made first and handed to the
// private constructor. That one lends it to the base and only then moves it into printer_.
CPsPrinterCanvas::CPsPrinterCanvas(const char16_t* path, const CanvasRect& page, const CanvasRect& paper,
                                   const CanvasRect& source, SIZE resolution, bool landscape,
                                   IProgressSrc* progress)
    : CPsPrinterCanvas(std::make_unique<CSimplexPrinter>(page, paper, resolution, landscape), path, page,
                       source, landscape, progress) {}

CPsPrinterCanvas::CPsPrinterCanvas(std::unique_ptr<CSimplexPrinter> printer, const char16_t* path,
                                   const CanvasRect& page, const CanvasRect& source, bool landscape,
                                   IProgressSrc* progress)
    : CPsDocCanvas(path, printer.get(), progress), printer_(std::move(printer)) {
    set_PageRect(page);
    StartPage(1);
    // Moves the origin up by the page's width and turns the axes clockwise, so that x runs down
    // the sheet: the point (x, y) lands at (y, width - x).
    if (landscape) out().printf("0 %d translate -90 rotate\n", static_cast<int>(page.width));
    out().printf("%d %d div %d %d div scale\n", static_cast<int>(page.width), static_cast<int>(source.width),
                 static_cast<int>(page.height), static_cast<int>(source.height));
    // After the scaling, drawing happens in source coordinates, so the page rectangle that y is
    // flipped by must be the source too.
    set_PageRect(source);
}

bool CPsPrinterCanvas::finish() {
    if (!closed_) {
        closed_ = true;
        end_Transform();
        out().write("pgsave restore\nshowpage\n");
    }
    return end_Document();
}

CPsPrinterCanvas::~CPsPrinterCanvas() {
    // Ends the document while printer_ still exists; the base destructor, which runs after it is
    // gone, then finds the work done.
    finish();
}

CPdfCanvas::CPdfCanvas(const char16_t* pdfPath, CPageSettings* settings, IProgressSrc* progress)
    : CPsDocCanvas(temp_File(u".ps").c_str(), settings, progress), pdfPath_(pdfPath ? pdfPath : u"") {
    log_Debug("Exporting the graphics to the PDF file " + text::to_Utf8(pdfPath_));
}

bool CPdfCanvas::finish() {
    if (converted_) return result_;
    converted_ = true;
    progress().SetMessage(4435);
    // end_Document stands first so that the PostScript file is completed even when there is no PDF
    // path.
    result_ = end_Document() && !pdfPath_.empty();
    if (result_) {
        const Geometry g(settings());
        // Paper 6000 wide at resolution 600 gives 25400; a zero resolution gives 0 instead of a
        // division by zero.
        const LONG width = g.resolution.cx ? gdi::scale_Long(g.paper.cx, 2540, g.resolution.cx) : 0;
        const LONG height = g.resolution.cy ? gdi::scale_Long(g.paper.cy, 2540, g.resolution.cy) : 0;
        result_ = SUCCEEDED(convert_PsToPdf(pdfPath_.c_str(), path().c_str(), width, height));
    }
    // The intermediate file goes whether or not the conversion succeeded.
    if (!path().empty()) core::general().delete_File(path().c_str());
    return result_;
}

CPdfCanvas::~CPdfCanvas() {
    finish();
}

}  // namespace TavGraph
