// Multi-page PostScript documents after the document structuring conventions for the printer that page
// settings describe: left as a file, made into PDF, or one page mapping a drawing onto a printer page.
#pragma once

#include <memory>
#include <string>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/canvas/print/CPageSettings.h"
#include "TavCore/postscript/CPsCanvas.h"

namespace TavGraph {

// Page settings from plain numbers: a printable rectangle, a paper rectangle and a resolution; landscape
// turns the paper.
class CSimplexPrinter final : public CPageSettings {
public:
    CSimplexPrinter(const CanvasRect& printable, const CanvasRect& paper, SIZE resolution, bool landscape);
    bool get_PrintableSize(SIZE& size) override;
    bool get_PaperSize(SIZE& size) override;
    bool get_PrintableOffset(SIZE& offset) override;
    bool get_Resolution(SIZE& resolution) override;
    std::u16string get_Name() override { return u"SimplexPrinter"; }

private:
    CanvasRect printable_, paper_;
    SIZE resolution_;
    bool landscape_;
};

class CPsDocCanvas : public CPsCanvas {
public:
    // A null path writes to the standard output; a path that cannot be opened fails the document.
    CPsDocCanvas(const char16_t* path, CPageSettings* settings, IProgressSrc* progress);
    ~CPsDocCanvas() override;

    bool StartPage(int page) override;
    bool EndPage() override;
    // Writes the trailer and puts the fonts in front of the body; true when the whole file was written.
    virtual bool finish();

protected:
    CPageSettings* settings() const { return settings_; }
    const CProgress& progress() const { return progress_; }
    const std::u16string& path() const { return path_; }
    bool end_Document();

private:
    void write_Setup();

    CPageSettings* settings_;
    std::u16string path_;
    CProgress progress_;
    bool ended_ = false;
};

// One page: the source rectangle's drawing scaled onto the page rectangle of a printer.
class CPsPrinterCanvas final : public CPsDocCanvas {
public:
    CPsPrinterCanvas(const char16_t* path, const CanvasRect& page, const CanvasRect& paper,
                     const CanvasRect& source, SIZE resolution, bool landscape, IProgressSrc* progress);
    ~CPsPrinterCanvas() override;
    bool finish() override;

private:
    CPsPrinterCanvas(std::unique_ptr<CSimplexPrinter> printer, const char16_t* path, const CanvasRect& page,
                     const CanvasRect& source, bool landscape, IProgressSrc* progress);
    std::unique_ptr<CSimplexPrinter> printer_;
    bool closed_ = false;
};

// The document made into PDF of the paper's size through the image library's PDF stream.
class CPdfCanvas : public CPsDocCanvas {
public:
    CPdfCanvas(const char16_t* pdfPath, CPageSettings* settings, IProgressSrc* progress);
    ~CPdfCanvas() override;
    bool finish() override;

private:
    std::u16string pdfPath_;
    bool converted_ = false;
    bool result_ = false;
};

}  // namespace TavGraph
