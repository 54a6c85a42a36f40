/*
 * Carries out a numbering run on a tree. apply takes the preset start person or has one searched
 * for, asks for consent and calls the derived class's start_Numbering, which can use get_Children
 * for the order of descent, visit_Person to notice repeats and assign_Number to write numbers and
 * fill the result. Afterwards the result is shown, persons noted as not numbered are reported, and
 * the run's state is cleared. The visited set, the result and the not-numbered list hold bare
 * pointers, so they are meant for one run, while the tree is held.
 */
#include "plugins/TavNumbering/Numbering.h"

#include <algorithm>

#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/ISearch.h"
#include "model/ISelection.h"
#include "platform/resources/resources.h"
#include "plugins/TavNumbering/NumberedPersons.h"
#include "plugins/TavNumbering/dialogs/NumberingDialogs.h"
#include "plugins/framework/PluginModule.h"

namespace {

constexpr UINT kTextQuestion = 4666;
// The question's warning has a number of its own: 4667 ends the edit dialogs' questions.
constexpr UINT kTextQuestionEnd = 5291;
constexpr UINT kTextGroup = 4698;
// Not 4706: the calendar's information list shows that text.
constexpr UINT kTextNotNumbered = 5292;
// The tree's component that searches its persons.
constexpr LONG kSearchComponent = 1;
// How many of the persons a run could not number the closing message names.
constexpr std::size_t kNamedNotNumbered = 10;

}  // namespace

namespace numbering {

namespace {

// The text form of an object; "???" without one.
std::u16string display_Text(IUnknown* object) {
    // The returned string is a copy made before the interface that lent the characters is
    // released.
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&text))) && text &&
        SUCCEEDED(text->get_String(&value)) && value)
        return value;
    return u"???";
}

// The families in which the person is a partner, in the person's order.
std::vector<ComPtr<IFamily>> partner_Families(IPerson* person) {
    // A failed query looks the same as a person without families: both give an empty list. The
    // collection counts from 1, and items that are no families are left out.
    std::vector<ComPtr<IFamily>> families;
    ComPtr<IItemCollection> list;
    if (FAILED(person->get_Families(&list)) || !list) return families;
    LONG count = 0;
    list->get_Count(&count);
    families.reserve(static_cast<std::size_t>(std::max<LONG>(count, 0)));
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IFamily> family;
        if (SUCCEEDED(list->get_Item(i, &item)) && item && SUCCEEDED(item.As(&family)) && family)
            families.push_back(family);
    }
    return families;
}

}  // namespace

std::u16string letter_Text(std::size_t index, std::size_t letters) {
    static constexpr char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // With 26 letters, index 0 gives "a" and index 26 gives "[27]"; with 52 letters, index 26
    // gives "A". The second test keeps a larger `letters` from reading past the table.
    if (index < letters && index < 52) return std::u16string(1, kLetters[index]);
    const std::string digits = std::to_string(index + 1);
    return u"[" + std::u16string(digits.begin(), digits.end()) + u"]";
}

std::int64_t birth_Value(IPerson* person) {
    ComPtr<IEvent> birth;
    ComPtr<IDate> date;
    if (FAILED(person->get_Event(u"BIRT", &birth)) || !birth || FAILED(birth->get_Date(&date)) || !date)
        return 0;
    SHORT day = 0, month = 0;
    LONG year = 0;
    if (FAILED(date->get_Parts(&day, &month, &year))) return 0;
    // The weights make year outrank month and month outrank day: 12 March 1850 gives 121241600 +
    // 768 + 12 = 121242380. Widening to 64 bits first keeps large years from overflowing the
    // product.
    return static_cast<std::int64_t>(year) * 65536 + month * 256 + day;
}

std::u16string to_Roman(std::uint64_t n) {
    static const char16_t* const kPlaces[] = {u"CDM", u"XLC", u"IVX"};
    // The pattern of each digit: 0 one, 1 five, 2 ten of the place.
    static const char* const kPatterns[] = {"", "0", "00", "000", "01", "1", "10", "100", "1000", "02"};
    // Thousands are simply repeated, so 4000 gives "MMMM". For 1994 one M is written, then the
    // digits 9, 9 and 4 pick the patterns "02", "02" and "01", which add "CM", "XC" and "IV".
    std::u16string text(static_cast<std::size_t>(n / 1000), u'M');
    n %= 1000;
    const std::uint64_t divisors[] = {100, 10, 1};
    for (int place = 0; place < 3; ++place) {
        const std::uint64_t digit = n / divisors[place] % 10;
        for (const char* step = kPatterns[digit]; *step; ++step)
            text += kPlaces[place][*step - '0'];
    }
    return text;
}

