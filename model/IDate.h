// A date value held by another object: day, month, 16-bit year and a qualifier (0 none, 1 before, 2 after,
// 3 about). The packed word holds the day in its low byte, the month in the next and the year above.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IProperties;

struct IDate : IUnknown {
    TAV_INTERFACE(IDate, IUnknown, "195BEBD1-2370-4D03-AD0F-406B6C72904E")
    // S_OK when the packed date is 0, else E_FAIL.
    virtual HRESULT is_Empty() = 0;
    virtual HRESULT get_Qualifier(SHORT* qualifier) = 0;
    virtual HRESULT get_Packed(LONG* packed) = 0;
    virtual HRESULT get_Parts(SHORT* day, SHORT* month, LONG* year) = 0;
    [[nodiscard]] virtual HRESULT put_Qualifier(LONG qualifier) = 0;
    [[nodiscard]] virtual HRESULT put_Packed(LONG packed) = 0;
    [[nodiscard]] virtual HRESULT put_Parts(LONG day, LONG month, LONG year) = 0;
    virtual HRESULT get_Text(const char16_t** text) = 0;
    // E_FAIL when the text is no date.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
    // Takes the text of a dropped object; done is set when it was stored.
    virtual HRESULT assign_Text(IUnknown* source, LONG* done) = 0;
    // Asks the source for its IStringable.
    virtual HRESULT query_Text(IUnknown* source, void** text) = 0;
    virtual BOOL load_Settings(IProperties* store) = 0;
    virtual BOOL save_Settings(IProperties* store) = 0;
    // Opens the date dialog.
    virtual BOOL Configure(HWND parent, LONG_PTR flags, LONG_PTR context) = 0;
};

inline constexpr const IID& IID_IDate = IDate::tav_iid;
