// The person to be chosen: the person-selection dialog opens for it (it is an IPersonLink) and stores the
// choice through its IEditDialog. It holds the object the persons come from and answers for it.
#pragma once

#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IPerson.h"
#include "model/IPersonLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CPersonChooser final : public com::ComObject<IPersonLink, IConfigurable, IEditDialog> {
public:
    explicit CPersonChooser(IUnknown* object) : object_(object) {}

    // IPersonLink: the chosen person; E_FAIL while none is chosen.
    HRESULT get_Person(IPerson** person) override;

    // IConfigurable: the person-selection dialog over the held object; true when it ended with OK.
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override;

    // IEditDialog: the dialog hands the chosen person in; a null object or one that is no person clears the
    // choice.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // IPerson is the choice; every other id is the held object's.
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT validate() override { return S_FALSE; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override;

private:
    ComPtr<IUnknown> object_;
    ComPtr<IPerson> chosen_;
};

// A chooser over the object, with one reference; E_INVALIDARG (and null) without an out pointer or object.
HRESULT create_PersonChooser(IPersonLink** out, IUnknown* object);
// Lets the user pick one person of the object (a person set, a tree, ...) in the person-selection dialog.
// The person with a reference; on cancel or without a choice the failure, and out keeps its value.
HRESULT choose_Person(IPerson** out, IUnknown* object, HWND parent);
