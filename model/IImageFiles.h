// The files of one picture: its own file and its preview, each also written as a JPEG file.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IImageFiles : IUnknown {
    TAV_INTERFACE(IImageFiles, IUnknown, "A7AA37A9-7C36-4806-A303-E9033ED84B88")
    virtual HRESULT get_Path(const char16_t** path) = 0;
    [[nodiscard]] virtual HRESULT save_Jpeg(const char16_t* path) = 0;
    virtual HRESULT get_PreviewPath(const char16_t** path) = 0;
    [[nodiscard]] virtual HRESULT save_PreviewJpeg(const char16_t* path) = 0;
};

inline constexpr const IID& IID_IImageFiles = IImageFiles::tav_iid;
