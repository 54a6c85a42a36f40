// The person search behind the Find dialog: a text, the index field to look in, whether case matters and the
// person finally chosen.
#pragma once

#include <string>

#include "TavCore/model/ICloneable.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/ISearch.h"
#include "TavCore/model/ISelection.h"
#include "TavCore/model/ISelectionTarget.h"
#include "TavCore/model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemberFace.h"
#include "streams/stringable.h"

class CFamilyTree;
class CSearch;
struct IPerson;

// The IText face of a search: its text is the search's description, not the search text.
class CSearchTextFace final : public com::MemberFace<IText> {
public:
    CSearchTextFace(IUnknown* owner, CSearch* search);
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;

private:
    CSearch* search_;
};

class CSearch : public com::ComObject<ISearch, ICloneable, ISelection, ISelectionTarget, IStringable,
                                      IObjectInfo, IConfigurable> {
public:
    explicit CSearch(CFamilyTree* tree);
    ~CSearch() override;

    // ISearch
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_Field(LONG* field) override;
    HRESULT get_MatchCase(BYTE* flag) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT put_Field(LONG field) override;
    HRESULT put_MatchCase(BYTE flag) override;
    HRESULT find(IUnknown* scope, IFindResult** out) override;
    HRESULT get_FieldName(LONG field, const char16_t** name) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;

    // ISelectionTarget
    HRESULT set_SelectedId(LONG id) override;
    HRESULT set_Selected(IPerson* person) override;
    HRESULT reserved() override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

protected:
    std::u16string text_;
    // 0 to 22 the index kinds; 23, searched as 21, at first
    LONG field_;
    BYTE matchCase_;
    // no reference; null for an object made by new_Object
    CFamilyTree* tree_;
    com::ComPtr<IPerson> selected_;
    CSearchTextFace textFace_;
};

// The name the tree's factory uses for the same object.
using CTreeSearch = CSearch;

HRESULT new_Search(CFamilyTree* tree, ISearch** out);
