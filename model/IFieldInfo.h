// One column of a table view: reads a value or a text from a row object, orders two rows and names the
// column.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IFieldInfoList;

struct IFieldInfo : IUnknown {
    TAV_INTERFACE(IFieldInfo, IUnknown, "4D002F0A-EFB8-4E2D-A5C1-258950609C6A")
    virtual HRESULT get_Value(REFIID iid, void** value, IUnknown* object) = 0;
    // The path name, owned by the description.
    virtual HRESULT get_Name(const char16_t** name) = 0;
    virtual HRESULT get_Text(const char16_t** text, IUnknown* object) = 0;
    virtual HRESULT get_Width(LONG* width) = 0;
    // Negative, 0 or positive as a orders before, with or after b.
    virtual HRESULT compare_Objects(LONG* result, IUnknown* a, IUnknown* b) = 0;
    // The sub-columns.
    virtual HRESULT get_Fields(IFieldInfoList** fields) = 0;
};

inline constexpr const IID& IID_IFieldInfo = IFieldInfo::tav_iid;
