// The numbering filters' shared part: applied to a tree, a filter finds its start person (preset, or through
// the tree's search), asks the user to confirm, numbers the persons that its system reaches (through
// number_Persons) into their reference numbers, optionally labels their spouses, and ends the run. The walks
// keep their own stacks, so any depth of generations is numbered without deep recursion.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/IEditDialog.h"
#include "model/IPerson.h"
#include "model/IPluginManager.h"
#include "platform/com/ComExtension.h"
#include "plugins/framework/PluginFilter.h"

namespace numbering {

// The persons one run numbered (spouses included), each once.
using ResultSet = std::set<IPerson*>;

class CNumbering : public com::ComExtension<plugin::CPluginFilter, ITreeFilter, IPersonTarget, IEditDialog> {
public:
    // ITreeFilter: the numbering run; E_FAIL when no start person was found or the user declined.
    HRESULT apply(IUnknown* target, LONG_PTR context, HWND owner) override;

    // IConfigurable: the spouse option in the section "CNumbering", value "NumSpouse".
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // The options dialog (3000) over the owner: OK takes its spouse option; true after OK and Cancel alike.
    bool Configure(HWND owner, IUnknown*, LONG_PTR) override;

    // IPersonTarget
    HRESULT set_PersonId(LONG id) override;
    HRESULT set_Person(IUnknown* person) override;
    HRESULT reserved() override { return E_NOTIMPL; }

    // IEditDialog: the start person.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT validate() override { return E_NOTIMPL; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return E_NOTIMPL; }

    // IObjectLookup: asked for IPerson, the start person when one is set.
    HRESULT get(REFIID iid, void** out) override;

    bool spouse_Option() const { return spouses_; }
    void put_SpouseOption(bool on) { spouses_ = on; }

protected:
    const char16_t* get_PathText() override;
    WORD get_IconId() override { return 3002; }
    // The numbers of the category and name texts.
    virtual void get_NameIds(UINT* category, UINT* name) = 0;
    // Numbers the persons the system reaches from the start person; the start person's own result.
    virtual HRESULT start_Numbering(ResultSet& result, IPerson* start) = 0;

    // Adds the person to the visited set: false when it was there already.
    bool visit_Person(IPerson* person);
    // The children of all the person's families, by birth value and then id.
    HRESULT get_Children(IPerson* person, std::vector<IPerson*>& out);
    // The spouse labels, then the person's own number; the person joins the result.
    HRESULT assign_Number(ResultSet& result, IPerson* person, std::u16string_view number);
    HRESULT number_Spouses(ResultSet& result, IPerson* person, std::u16string_view number);
    HRESULT choose_StartPerson(LONG_PTR context, HWND owner);
    // Persons that a run could not number, shown to the user when the run ends.
    void note_NotNumbered(IPerson* person) { notNumbered_.push_back(person); }

private:
    void report_NotNumbered(HWND owner);

    bool spouses_ = false;
    ComPtr<IPerson> start_;
    // the tree of a declined run whose start person is kept
    ComPtr<IUnknown> declined_;
    std::unordered_set<IPerson*> visited_;
    std::vector<IPerson*> notNumbered_;
    std::u16string path_;
};

// A birth value: year * 65536 + month * 256 + day of the birth date; 0 without one.
std::int64_t birth_Value(IPerson* person);
// Letter `index` of "a...zA...Z" among the first `letters` of them; past those, the index plus one in
// brackets ("[53]").
std::u16string letter_Text(std::size_t index, std::size_t letters);
// The number in upper-case Roman numerals ("" for 0).
std::u16string to_Roman(std::uint64_t n);

}  // namespace numbering
