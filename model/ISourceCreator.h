// The text of a new source and its creation with the next free number of the tree's source register.
#pragma once

#include "platform/com/unknown.h"

struct ISource;

struct ISourceCreator : IUnknown {
    TAV_INTERFACE(ISourceCreator, IUnknown, "CEE4C4BC-68D3-4B8E-8D86-1BB959EE08D0")
    virtual HRESULT get_Text(const char16_t** text) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
    virtual HRESULT create_Source(ISource** out) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~ISourceCreator() = default;

public:
};

inline constexpr const IID& IID_ISourceCreator = ISourceCreator::tav_iid;
