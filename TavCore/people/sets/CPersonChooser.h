// The object the person-selection dialog fills: it holds the set to choose from and the person chosen.
#pragma once

#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IPerson.h"
#include "model/IPersonLink.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CPersonChooser final : public com::ComObject<IPersonLink, IConfigurable, IEditDialog> {
public:
    explicit CPersonChooser(IPersonManager* persons) : persons_(persons) {}

    // The chosen person; E_FAIL while none was chosen.
    HRESULT get_Person(IPerson** person) override;

    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // The person-selection dialog over the set's persons; it hands the choice back through set_Objects.
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return 1; }
    HRESULT validate() override { return 1; }
    HRESULT apply() override { return 0; }
    HRESULT reset() override;

private:
    com::ComPtr<IPersonManager> persons_;
    com::ComPtr<IPerson> chosen_;
};