const char16_t* CNumbering::get_PathText() {
    // Built on first use and then kept, because the ids come from a virtual method that the
    // derived class supplies.
    if (path_.empty()) {
        UINT category = 0, name = 0;
        get_NameIds(&category, &name);
        path_ = std::u16string(plugin::load_String(kTextGroup)) + u"/" + plugin::load_String(category) +
                u"/" + plugin::load_String(name);
    }
    return path_.c_str();
}

bool CNumbering::visit_Person(IPerson* person) {
    return visited_.insert(person).second;
}

HRESULT CNumbering::get_Children(IPerson* person, std::vector<IPerson*>& out) {
    out.clear();
    struct Child {
        std::int64_t birth;
        LONG id;
        IPerson* person;
    };
    std::vector<Child> children;
    for (const ComPtr<IFamily>& family : partner_Families(person)) {
        ComPtr<IObjectCollection> list;
        // An unreadable child list fails the whole call, whereas a single unreadable child is only
        // skipped.
        if (FAILED(family->get_Children(&list)) || !list) return E_FAIL;
        LONG count = 0;
        list->get_Count(&count);
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> child;
            if (FAILED(list->get_Item(i, &item)) || !item || FAILED(item.As(&child)) || !child) continue;
            LONG id = 0;
            child->get_Id(&id);
            // The bare pointer outlives the ComPtr it came from, so the caller may use the list
            // only while the tree keeps its persons. A child listed in two families appears twice.
            children.push_back({birth_Value(child.Get()), id, child.Get()});
        }
    }
    // Children without a birth value have 0 and come before those with a positive one. The id
    // settles ties, which keeps the order the same from run to run: (0, id 9), (1850, id 4) and
    // (1850, id 2) come out as 9, 2, 4.
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        return a.birth != b.birth ? a.birth < b.birth : a.id < b.id;
    });
    out.reserve(children.size());
    for (const Child& child : children)
        out.push_back(child.person);
    return S_OK;
}

HRESULT CNumbering::number_Spouses(ResultSet& result, IPerson* person, std::u16string_view number) {
    if (!spouses_) return S_OK;
    std::size_t k = 0;
    for (const ComPtr<IFamily>& family : partner_Families(person)) {
        // A family without a second partner uses up its letter all the same.
        const std::size_t letter = k++;
        ComPtr<IPerson> partner;
        if (FAILED(family->get_Partner(person, &partner)) || !partner) continue;
        // For the number "1.2" the partner of the second family gets "1.2*b", and the one of a
        // 27th family "1.2*[27]".
        std::u16string label(number);
        label += u'*';
        label += letter_Text(letter, 26);
        HRESULT hr = partner->put_RefNumber(label.c_str());
        if (FAILED(hr)) return hr;
        result.insert(partner.Get());
    }
    return S_OK;
}

HRESULT CNumbering::assign_Number(ResultSet& result, IPerson* person, std::u16string_view number) {
    // Spouses come first, so if labelling one fails, the person gets no number and does not join
    // the result.
    HRESULT hr = number_Spouses(result, person, number);
    if (FAILED(hr)) return hr;
    // A string_view need not end in a null character, which put_RefNumber's argument needs, hence
    // the copy.
    const std::u16string text(number);
    hr = person->put_RefNumber(text.c_str());
    if (FAILED(hr)) return hr;
    result.insert(person);
    return hr;
}

HRESULT CNumbering::choose_StartPerson(LONG_PTR context, HWND owner) {
    ComPtr<IFamilyTree> tree;
    if (FAILED(get_Tree(&tree)) || !tree) return E_FAIL;
    // Dropped before the search, so that any failure from here on leaves no start person.
    start_.Reset();
    ComPtr<IUnknown> component;
    ComPtr<ISearch> search;
    ComPtr<IConfigurable> settings;
    if (FAILED(tree->get_Component(kSearchComponent, &component)) || !component ||
        FAILED(component.As(&search)) || !search || FAILED(search.As(&settings)) || !settings)
        return E_FAIL;
    if (!settings->Configure(owner, tree.Get(), context)) return E_FAIL;
    // The search component keeps what the user picked, so the selection is read from the same
    // object once its dialog has closed.
    ComPtr<ISelection> selection;
    if (FAILED(search.As(&selection)) || !selection) return E_FAIL;
    ComPtr<IPerson> person;
    if (FAILED(selection->get_Selected(IID_IPerson, com::void_pp(&person))) || !person) return E_FAIL;
    start_ = person;
    return S_OK;
}

