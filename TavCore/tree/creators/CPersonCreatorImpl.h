// The proposal of a new person for a tree (number, sex, names, role caption for the dialog) and its creation.
#pragma once

#include <string>

#include "model/IClassInfo.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IPersonCreator.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IFamilyTree;
namespace core {
class CFamilyTree;
class CPerson;
}  // namespace core

class CPersonCreatorImpl
    : public com::ComObject<IPersonCreator, IConfigurable, ICloneable, IClassInfo, IStringable> {
public:
    explicit CPersonCreatorImpl(IFamilyTree* tree);
    ~CPersonCreatorImpl() override;

    // IConfigurable: the settings are not stored; Configure shows the person-creation dialog.
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IClassInfo
    const char16_t* get_ClassName() override { return u"CPersonCreatorImpl"; }
    const GUID* get_ClassId() override;

    // IPersonCreator
    HRESULT put_Id(LONG id) override;
    HRESULT put_Sex(LONG sex) override;
    HRESULT put_Names(const char16_t* givenName, const char16_t* surname) override;
    HRESULT put_Role(const char16_t* role) override;
    HRESULT get_Id(LONG* id) override;
    HRESULT get_Sex(LONG* sex) override;
    HRESULT get_Names(const char16_t** givenName, const char16_t** surname) override;
    HRESULT get_Role(const char16_t** role) override;
    HRESULT create_Person(IPerson** out) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    std::u16string givenName_;
    std::u16string surname_;
    // The proposed names ("Vornamen42"): shown to the user as a hint, never stored as a person's name.
    std::u16string proposedGiven_;
    std::u16string proposedSurname_;
    std::u16string role_;
    // 0 unknown, 1 male, 2 female
    LONG sex_;
    // the number the new person is to get
    LONG id_;
    // the text get_String hands out
    std::u16string display_;
    com::ComPtr<IFamilyTree> tree_;
};

// The creator of a new person for the tree: the tree's next free number, default names from the number.
HRESULT new_PersonCreator(IFamilyTree* tree, IPersonCreator** out);

// Proposes a person through the person dialog and makes it; null when the user cancels or a step fails
// before the person was made. A person callback of the tree's new-partner and new-child operations.
core::CPerson* create_PersonWithDialog(LONG sex, const char16_t* givenName, const char16_t* surname,
                                       core::CFamilyTree* tree, const char16_t* role, LONG flags);
