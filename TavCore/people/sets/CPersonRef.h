// The base of the small objects that stand for a set of persons (a person set, a statistics cell, a result
// list): given only the derived class's get_Persons it adds a display text, an information view over the
// persons, the dialog that shows them, and the choice of one person of the set.
#pragma once

#include "model/IConfigurable.h"
#include "model/IPersonLink.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

class CPersonRef : public com::ComObject<IPersonManager, IStringable, IObjectInfo, IConfigurable, ISelection,
                                         IPersonLink> {
public:
    // The number of persons in the text "%d Personen".
    HRESULT get_String(const char16_t** text) override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    // A read-only sequence of the persons' information, counted from 1.
    HRESULT get_Properties(IUnknown** collection) override;

    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // The dialog that shows the set's persons.
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

    // For IPerson the person the user chooses from the set; else the set's own faces.
    HRESULT get_Selected(REFIID iid, void** out) override;
    // The person the user chooses from the set.
    HRESULT get_Person(IPerson** person) override;

protected:
    // The owner answers the ids the set does not; it is released with the set.
    explicit CPersonRef(IUnknown* owner = nullptr) : owner_(owner) {}

private:
    IUnknown* get_Inner() const override { return owner_.Get(); }

    com::ComPtr<IUnknown> owner_;
};

// Lets the user pick one person of the set in the person-selection dialog; the chosen person with a
// reference. E_FAIL when the dialog was cancelled or nobody was chosen.
HRESULT choose_Person(IPerson** out, IPersonManager* persons, HWND parent);
