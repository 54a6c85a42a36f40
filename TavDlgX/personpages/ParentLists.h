// The objects the parents page shows: its person's father and mother (a list that is also the parents'
// family, through the page) and the person's siblings in their family's order.
#pragma once

#include <memory>

#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemberFace.h"

// The page's own IFamily as long as the page lives; null after.
using FamilyLink = std::shared_ptr<IFamily*>;

// Father and mother of the person, only when both are known. As a family it is the page's family, with the
// person's parents as the partners.
class CParentsList final : public com::ComObject<IPersonManager> {
public:
    CParentsList(IPerson* person, FamilyLink page) : person_(person), page_(std::move(page)), family_(this) {}

    // [father, mother]; E_INVALIDARG and null when either is missing.
    HRESULT get_Persons(IObjectCollection** out) override;

protected:
    void* query_Face(REFIID iid) override;

private:
    class CFamilyFace final : public com::MemberFace<IFamily> {
    public:
        explicit CFamilyFace(CParentsList* owner)
            : MemberFace(static_cast<IPersonManager*>(owner)), owner_(owner) {}
        HRESULT get_Parent(IUnknown** out) override;
        HRESULT get_Root(IFamilyTree** out) override;
        HRESULT get_Members(IUnknown** out) override;
        HRESULT has_Events() override;
        HRESULT get_Partners(IPerson** husband, IPerson** wife) override;
        HRESULT get_Partner(IPerson* person, IPerson** out) override;
        HRESULT has_Children() override;
        HRESULT get_Children(IObjectCollection** out) override;
        HRESULT get_Events(IUnknown** out) override;
        HRESULT get_Event(const char16_t* tag, IUnknown** out) override;
        HRESULT new_Child(LONG sex, IPerson** out) override;
        HRESULT add_Child(IPerson* person) override;
        HRESULT del_Child(IPerson* person) override;
        HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner) override;

    private:
        // The call on the page's family; E_FAIL once the page is gone.
        template <class Call>
        HRESULT to_Page(Call call) {
            IFamily* family = *owner_->page_;
            return family ? call(family) : E_FAIL;
        }
        CParentsList* owner_;
    };

    ComPtr<IPerson> person_;
    FamilyLink page_;
    CFamilyFace family_;
};

// The other children of the person's parents' family, in the family's order.
class CSiblingsList final : public com::ComObject<IPersonManager> {
public:
    explicit CSiblingsList(IPerson* person) : person_(person) {}
    HRESULT get_Persons(IObjectCollection** out) override;

private:
    ComPtr<IPerson> person_;
};
