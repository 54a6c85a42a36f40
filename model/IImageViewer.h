// The image viewer object of the viewer library (viewersU.so, export CreateViewerW): a picture viewer and
// editor window that its caller drives with commands and waits for.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IImageViewer : IUnknown {
    TAV_INTERFACE(IImageViewer, IUnknown, "C28DC254-247A-4D13-A5D3-8DEFA7E56DC2")
    // The commands answer true while the viewer window exists.
    virtual bool new_Image() = 0;
    // Loads the file as the new current picture.
    virtual bool open_Image(const char16_t* path) = 0;
    // Saves the current picture; null or a generated name asks for the file name.
    virtual bool save_NewImage(const char16_t* path) = 0;
    // The Exit command with its save question.
    virtual bool close_View() = 0;
    // The path of the current picture (260 units, kept by the viewer).
    virtual const char16_t* get_Path() = 0;
    // Blocks until the user has closed the viewer, the owner disabled meanwhile; true if the viewer ran.
    virtual bool wait_Closed(HWND owner) = 0;
    virtual ~IImageViewer() = default;
};

inline constexpr const IID& IID_IImageViewer = IImageViewer::tav_iid;

// The export: a launcher over the picture object (IStringable, IText, IConfigurable); E_INVALIDARG for a null
// out pointer or picture object.
extern "C" HRESULT CreateViewerW(REFIID iid, void** out, IUnknown* picture);
