// A person list composed of included lists minus excluded lists, each switchable on and off.
// "which" is 0 for the includes, 1 for the excludes.
#pragma once

#include "platform/com/unknown.h"

struct IPersonManager;
struct IPersonManagerList;

struct IMergedList : IUnknown {
    TAV_INTERFACE(IMergedList, IUnknown, "81F2E955-1CE4-441F-9E41-0D4F643EB632")
    virtual HRESULT get_List(LONG which, IPersonManagerList** out) = 0;
    [[nodiscard]] virtual HRESULT add_List(LONG which, IPersonManager* list) = 0;
    // From the includes, the excludes and both activity sets.
    [[nodiscard]] virtual HRESULT remove_List(IPersonManager* list) = 0;
    // S_OK when the list takes part, else E_FAIL.
    virtual HRESULT is_Active(IPersonManager* list) = 0;
    [[nodiscard]] virtual HRESULT set_Active(BOOL active, IPersonManager* list) = 0;
    [[nodiscard]] virtual HRESULT clear() = 0;
    // Whether the lists' descendants and their partners count too.
    virtual HRESULT get_WithChildren(LONG which, BYTE* flag) = 0;
    [[nodiscard]] virtual HRESULT put_WithChildren(LONG which, BYTE flag) = 0;
};

inline constexpr const IID& IID_IMergedList = IMergedList::tav_iid;
