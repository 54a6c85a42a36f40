// The ordered picture list of a person, an event, a publication or a citation; its first picture is the main
// one. Indexes count from 0.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IAttachment;
struct IDisplayImageList;

struct IImageManager : IUnknown {
    TAV_INTERFACE(IImageManager, IUnknown, "AD603037-4144-4F58-8FE9-EFDC94D64658")
    // S_OK when there is no picture.
    virtual HRESULT is_Empty() = 0;
    // S_OK when there is at least one picture.
    virtual HRESULT has_Images() = 0;
    // The picture at count modulo the size becomes the first; the cyclic order stays.
    virtual HRESULT rotate_Down(ULONG count) = 0;
    // The picture at count modulo the size moves to the front.
    virtual HRESULT rotate_Up(ULONG count) = 0;
    // Adds (or re-adds) the file in front; attachment may be null.
    [[nodiscard]] virtual HRESULT add_Image(const char16_t* path, IAttachment** attachment) = 0;
    // add_Image with the picture's file name.
    [[nodiscard]] virtual HRESULT add_Link(IUnknown* picture, IAttachment** attachment) = 0;
    virtual HRESULT get_Images(IDisplayImageList** images) = 0;
    [[nodiscard]] virtual HRESULT remove_At(LONG index) = 0;
    // Removes every entry with the picture's path.
    [[nodiscard]] virtual HRESULT remove_Image(IUnknown* picture) = 0;
    [[nodiscard]] virtual HRESULT clear() = 0;
};

inline constexpr const IID& IID_IImageManager = IImageManager::tav_iid;
