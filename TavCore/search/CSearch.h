// The person search behind the Find dialog: a text, the index field to look in, whether case matters and the
// person finally chosen.
#pragma once

#include <string>

#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IObjectInfo.h"
#include "model/ISearch.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemberFace.h"
#include "streams/stringable.h"

namespace core {
class CFamilyTree;
}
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
    explicit CSearch(core::CFamilyTree* tree);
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
    HRESULT set_ListMode(LONG) override;

    // IStringable: "<caption> (<text>, <yes or no>, <field name>)"; field 23 is named as the kind it
    // searches.
    HRESULT get_String(const char16_t** text) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IConfigurable: no settings; Configure shows the search dialog.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    core::CFamilyTree* tree() const { return tree_; }

protected:
    void* query_Face(REFIID iid) override;
    // The dialog of the kind for the face; true when the user confirmed it.
    bool configure_As(REFIID kind, IUnknown* face, HWND owner, IUnknown* object, LONG_PTR context);
    // Text, field and match case of another search.
    void copy_Terms(const CSearch& other);

    std::u16string text_;
    // 0 to 22 the index kinds; 23, searched as 21, at first
    LONG field_;
    BYTE matchCase_;
    // no reference; null for an object made by new_Object
    core::CFamilyTree* tree_;
    com::ComPtr<IPerson> selected_;
    CSearchTextFace textFace_;
    std::u16string description_;
};

// The name the tree's factory uses for the same object.
using CTreeSearch = CSearch;

HRESULT new_Search(core::CFamilyTree* tree, ISearch** out);
