// A stored path to an outside file, kept relative to a base folder or absolute. Texts handed out point into
// the object.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IFileLink : IUnknown {
    TAV_INTERFACE(IFileLink, IUnknown, "31BE2BB7-BBDD-4340-B8B5-7E27E667281B")
    // The path as stored.
    virtual HRESULT get_Path(const char16_t** path) = 0;
    // The path resolved against the base folder; null when the link is empty.
    virtual HRESULT get_FullPath(const char16_t* base, const char16_t** path) = 0;
    // Stores the path relative to the owner's own base folder.
    [[nodiscard]] virtual HRESULT update_Path(const char16_t* path) = 0;
    // Stores the path unchanged; null leaves the link as it is.
    [[nodiscard]] virtual HRESULT put_Path(const char16_t* path) = 0;
    [[nodiscard]] virtual HRESULT put_RelativePath(const char16_t* base, const char16_t* path) = 0;
    [[nodiscard]] virtual HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) = 0;
};

inline constexpr const IID& IID_IFileLink = IFileLink::tav_iid;
