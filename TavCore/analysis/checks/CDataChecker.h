// The plausibility checker of the edit dialogs: runs the event checker on dates, events, persons and couples
// and hands back the severity bits found (1 dates and intervals, 2 an object's own test, 4 partners of the
// same sex, 16 a missing object).
#pragma once

#include "TavCore/analysis/checks/CCheckContext.h"
#include "model/IConfigurable.h"
#include "model/IDataChecker.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"

namespace core {
class CFamilyTree;
}

class CDataChecker : public com::ComObject<IDataChecker, IObjectInfo, IConfigurable> {
public:
    explicit CDataChecker(core::CFamilyTree* tree);
    ~CDataChecker() override;

    // IDataChecker
    HRESULT check_Date(IDate* date, LONG* flags, IValidationResults* results) override;
    HRESULT check_Value(IUnknown* object, LONG* flags, IValidationResults* results) override;
    HRESULT check_Family(IFamily* family, IUnknown* object, LONG* flags,
                         IValidationResults* results) override;
    HRESULT check_Couple(IPerson* a, IPerson* b, LONG* flags, IValidationResults* results) override;
    HRESULT check_Item(IUnknown* object, LONG* flags, IValidationResults* results) override;
    HRESULT check_Person(IPerson* person, LONG* flags, IValidationResults* results) override;
    HRESULT check_PartnerPair(IPerson* first, IPerson* second, LONG* flags,
                              IValidationResults* results) override;
    HRESULT check_Event(IEvent* event, LONG* flags, IValidationResults* results) override;
    HRESULT check_EventCollection(IUnknown* events, LONG* flags, IValidationResults* results) override;
    HRESULT check_Triple(IUnknown* first, IUnknown* second, IUnknown* third, LONG* flags,
                         IValidationResults* results) override;
    HRESULT check_ObjectState(IUnknown* object, LONG* flags, IValidationResults* results) override;
    HRESULT check_AllObjects(IUnknown* source, LONG* flags, IValidationResults* results) override;

    // IObjectInfo: the tree for IFamilyTree; caption and limits of the rule set
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IConfigurable: nothing is stored; the rule set's property dialog
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

private:
    // Takes the results as the report target, runs the check and hands back its severity bits.
    template <class Check>
    HRESULT run(LONG* flags, IValidationResults* results, Check check);
    IUnknown* tree_Face() const;

    // no reference: the tree outlives its checkers
    core::CFamilyTree* tree_;
    // its rules, the latest check's results and its progress
    CEventChecker checker_;
};

HRESULT new_DataChecker(core::CFamilyTree* tree, IDataChecker** out);
// The same as the tree's object factory calls it (the iid names IDataChecker).
HRESULT create_DataChecker(core::CFamilyTree& tree, REFIID iid, IUnknown** out);
