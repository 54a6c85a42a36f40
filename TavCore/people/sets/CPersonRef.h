// The base of the small objects that stand for a set of persons (a person set, a statistics cell, a result
// list): given only the derived class's get_Persons it adds a display text, an information view over the
// persons, the dialog that shows them, the choice of one person of the set, and a connection container for
// listeners (answered after the set's own faces and before the owner's). Plug-ins derive their result sets
// from it, so it is exported.
#pragma once

#include "model/IConfigurable.h"
#include "model/IPersonLink.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "platform/win/export.h"
#include "streams/stringable.h"

class TAV_EXPORT CPersonRef : public com::ComObject<IPersonManager, IStringable, IObjectInfo, IConfigurable,
                                                    ISelection, IPersonLink> {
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
    explicit CPersonRef(IUnknown* owner = nullptr);
    ~CPersonRef() override;

    // The event source answers the connection-point ids; the owner what neither answers.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    IUnknown* get_Inner() const override { return owner_.Get(); }

    com::ComPtr<IUnknown> owner_;
    // the inner event source: a connection container aggregated into the set
    com::ComPtr<IUnknown> events_;
};

// Lets the user pick one person of the set in the person-selection dialog; the chosen person with a
// reference. E_FAIL when the dialog was cancelled or nobody was chosen.
HRESULT choose_Person(IPerson** out, IPersonManager* persons, HWND parent);
