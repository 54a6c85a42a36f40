// Shows the program's help: by help file, keyword search, help id or topic.
#pragma once

#include "platform/com/unknown.h"

struct IHelpTarget : IUnknown {
    TAV_INTERFACE(IHelpTarget, IUnknown, "C6D39A23-65CD-4BDD-ACB3-E03372EB99D1")
    [[nodiscard]] virtual HRESULT set_HelpFile(const char16_t* name) = 0;
    virtual HRESULT search_Keyword(const char16_t* text, HWND window) = 0;
    virtual HRESULT show_Help(LONG helpId, HWND window) = 0;
    virtual HRESULT show_Topic(const char16_t* topic, HWND window) = 0;
};

inline constexpr const IID& IID_IHelpTarget = IHelpTarget::tav_iid;
