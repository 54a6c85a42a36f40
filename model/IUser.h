// A named person or body with a postal address, such as the editor of a publication.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"

struct IAddressSet;
struct IProperties;

struct IUser : IUnknown {
    TAV_INTERFACE(IUser, IUnknown, "77A58878-99E1-4535-9F42-D9FC0B01EC57")
    virtual HRESULT get_Name(const char16_t** name) = 0;
    [[nodiscard]] virtual HRESULT put_Name(const char16_t* name) = 0;
    virtual HRESULT get_Address(IAddressSet** address) = 0;
    // The same as put_Name; the text face writes through it.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* name) = 0;
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text) = 0;
    virtual HRESULT query_Object(REFIID iid, void** object) = 0;
    virtual HRESULT get_Properties(void** properties) = 0;
    virtual HRESULT get_Icon(HICON* icon) = 0;
    virtual HRESULT get_IconId(LONG* id) = 0;
    [[nodiscard]] virtual HRESULT load_Settings(IProperties* store) = 0;
    [[nodiscard]] virtual HRESULT save_Settings(IProperties* store) = 0;
    virtual BOOL configure(HWND parent, LONG_PTR flags) = 0;
};

inline constexpr const IID& IID_IUser = IUser::tav_iid;

// The GEDCOM writer's name for the editor of a publication.
using IPublicationEditor = IUser;
inline constexpr const IID& IID_IPublicationEditor = IUser::tav_iid;