HRESULT CNumbering::apply(IUnknown* target, LONG_PTR context, HWND owner) {
    // A start person kept from a declined run belongs to that run's tree: for another tree it is dropped
    // before that tree (which the filter held) can go with its persons.
    ComPtr<IUnknown> identity;
    if (target) target->QueryInterface(IID_PPV_ARGS(&identity));
    // declined_ is null when the start person was set from outside, so such a person is kept for
    // any tree.
    if (declined_ && declined_ != identity) start_.Reset();
    declined_.Reset();
    target_ = target;
    if (!start_ && FAILED(choose_StartPerson(context, owner))) {
        release_Target();
        return E_FAIL;
    }
    const std::u16string question = std::u16string(plugin::format_String(
                                        kTextQuestion, get_PathText(), display_Text(start_.Get()).c_str())) +
                                    u"\n" + plugin::load_String(kTextQuestionEnd);
    // Declined: the start person and the target stay, so the next run asks the same question.
    if (!plugin::general().ask_YesNo(question.c_str(), get_ClassName())) {
        declined_ = identity;
        return E_FAIL;
    }

    ResultSet result;
    visited_.clear();
    notNumbered_.clear();
    // On failure the result dialog and the report are skipped, but the clean-up below still runs.
    // Numbers already written are not taken back here.
    const HRESULT hr = start_Numbering(result, start_.Get());
    if (SUCCEEDED(hr)) {
        // The numbered persons in the result dialog, over the tree; the dialog's answer is not used.
        ComPtr<IPersonManager> persons = make_NumberedPersons(result);
        show_Result(persons.Get(), target_.Get(), reinterpret_cast<IUnknown*>(context), owner);
        report_NotNumbered(owner);
    }
    // The bare pointers and the start person go before the target is released, since the tree may
    // go with it.
    visited_.clear();
    notNumbered_.clear();
    start_.Reset();
    release_Target();
    return hr;
}

void CNumbering::report_NotNumbered(HWND owner) {
    if (notNumbered_.empty()) return;
    // The count covers all the persons, the names only the first ten: for 12 persons the text says
    // 12, lists ten and ends in "...".
    std::u16string text = plugin::format_String(kTextNotNumbered, static_cast<int>(notNumbered_.size()));
    for (std::size_t i = 0; i < notNumbered_.size() && i < kNamedNotNumbered; ++i)
        text += u"\n" + display_Text(notNumbered_[i]);
    if (notNumbered_.size() > kNamedNotNumbered) text += u"\n...";
    if (ui::IGuiServices* gui = general::get_Gui()) gui->show_Information(text, get_ClassName(), owner);
}

bool CNumbering::Configure(HWND owner, IUnknown*, LONG_PTR) {
    spouses_ = ask_Options(spouses_, owner);
    return true;
}

bool CNumbering::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CNumbering");
    // Without a stored value the option is off. The section pushed above is popped again, so the
    // caller finds the store at its own section.
    bool on = false;
    store->read_Bool(u"NumSpouse", &on, false);
    spouses_ = on;
    return store->pop_Section();
}

bool CNumbering::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CNumbering");
    store->write_Int(u"NumSpouse", spouses_ ? 1 : 0);
    return store->pop_Section();
}

HRESULT CNumbering::set_PersonId(LONG id) {
    ComPtr<IFamilyTree> tree;
    if (FAILED(get_Tree(&tree)) || !tree) return E_FAIL;
    ComPtr<IPerson> person;
    // The start person changes only once the id has been found; a failed lookup leaves the former
    // one in place.
    HRESULT hr = tree->find_Person(id, &person);
    if (FAILED(hr) || !person) return FAILED(hr) ? hr : E_FAIL;
    start_ = person;
    // Cuts the tie to a declined run, or apply could drop this person as left over from another
    // tree.
    declined_.Reset();
    return S_OK;
}

HRESULT CNumbering::set_Person(IUnknown* person) {
    ComPtr<IPerson> chosen;
    if (person && FAILED(person->QueryInterface(IID_PPV_ARGS(&chosen)))) return E_NOINTERFACE;
    // A null person is accepted and clears the start person, so the next run opens the search.
    start_ = chosen;
    declined_.Reset();
    return S_OK;
}

HRESULT CNumbering::set_Objects(IUnknown* object, IUnknown* other) {
    // The first of the two that is a person wins; when neither is, the start person stays as it
    // was.
    for (IUnknown* candidate : {object, other}) {
        ComPtr<IPerson> person;
        if (candidate && SUCCEEDED(candidate->QueryInterface(IID_PPV_ARGS(&person))) && person)
            return set_Person(person.Get());
    }
    return E_FAIL;
}

HRESULT CNumbering::get_Object(REFIID iid, void** out) {
    return get(iid, out);
}

HRESULT CNumbering::get(REFIID iid, void** out) {
    // The caller receives a reference of its own. Without a start person the request goes on to
    // the base class like any other.
    if (out && iid == IID_IPerson && start_) return start_->QueryInterface(iid, out);
    return CPluginFilter::get(iid, out);
}

}  // namespace numbering
