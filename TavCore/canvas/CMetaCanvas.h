// Surfaces that record a drawing as a metafile: enhanced or Windows metafile, in memory or in a file (a
// Windows metafile file gets the placeable header when the surface goes), and the variants that put the
// finished metafile on the clipboard or hand its handle to their creator.
#pragma once

#include <string>

#include "TavCore/canvas/CWinCanvas.h"

namespace TavGraph {

inline constexpr int kWindowsMetafile = 0;
inline constexpr int kEnhancedMetafile = 1;

class CMetaCanvas : public CWinCanvas {
public:
    // The extent is in screen pixels; kind 0 records a Windows metafile, 1 an enhanced one; a null name
    // records in memory.
    CMetaCanvas(const CanvasRect& extent, int kind, const char16_t* fileName);
    ~CMetaCanvas() override;
    // The largest extent of a kind.
    static SIZE MaximumExtent(int kind);
    // Closes the recording and completes its file (a Windows metafile gets its placeable header); false
    // when nothing was recorded or the file could not be written. The destructor finishes an open surface.
    bool finish();

    bool IsPrinter() override { return true; }
    bool IsColor() override { return true; }
    bool IsDraft() override { return false; }
    bool DrawPicture(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImage(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImageData(CImage* image, const CanvasRect* rect) override;
    bool CalcTextSize(int* width, int* height, const char16_t* text, int count) override;
    bool DrawText(const char16_t* text, int count, const CanvasRect* rect) override;

protected:
    int kind() const { return kind_; }
    const CanvasRect& extent() const { return extent_; }
    // Closes the recording: the enhanced metafile handle, or for kind 0 a task-memory METAFILEPICT block
    // holding the Windows metafile; null when nothing is recording.
    void* close_Recording();

private:
    CanvasRect extent_;
    int kind_;
    std::u16string fileName_;
    HDC screen_ = nullptr;
    int resolutionX_ = 96;
    int resolutionY_ = 96;
    HDC recording_ = nullptr;
    bool finished_ = false;
    bool written_ = false;
};

// Puts the finished metafile on the clipboard when it goes.
class CClipCanvas : public CMetaCanvas {
public:
    CClipCanvas(const CanvasRect& extent, int kind);
    ~CClipCanvas() override;
    // Closes the recording; null when it was closed already.
    void* GetHandle() { return close_Recording(); }
    virtual bool Deliver(void* handle);
};

// Hands the finished metafile to its creator's variable when it goes.
class CMetaHandleCanvas : public CClipCanvas {
public:
    CMetaHandleCanvas(const CanvasRect& extent, int kind, void** target);
    ~CMetaHandleCanvas() override;
    bool Deliver(void* handle) override;

private:
    void** target_;
};

// Frees a handle that close_Recording gave for a kind.
void free_MetafileHandle(int kind, void* handle);

// The 22-byte placeable header of a Windows metafile file of the extent at the resolutions.
std::string placeable_Header(const CanvasRect& extent, int resolutionX, int resolutionY);

}  // namespace TavGraph
