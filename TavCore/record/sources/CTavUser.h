// A named person or body with a postal address: the editor of a publication.
#pragma once

#include <string>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "model/IUser.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CTavUser : public com::ComObject<IUser, IStringable>,
                 public InfoTableFace,
                 public IconTableFace,
                 public CopyTableFace {
public:
    // The tree lends its feature catalog to the address; it is not held.
    explicit CTavUser(IUnknown* tree);

    // IUser
    HRESULT get_Name(const char16_t** name) override;
    // Null stores the empty name.
    HRESULT put_Name(const char16_t* name) override;
    // A new address object over the user's address; it must not outlive the user.
    HRESULT get_Address(IAddressSet** address) override;
    HRESULT put_Text(const char16_t* name) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT query_Object(REFIID iid, void** object) override;
    // The name, then the address's own information.
    HRESULT get_Properties(void** properties) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    // The name in the section "CTavUser"; the answer is the store's on leaving the section.
    HRESULT load_Settings(IProperties* store) override;
    HRESULT save_Settings(IProperties* store) override;
    // No dialog of its own: nothing is edited.
    BOOL configure(HWND parent, LONG_PTR flags) override;

    // IStringable: "name, " when there is a name, then the address line.
    HRESULT get_String(const char16_t** text) override;

    // Name and address into another user; E_INVALIDARG for a target that is none.
    HRESULT copy_To(IUnknown* target) override;

protected:
    // IText, IObjectInfo, IIconSource, IConfigurable and ICopyTo are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    std::u16string name_;
    CAddressSlots address_;
    IUnknown* tree_;
};

HRESULT create_User(IUnknown* tree, IUser** out);
