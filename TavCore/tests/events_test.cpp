// Event types, the standard event types and the event order, the built-in catalogue and the event lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventListImpl.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "TavCore/record/events/EventCatalog.h"
#include "TavCore/tests/identity_checks.h"
#include "model/ICloneable.h"
#include "model/IComparable.h"
#include "model/ICopyTo.h"
#include "model/IEnumEvents.h"
#include "model/IEventTypeCollection.h"
#include "model/IFamilyTree.h"
#include "platform/com/connection.h"

namespace {

using core::CEventList;
using core::CEventType;
using core::CEventTypeList;

std::u16string tag_Of(IEventType* type) {
    return std::u16string(core::tag_Of(type));
}

// Joins the four texts as tag|short|long|description, for example CHR|Taufe|Taufe|Taufe, so one
// comparison covers a whole definition.
std::u16string definition(IEventType* type) {
    const char16_t *tag = nullptr, *shortLabel = nullptr, *longLabel = nullptr, *description = nullptr;
    EXPECT_EQ(type->get_Definition(&tag, &shortLabel, &longLabel, &description), S_OK);
    return std::u16string(tag) + u"|" + shortLabel + u"|" + longLabel + u"|" + description;
}

// Works for any object that offers IStringable. A null text is read as empty, so this helper
// cannot tell the two apart.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    EXPECT_EQ(stringable->get_String(&text), S_OK);
    return text ? text : u"";
}

// An event whose content is its place text.
class CFakeEvent final : public com::ComObject<IEvent, IComparable> {
public:
    // The tag is copied into the event, so the pointer that get_Type hands out stays valid as long
    // as the event lives. The type must not be null, because the other get_Type calls AddRef on
    // it.
    explicit CFakeEvent(IEventType* type) : type_(type), tag_(tag_Of(type)) {}
    std::u16string place_;

    HRESULT get_Type(IEventType** out) override {
        *out = type_.Get();
        type_->AddRef();
        return S_OK;
    }
    HRESULT get_Type(const char16_t** tag) override {
        *tag = tag_.c_str();
        return S_OK;
    }
    HRESULT set_Place(const char16_t* text) override {
        place_ = text;
        return S_OK;
    }
    // The dynamic_cast doubles as the type check: an object that is no fake event is refused. Just
    // the place is copied; the target keeps its type and tag.
    HRESULT copy_To(IUnknown* target) override {
        auto* other = dynamic_cast<CFakeEvent*>(target);
        if (!other) return E_INVALIDARG;
        other->place_ = place_;
        return S_OK;
    }
    // Compares places by code unit. A foreign object is not an error here but counts as different,
    // with result 1.
    HRESULT compare_To(IUnknown* other, LONG* result) override {
        auto* event = dynamic_cast<CFakeEvent*>(other);
        *result = event ? place_.compare(event->place_) : 1;
        return S_OK;
    }
    HRESULT is_Unknown() override { return S_FALSE; }
    HRESULT has_Image() override { return S_FALSE; }
    HRESULT has_Note() override { return S_FALSE; }
    // The text is simply the tag, handed out by the overload above.
    HRESULT get_Text(const char16_t** text) override { return get_Type(text); }
    HRESULT get_Date(IDate**) override { return E_NOTIMPL; }
    HRESULT get_Place(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_Images(IImageManager**) override { return E_NOTIMPL; }
    HRESULT get_Note(INote**) override { return E_NOTIMPL; }
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Cause(IFeature**, IFeatureList**) override { return E_FAIL; }
    HRESULT set_Cause(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_NoteText(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_PackedDate(LONG) override { return E_NOTIMPL; }
    HRESULT parse_Date(const char16_t*) override { return E_NOTIMPL; }

private:
    ComPtr<IEventType> type_;
    std::u16string tag_;
};

// Keeps one event for its whole life, so repeated calls of get_Event give the same object and a
// place written through one reference is seen through the others. The owner argument is ignored.
class CFakeHolder final : public EventHolder {
public:
    explicit CFakeHolder(IEventType* type) : event_(com::make_object<CFakeEvent>(type)) {}
    HRESULT get_Event(IUnknown*, IEvent** out) override {
        *out = event_.Get();
        event_->AddRef();
        return S_OK;
    }
    // The returned text belongs to the event, which the holder keeps, so it lives as long as the
    // holder.
    const char16_t* get_Tag() override {
        const char16_t* tag = nullptr;
        event_->get_Type(&tag);
        return tag;
    }
    bool is_Empty() override { return event_->place_.empty(); }
    // Builds a second event of the same type and copies the place over. Sharing event_ instead
    // would make changes to a cloned list show up in its source.
    std::unique_ptr<EventHolder> clone() const override {
        ComPtr<IEventType> type;
        event_->get_Type(&type);
        auto copy = std::make_unique<CFakeHolder>(type.Get());
        copy->event_->place_ = event_->place_;
        return copy;
    }
    CFakeEvent* event() const { return event_.Get(); }

private:
    ComPtr<CFakeEvent> event_;
};

// The maker handed to the custom list, which calls it when an event of a type is needed that it
// does not have yet.
std::unique_ptr<EventHolder> make_FakeEvent(IEventType* type) {
    return std::make_unique<CFakeHolder>(type);
}

// Turns notifications into text in the order they arrive. Added and removed are followed by the
// tag of the type concerned, as in "added CENS"; changed and renamed stand alone.
class CChangeCounter final : public com::ComObject<IChangeEvents> {
public:
    HRESULT OnItemChanged(IUnknown*, LONG_PTR) override { return note(u"changed", nullptr); }
    HRESULT OnItemAdded(IUnknown* item) override { return note(u"added ", item); }
    HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return note(u"renamed", nullptr); }
    HRESULT OnItemRemoved(IUnknown* item) override { return note(u"removed ", item); }
    std::vector<std::u16string> heard;

private:
    // An item that is null or offers no IEventType adds nothing to the phrase, so a missing tag
    // shows up as a failed comparison and not as a crash.
    HRESULT note(std::u16string what, IUnknown* item) {
        ComPtr<IEventType> type;
        if (item && SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&type)))) what += tag_Of(type.Get());
        heard.push_back(what);
        return S_OK;
    }
};

class COwner final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"Anna Berg";
        return S_OK;
    }
};

// A list of the person kind, dropped at the end of the test.
struct TypeList {
    // Lists come from create and must go back through destroy. Whatever uses the list has to be
    // gone before this struct is.
    CEventTypeList* list = CEventTypeList::create(u'P');
    ~TypeList() { CEventTypeList::destroy(list); }
};

// The table reference ends on return, but the type stays usable because the standard tables are
// static. A tag that the kind does not have fails the expectation and gives null.
ComPtr<IEventType> standard(LONG kind, const char16_t* tag) {
    ComPtr<IEventTypeMap> table;
    EXPECT_EQ(core::create_StandardEventTypes(kind, &table), S_OK);
    ComPtr<IEventType> type;
    EXPECT_EQ(table->get_EventType(tag, &type), S_OK);
    return type;
}

std::vector<std::u16string> tags_Of(IEventList* list) {
    ComPtr<IEnumEvents> walk;
    EXPECT_EQ(list->enum_Events(&walk), S_OK);
    std::vector<std::u16string> tags;
    IEvent* event = nullptr;
    // Next hands over a reference with each event, so the loop releases it after copying the tag.
    // Any result other than S_OK ends the walk, and a missing enumerator gives an empty list.
    while (walk && walk->Next(1, &event, nullptr) == S_OK) {
        const char16_t* tag = nullptr;
        event->get_Type(&tag);
        tags.emplace_back(tag);
        event->Release();
    }
    return tags;
}

std::vector<std::u16string> tags_Of(IEventTypeCollection* types) {
    LONG count = 0;
    EXPECT_EQ(types->get_Count(&count), S_OK);
    std::vector<std::u16string> tags;
    // The collection counts from 1, so the last valid index is count itself.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IUnknown> item;
        ComPtr<IEventType> type;
        EXPECT_EQ(types->get_Item(index, &item), S_OK);
        EXPECT_EQ(item->QueryInterface(IID_PPV_ARGS(&type)), S_OK);
        tags.push_back(tag_Of(type.Get()));
    }
    return tags;
}

TEST(StandardEventTypes, TablesByKindInTagOrder) {
    struct Case {
        LONG kind;
        std::vector<std::u16string> tags;
    };
    // The tables are in plain tag order, with BURI before CHR. That differs from the order of
    // events in a list, where the christening comes second and the burial last.
    const Case cases[] = {{0, {u"BIRT", u"BURI", u"CHR", u"DEAT"}}, {1, {u"DIV", u"ENGA", u"MARR"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ComPtr<IEventTypeMap> table;
        ASSERT_EQ(core::create_StandardEventTypes(c.kind, &table), S_OK);
        ComPtr<IEventTypeCollection> types;
        ASSERT_EQ(table->enumerate(&types), S_OK);
        EXPECT_EQ(tags_Of(types.Get()), c.tags);
        // The same static table each time; it answers nothing but its map.
        ComPtr<IEventTypeMap> again;
        ASSERT_EQ(core::create_StandardEventTypes(c.kind, &again), S_OK);
        EXPECT_EQ(again.Get(), table.Get());
        ComPtr<IEventTypeList> notify;
        EXPECT_EQ(table->QueryInterface(IID_PPV_ARGS(&notify)), E_NOINTERFACE);
    }
    ComPtr<IEventTypeMap> none;
    // An unknown kind succeeds but gives a null table, so callers have to check the pointer as
    // well as the result.
    EXPECT_EQ(core::create_StandardEventTypes(2, &none), S_OK);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(core::create_StandardEventTypes(0, nullptr), E_INVALIDARG);
}

TEST(StandardEventTypes, LookupIgnoresCaseAndMakesNothing) {
    ComPtr<IEventTypeMap> persons;
    ASSERT_EQ(core::create_StandardEventTypes(0, &persons), S_OK);
    ComPtr<IEventType> christening;
    ASSERT_EQ(persons->get_EventType(u"chr", &christening), S_OK);
    EXPECT_EQ(definition(christening.Get()), u"CHR|Taufe|Taufe|Taufe");
    // A standard type is read-only: putting a definition is refused, whatever the texts.
    EXPECT_EQ(christening->is_Standard(), S_OK);
    EXPECT_EQ(christening->put_Definition(u"X", u"a", u"b", u"c"), E_NOTIMPL);
    ComPtr<IEventTypeMap> owner;
    ASSERT_EQ(christening->get_Map(&owner), S_OK);
    EXPECT_EQ(owner.Get(), persons.Get());

    ComPtr<IEventType> missing;
    // On a type list, find makes a missing type. A standard table is fixed, so find answers
    // E_NOTIMPL there, while get_EventType reports E_FAIL for a tag it does not have.
    EXPECT_EQ(persons->get_EventType(u"MARR", &missing), E_FAIL);
    EXPECT_EQ(persons->find(u"EMIG", &missing), E_NOTIMPL);
    EXPECT_EQ(missing.Get(), nullptr);
    EXPECT_EQ(persons->find(nullptr, &missing), E_INVALIDARG);
    EXPECT_EQ(persons->get_EventType(u"BIRT", nullptr), E_INVALIDARG);
}

TEST(StandardEventTypes, IconNumbersByTag) {
    struct Case {
        LONG kind;
        const char16_t* tag;
        LONG icon;
    };
    const Case cases[] = {{0, u"BIRT", 116}, {0, u"DEAT", 117}, {0, u"CHR", 119}, {0, u"BURI", 120},
                          {1, u"MARR", 121}, {1, u"DIV", 122},  {1, u"ENGA", 123}};
    for (const Case& c : cases) {
        ComPtr<IIconSource> icon;
        ASSERT_EQ(standard(c.kind, c.tag)->QueryInterface(IID_PPV_ARGS(&icon)), S_OK);
        LONG id = 0;
        EXPECT_EQ(icon->get_IconId(&id), S_OK);
        EXPECT_EQ(id, c.icon) << text::to_Utf8(c.tag);
    }
    // 112 is the icon for a tag without one of its own.
    EXPECT_EQ(core::get_EventTypeIcon(u"EMIG"), 112);
    // The tag must match exactly.
    EXPECT_EQ(core::get_EventTypeIcon(u"birt"), 112);
}

TEST(EventOrder, StandardTagsFirstThenByTagWithoutCase) {
    struct Case {
        const char16_t* first;
        const char16_t* second;
        bool before;
    };
    // Standard tags run BIRT, CHR, DEAT, BURI, CONF, ENGA, MARR, DIV; others follow by tag. _MILT
    // comes before EMIG because case is ignored: the underscore (0x5F) sorts after 'E' (0x45) but
    // before 'e' (0x65). Tags differing only in case must give false both ways, or the function
    // would be no strict ordering and could not be used for sorting.
    const Case cases[] = {
        {u"BIRT", u"CHR", true},   {u"CHR", u"DEAT", true},   {u"DEAT", u"BURI", true},
        {u"BURI", u"CONF", true},  {u"CONF", u"ENGA", true},  {u"ENGA", u"MARR", true},
        {u"MARR", u"DIV", true},   {u"DIV", u"_MILT", true},  {u"DIV", u"BIRT", false},
        {u"_MILT", u"DIV", false}, {u"_MILT", u"EMIG", true}, {u"EMIG", u"_MILT", false},
        {u"birt", u"CHR", true},   {u"emig", u"EMIG", false}, {u"EMIG", u"emig", false},
        {u"BIRT", u"birt", false}, {u"", u"EMIG", true},      {u"ADOP", u"adopx", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::compare_EventTags(c.first, c.second), c.before)
            << text::to_Utf8(c.first) << " before " << text::to_Utf8(c.second);

    std::vector<std::u16string> tags{u"BURI", u"EMIG", u"BIRT", u"_MILT", u"MARR"};
    // BIRT, BURI and MARR move to the front by rank, although EMIG was ahead of BIRT in the input;
    // _MILT and EMIG follow by tag.
    std::stable_sort(tags.begin(), tags.end(), core::compare_EventTags);
    EXPECT_EQ(tags, (std::vector<std::u16string>{u"BIRT", u"BURI", u"MARR", u"_MILT", u"EMIG"}));
}

TEST(EventTypes, LabelsGivenAloneFillTheOthers) {
    enum Setter { Long, Short, Description };
    struct Step {
        Setter setter;
        const char16_t* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char16_t* expected;  // tag|short|long|description
        const char16_t* display;
    };
    // A text still equal to the tag counts as not given, so the first label set fills all three.
    // In "then long", only the long label changes, since the others already hold "Mil.". A
    // description replaces a long label that merely repeats the short one (Mil. becomes Service),
    // but leaves one set apart from it (Army beside A). Setting an empty long label keeps it
    // empty, and the display then falls back to another text.
    const Case cases[] = {
        {"new", {}, u"_MILT|_MILT|_MILT|_MILT", u"_MILT"},
        {"short alone", {{Short, u"Mil."}}, u"_MILT|Mil.|Mil.|Mil.", u"Mil."},
        {"then long",
         {{Short, u"Mil."}, {Long, u"Military service"}},
         u"_MILT|Mil.|Military service|Mil.",
         u"Military service"},
        {"description alone", {{Description, u"Service"}}, u"_MILT|Service|Service|Service", u"Service"},
        {"description after short",
         {{Short, u"Mil."}, {Description, u"Service"}},
         u"_MILT|Mil.|Service|Service",
         u"Service"},
        {"description keeps a long label",
         {{Long, u"Army"}, {Short, u"A"}, {Description, u"Service"}},
         u"_MILT|A|Army|Service",
         u"Army"},
        {"labels equal to the tag in other case still count as the tag",
         {{Long, u"_milt"}, {Short, u"Mil."}},
         u"_MILT|Mil.|Mil.|Mil.",
         u"Mil."},
        {"empty long label", {{Short, u"Mil."}, {Long, u""}}, u"_MILT|Mil.||Mil.", u"Mil."},
    };
    TypeList types;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new type, because what a setter fills depends on the texts left by the
        // steps before it.
        auto type = com::make_object<CEventType>(types.list, u"_MILT", 1);
        for (const Step& step : c.steps) {
            if (step.setter == Long) type->set_Long(step.text);
            if (step.setter == Short) type->set_Short(step.text);
            if (step.setter == Description) type->set_Description(step.text);
        }
        EXPECT_EQ(definition(type.Get()), c.expected);
        EXPECT_EQ(type->display_Text(), c.display);
    }
}

TEST(EventTypes, DefinitionWritesTheThreeTextsAndKeepsTheTag) {
    TypeList types;
    auto type = com::make_object<CEventType>(types.list, u"_MILT", 1);
    // The three texts are written as given, without the filling done by the single setters, and
    // the tag argument is ignored: _OTHER does not replace _MILT.
    EXPECT_EQ(type->put_Definition(u"_OTHER", u"Mil.", u"Military service", u"Service"), S_OK);
    EXPECT_EQ(definition(type.Get()), u"_MILT|Mil.|Military service|Service");
    // Cleared texts stay empty; the display falls back to the tag.
    EXPECT_EQ(type->put_Definition(nullptr, u"", nullptr, u""), S_OK);
    EXPECT_EQ(definition(type.Get()), u"_MILT|||");
    EXPECT_EQ(type->display_Text(), u"_MILT");
}

TEST(EventTypes, ListFindsWithoutCaseMakesOnceAndAnnounces) {
    TypeList types;
    auto listener = com::make_object<CChangeCounter>();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(types.list->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IChangeEvents>, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(listener.Get(), &cookie), S_OK);

    // Six requests make four types. "emig" finds EMIG, and "BIRT" finds the type made earlier as
    // "birt", which keeps its first spelling. Only a newly made type is announced.
    for (const char16_t* tag : {u"EMIG", u"_MILT", u"birt", u"emig", u"BIRT", u"ADOP"})
        ASSERT_NE(types.list->find_EventType(tag), nullptr);
    EXPECT_EQ(listener->heard,
              (std::vector<std::u16string>{u"added EMIG", u"added _MILT", u"added birt", u"added ADOP"}));
    std::vector<std::u16string> order;
    std::vector<LONG> numbers;
    for (const auto& type : types.list->types()) {
        order.push_back(type->tag());
        numbers.push_back(type->number());
    }
    // Sorted without case: the underscore before letters; numbered in the order made.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"_MILT", u"ADOP", u"birt", u"EMIG"}));
    // The number tells the order of making and is independent of the position: EMIG was made
    // first, _MILT second, birt third and ADOP fourth, which read in sorted order gives 2, 4, 3,
    // 1.
    EXPECT_EQ(numbers, (std::vector<LONG>{2, 4, 3, 1}));

    ComPtr<IEventType> type;
    EXPECT_EQ(types.list->get_EventType(u"_milt", &type), S_OK);
    EXPECT_EQ(tag_Of(type.Get()), u"_MILT");
    EXPECT_EQ(types.list->get_EventType(u"CENS", &type), E_FAIL);
    EXPECT_EQ(type.Get(), nullptr);
    // find makes the type that get_EventType has just refused to make. This brings the
    // announcements to five, the four from above and CENS, while the refused calls add none.
    EXPECT_EQ(types.list->find(u"CENS", &type), S_OK);
    EXPECT_EQ(type->is_Standard(), E_FAIL);
    EXPECT_EQ(types.list->find(nullptr, &type), E_INVALIDARG);
    EXPECT_EQ(types.list->get_EventType(u"CENS", nullptr), E_INVALIDARG);
    EXPECT_EQ(listener->heard.size(), 5u);
    EXPECT_EQ(text_Of(types.list->get_Unknown()), u"Personenereignisse");
    // The listener is disconnected before the list is destroyed at the end of the test.
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

// The shared lists of the module, filled from resource 20003.
TEST(EventCatalog, ResourceHoldsTheTypesOfBothKinds) {
    struct Case {
        char16_t kind;
        std::size_t count;
        const char16_t* present;
        const char16_t* absent;
    };
    // The present and absent tags show that the kinds are kept apart: MARR is not in the person
    // list and BIRT not in the family list. The counts add up to 55 + 16 = 71.
    const Case cases[] = {{u'P', 55, u"_MILI-INDU", u"MARR"}, {u'F', 16, u"_MARR_BANN", u"BIRT"}};
    std::size_t total = 0;
    for (const Case& c : cases) {
        CEventTypeList* list = CEventTypeList::create(c.kind);
        EXPECT_EQ(core::load_EventCatalog(*list, u"en"), S_OK);
        EXPECT_EQ(list->types().size(), c.count);
        EXPECT_NE(list->lookup(c.present), nullptr);
        EXPECT_EQ(list->lookup(c.absent), nullptr);
        total += list->types().size();
        CEventTypeList::destroy(list);
    }
    EXPECT_EQ(total, 71u);

    // One read fills a list of each kind with the same types, in the language asked for.
    CEventTypeList* persons = CEventTypeList::create(u'P');
    CEventTypeList* families = CEventTypeList::create(u'F');
    // Both lists are passed to a single read. Each must receive just the types of its own kind,
    // with the same counts as when loaded alone.
    CEventTypeList* const both[] = {persons, families};
    EXPECT_EQ(core::load_EventCatalog(both, u"de"), S_OK);
    EXPECT_EQ(persons->types().size(), cases[0].count);
    EXPECT_EQ(families->types().size(), cases[1].count);
    EXPECT_EQ(families->lookup(u"BIRT"), nullptr);
    ASSERT_NE(families->lookup(u"MARR"), nullptr);
    EXPECT_EQ(definition(families->lookup(u"MARR")), u"MARR|Hochzeit|Hochzeit|Hochzeit");
    CEventTypeList::destroy(persons);
    CEventTypeList::destroy(families);
}

TEST(EventCatalog, LabelsInTheChosenLanguage) {
    struct Case {
        char16_t kind;
        int languageIndex;
        const char16_t* tag;
        const char16_t* expected;  // tag|short|long|description
    };
    // Index 0 gives German and 1 English; index 3 also ends up with the English labels. In most
    // rows one text fills short, long and description alike.
    const Case cases[] = {
        {u'P', 0, u"BIRT", u"BIRT|Geburt|Geburt|Geburt"},
        {u'P', 1, u"BIRT", u"BIRT|Birth|Birth|Birth"},
        {u'P', 3, u"BIRT", u"BIRT|Birth|Birth|Birth"},
        {u'F', 0, u"MARR", u"MARR|Hochzeit|Hochzeit|Hochzeit"},
        {u'F', 1, u"_MARR_BANN",
         u"_MARR_BANN|Marriage_Banns - Announcements|Marriage_Banns - Announcements|Marriage_Banns - "
         u"Announcements"},
        {u'F', 0, u"_MARR_BANN", u"_MARR_BANN|Heiratsaufgebot|Heiratsaufgebot|Heiratsaufgebot"},
        // The one short label of the catalogue stays beside the description.
        {u'F', 1, u"_MARR_DIMIS",
         u"_MARR_DIMIS|Dimissorial|Letter of dismissal for marriage|Letter of dismissal for marriage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::to_Utf8(c.tag));
        CEventTypeList* list = CEventTypeList::create(c.kind);
        ASSERT_EQ(core::load_EventCatalog(*list, core::catalog_Language(c.languageIndex)), S_OK);
        CEventType* type = list->lookup(c.tag);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(definition(type), c.expected);
        CEventTypeList::destroy(list);
    }
}

TEST(EventCatalog, TheModuleSharesFilledLists) {
    core::CCoreModule& module = core::CCoreModule::get();
    // These lists belong to the module and are shared, so the test reads them and neither changes
    // nor destroys them.
    EXPECT_EQ(module.get_PersonEventTypes()->types().size(), 55u);
    EXPECT_EQ(module.get_FamilyEventTypes()->types().size(), 16u);
    EXPECT_EQ(module.get_PersonEventTypes()->kind(), u'P');
}

// A person's events: the four fixed events and custom events over a person type list.
struct PersonEvents {
    // Declared first and therefore destroyed last: the custom events and the event list below both
    // work with this type list.
    TypeList types;
    std::vector<std::unique_ptr<CFakeHolder>> fixed;
    // Plain pointers into fixed. They stay valid while that vector grows, because the holders
    // themselves are on the heap and only the unique_ptrs move.
    std::vector<EventHolder*> holders;
    CEventList custom{types.list, make_FakeEvent};
    ComPtr<COwner> owner = com::make_object<COwner>();
    ComPtr<CChangeCounter> listener = com::make_object<CChangeCounter>();
    ComPtr<IEventList> list;

    PersonEvents() {
        for (const char16_t* tag : {u"BIRT", u"CHR", u"DEAT", u"BURI"}) {
            fixed.push_back(std::make_unique<CFakeHolder>(standard(0, tag).Get()));
            holders.push_back(fixed.back().get());
        }
        // The array is passed without a count, so a null pointer has to mark its end.
        holders.push_back(nullptr);
        // The listener is set before the custom events are made, so their announcements are
        // recorded too; the log is cleared further down so that a test sees only its own.
        custom.set_Listener(listener.Get());
        for (const char16_t* tag : {u"EMIG", u"_MILT"})
            static_cast<CFakeHolder*>(custom.get_Event(tag))->event()->place_ = std::u16string(u"in ") + tag;
        // Index 0 is the birth, the only fixed event with a place. The other three stay empty but
        // are still listed.
        fixed[0]->event()->place_ = u"Bonn";
        listener->heard.clear();
        EXPECT_EQ(core::create_EventList(holders.data(), &custom, types.list, nullptr, owner.Get(), &list),
                  S_OK);
    }
    // Makes the type when the list does not have it yet. That adds a type and no event:
    // p.type(u"CENS") leaves the number of custom events at two.
    ComPtr<IEventType> type(const char16_t* tag) {
        return ComPtr<IEventType>(types.list->find_EventType(tag));
    }
};

std::u16string place_Of(IEventList* list, const char16_t* tag) {
    ComPtr<IEvent> event;
    if (FAILED(list->get_EventByTag(tag, &event))) return u"<none>";
    return static_cast<CFakeEvent*>(event.Get())->place_;
}

TEST(EventLists, FixedEventsFirstThenCustomEventsByTag) {
    PersonEvents p;
    // The fixed events keep the order of the holder array. The custom ones are sorted by tag, so
    // _MILT comes before EMIG although EMIG was made first.
    EXPECT_EQ(tags_Of(p.list.Get()),
              (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI", u"_MILT", u"EMIG"}));
    EXPECT_EQ(text_Of(p.list.Get()), u"Personenereignisse (Anna Berg)");
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t *kind = nullptr, *display = u"?";
    // The display text starts as "?" to show that the call really sets it to null: a list has a
    // kind but no line of its own.
    EXPECT_EQ(info->get_Caption(&kind, &display), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Ereignisse");
    EXPECT_EQ(display, nullptr);
    ComPtr<IParentLink> parent;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&parent)), S_OK);
    ComPtr<IUnknown> owner;
    EXPECT_EQ(parent->get_Parent(&owner), S_OK);
    EXPECT_TRUE(com::is_SameObject(owner.Get(), p.owner.Get()));
    ComPtr<IFamilyTree> tree;
    EXPECT_EQ(parent->get_Root(&tree), E_NOTIMPL);
}

TEST(EventLists, LookupByTagFindsWithoutMakingWhileGetEventMakes) {
    PersonEvents p;
    ComPtr<IEvent> event;
    EXPECT_EQ(p.list->get_EventByTag(u"birt", &event), S_OK);
    EXPECT_EQ(static_cast<CFakeEvent*>(event.Get())->place_, u"Bonn");
    EXPECT_EQ(p.list->get_EventByTag(u"_milt", &event), S_OK);
    EXPECT_EQ(place_Of(p.list.Get(), u"EMIG"), u"in EMIG");

    ComPtr<IEventType> census = p.type(u"CENS");
    // The type exists by now but has no event, and looking it up by tag must not make one.
    // get_Event with the same type does, which raises the count from 2 to 3 and announces it once.
    EXPECT_EQ(p.list->get_EventByTag(u"CENS", &event), E_FAIL);
    EXPECT_EQ(event.Get(), nullptr);
    EXPECT_EQ(p.custom.count(), 2u);
    EXPECT_EQ(p.list->get_Event(census.Get(), &event), S_OK);
    ASSERT_NE(event.Get(), nullptr);
    EXPECT_EQ(p.custom.count(), 3u);
    EXPECT_EQ(p.listener->heard, (std::vector<std::u16string>{u"added CENS"}));
    ComPtr<IEvent> again;
    EXPECT_EQ(p.list->get_EventByTag(u"cens", &again), S_OK);
    EXPECT_EQ(again.Get(), event.Get());

    // A standard type gives nothing: its event belongs to the owner.
    EXPECT_EQ(p.list->get_Event(standard(0, u"BIRT").Get(), &event), S_OK);
    EXPECT_EQ(event.Get(), nullptr);
    EXPECT_EQ(p.list->get_Event(nullptr, &event), E_INVALIDARG);
    EXPECT_EQ(p.list->get_EventByTag(nullptr, &event), E_INVALIDARG);
}

TEST(EventLists, RemovingAndClearingCustomEventsIsAnnounced) {
    PersonEvents p;
    // The lower-case tag resolves to the existing EMIG type, so the event is removed by type and
    // not by spelling. A second removal finds nothing and fails.
    EXPECT_EQ(p.list->remove_Event(p.type(u"emig").Get()), S_OK);
    EXPECT_EQ(p.list->remove_Event(p.type(u"EMIG").Get()), E_FAIL);
    EXPECT_EQ(tags_Of(p.list.Get()),
              (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI", u"_MILT"}));
    EXPECT_EQ(p.listener->heard, (std::vector<std::u16string>{u"removed EMIG"}));
    EXPECT_TRUE(core::has_Events(p.holders.data(), &p.custom));
    auto* impl = static_cast<core::CEventListImpl*>(p.list.Get());
    // One custom event, _MILT, is left at this point. Clearing is announced as a general change
    // and not as a removal of a given type, and the four fixed events remain in the list.
    EXPECT_EQ(impl->clear_CustomEvents(), 1);
    EXPECT_EQ(p.custom.count(), 0u);
    EXPECT_EQ(p.listener->heard.back(), u"changed");
    EXPECT_EQ(tags_Of(p.list.Get()).size(), 4u);
}

TEST(EventLists, HasEventsLooksAtEveryEvent) {
    PersonEvents p;
    struct Case {
        bool birth, custom, passCustom, expected;
    };
    // The last two rows differ only in whether the custom list is passed: with null, its filled
    // event cannot be seen. Null is a valid argument and means no custom events.
    const Case cases[] = {{false, false, true, false},
                          {true, false, true, true},
                          {false, true, true, true},
                          {false, true, false, false}};
    for (const Case& c : cases) {
        p.fixed[0]->event()->place_ = c.birth ? u"Bonn" : u"";
        // Fills the second custom event and not the first, so a check that stopped after one event
        // would miss it.
        for (std::size_t i = 0; i < p.custom.count(); ++i)
            static_cast<CFakeHolder*>(p.custom.at(i))->event()->place_ = c.custom && i == 1 ? u"x" : u"";
        EXPECT_EQ(core::has_Events(p.holders.data(), c.passCustom ? &p.custom : nullptr), c.expected)
            << c.birth << c.custom << c.passCustom;
    }
}

TEST(EventLists, CopiesListInEventOrderAndStandOnTheirOwn) {
    PersonEvents p;
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ComPtr<IEventList> copy;
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    EXPECT_EQ(tags_Of(copy.Get()),
              (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI", u"_MILT", u"EMIG"}));
    EXPECT_EQ(place_Of(copy.Get(), u"birt"), u"Bonn");
    EXPECT_EQ(place_Of(copy.Get(), u"_MILT"), u"in _MILT");

    // The copy holds its own events.
    p.fixed[0]->event()->place_ = u"Köln";
    EXPECT_EQ(place_Of(copy.Get(), u"BIRT"), u"Bonn");
    LONG difference = 0;
    ComPtr<IComparable> comparable;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&comparable)), S_OK);
    // The birth now reads Köln in the owner's list and Bonn in the copy. The comparison must go
    // into the events, since the tags are still the same on both sides.
    EXPECT_EQ(comparable->compare_To(copy.Get(), &difference), S_OK);
    EXPECT_NE(difference, 0);

    // Standard events stay; other events go from the map only.
    EXPECT_EQ(copy->remove_Event(standard(0, u"BIRT").Get()), E_FAIL);
    EXPECT_EQ(copy->remove_Event(p.type(u"EMIG").Get()), S_OK);
    EXPECT_EQ(copy->remove_Event(p.type(u"EMIG").Get()), E_FAIL);
    EXPECT_EQ(copy->get_EventByTag(u"EMIG", nullptr), E_INVALIDARG);
    EXPECT_EQ(place_Of(copy.Get(), u"EMIG"), u"<none>");
    // Removing from the copy left the owner's custom events alone: EMIG and _MILT are still there.
    EXPECT_EQ(p.custom.count(), 2u);

    // A new custom event of the copy enters its map, not the owner's list.
    ComPtr<IEvent> made;
    // The type comes from the shared type list, but the event goes into the copy. WILL sorts after
    // _MILT, so it is now the last one listed.
    EXPECT_EQ(copy->get_Event(p.type(u"WILL").Get(), &made), S_OK);
    EXPECT_EQ(tags_Of(copy.Get()).back(), u"WILL");
    EXPECT_EQ(p.custom.count(), 2u);
}

TEST(EventLists, CopyFromMakesTheListsEqual) {
    PersonEvents p;
    ComPtr<IEventList> copy;
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    ComPtr<IEvent> made;
    // The copy is made to differ in three ways before it is written back: an added event, a
    // removed one and a changed birth. Each needs different work from copy_To.
    ASSERT_EQ(copy->get_Event(p.type(u"WILL").Get(), &made), S_OK);
    static_cast<CFakeEvent*>(made.Get())->place_ = u"Wien";
    ASSERT_EQ(copy->remove_Event(p.type(u"EMIG").Get()), S_OK);
    ComPtr<IEvent> birth;
    ASSERT_EQ(copy->get_EventByTag(u"BIRT", &birth), S_OK);
    static_cast<CFakeEvent*>(birth.Get())->place_ = u"Mainz";

    ComPtr<ICopyTo> copier;
    ASSERT_EQ(copy->QueryInterface(IID_PPV_ARGS(&copier)), S_OK);
    ASSERT_EQ(copier->copy_To(p.list.Get()), S_OK);
    // EMIG is gone from the owner's list, so copying also removes custom events that the source
    // lacks, besides adding WILL and overwriting the birth's place.
    EXPECT_EQ(tags_Of(p.list.Get()),
              (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI", u"_MILT", u"WILL"}));
    EXPECT_EQ(place_Of(p.list.Get(), u"BIRT"), u"Mainz");
    EXPECT_EQ(place_Of(p.list.Get(), u"WILL"), u"Wien");
    // Starts at 1 so that the 0 for equality must have been written by the call.
    LONG difference = 1;
    ComPtr<IComparable> comparable;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&comparable)), S_OK);
    EXPECT_EQ(comparable->compare_To(copy.Get(), &difference), S_OK);
    EXPECT_EQ(difference, 0);
    // An object that is no event list is refused both by comparing and by copying.
    EXPECT_EQ(comparable->compare_To(p.owner.Get(), &difference), E_INVALIDARG);
    EXPECT_EQ(copier->copy_To(p.owner.Get()), E_INVALIDARG);
}

// The clone, compare and copy faces are tear-offs: each leads back to the list, its IUnknown included, and
// holds the list until it goes.
TEST(EventLists, TearOffsShareTheListsIdentityAndCount) {
    PersonEvents p;
    coretest::expect_OneIdentity(p.list.Get(), {{"IEventList", com::iid_of<IEventList>},
                                                {"IObjectInfo", com::iid_of<IObjectInfo>},
                                                {"IParentLink", com::iid_of<IParentLink>},
                                                {"IConfigurable", com::iid_of<IConfigurable>},
                                                {"ICloneable", com::iid_of<ICloneable>},
                                                {"IComparable", com::iid_of<IComparable>},
                                                {"ICopyTo", com::iid_of<ICopyTo>}});
    ComPtr<IComparable> comparable;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&comparable)), S_OK);
    // A plain pointer kept just for the comparison at the end; it adds no reference, so it cannot
    // be what keeps the list alive.
    IEventList* list = p.list.Get();
    // Gives up the last reference held here to the list itself. The comparable must keep it alive,
    // or the query that follows would reach a destroyed object.
    p.list.Reset();
    ComPtr<IEventList> back;
    ASSERT_EQ(comparable->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    EXPECT_EQ(back.Get(), list);
}

TEST(EventLists, NewListIsEmptyAndMakesNothing) {
    PersonEvents p;
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(p.list->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ComPtr<IEventList> empty;
    // new_Object gives a list without events, owner or type list, whereas clone_Object copies the
    // contents.
    ASSERT_EQ(cloneable->new_Object(IID_PPV_ARGS(&empty)), S_OK);
    EXPECT_TRUE(tags_Of(empty.Get()).empty());
    ComPtr<IEvent> event;
    // Without anything to make events with, get_Event fails even for a valid type. The lookup by
    // tag just reports that nothing was found, and the missing owner gives E_INVALIDARG.
    EXPECT_EQ(empty->get_Event(p.type(u"EMIG").Get(), &event), E_INVALIDARG);
    EXPECT_EQ(empty->get_EventByTag(u"EMIG", &event), E_FAIL);
    ComPtr<IParentLink> parent;
    ASSERT_EQ(empty->QueryInterface(IID_PPV_ARGS(&parent)), S_OK);
    ComPtr<IUnknown> owner;
    EXPECT_EQ(parent->get_Parent(&owner), E_INVALIDARG);
}

TEST(EventLists, TypeMapViewSeesTheEventsThenTheTypes) {
    PersonEvents p;
    ComPtr<IEventTypeMap> map;
    ASSERT_EQ(p.list->get_TypeMap(&map), S_OK);
    ComPtr<IEventType> type;
    // The tag is found among the fixed events first, so the answer is the standard type and not
    // one from the person type list.
    ASSERT_EQ(map->get_EventType(u"birt", &type), S_OK);
    EXPECT_EQ(type->is_Standard(), S_OK);
    ASSERT_EQ(map->get_EventType(u"_MILT", &type), S_OK);
    EXPECT_EQ(type->is_Standard(), E_FAIL);
    EXPECT_EQ(map->get_EventType(u"CENS", &type), E_FAIL);
    // Makes the type in the list behind the map, though no event. That is why CENS appears in the
    // enumeration below.
    EXPECT_EQ(map->find(u"CENS", &type), S_OK);
    EXPECT_EQ(tag_Of(type.Get()), u"CENS");
    ComPtr<IEventTypeCollection> all;
    ASSERT_EQ(map->enumerate(&all), S_OK);
    // The standard types come first in their own tag order, followed by those of the type list in
    // theirs; the two groups are not mixed.
    EXPECT_EQ(tags_Of(all.Get()),
              (std::vector<std::u16string>{u"BIRT", u"BURI", u"CHR", u"DEAT", u"_MILT", u"CENS", u"EMIG"}));
    ComPtr<IEventTypeList> notify;
    EXPECT_EQ(map->QueryInterface(IID_PPV_ARGS(&notify)), E_NOINTERFACE);
}

TEST(EventLists, MakersRefuseMissingArguments) {
    PersonEvents p;
    struct Case {
        bool holders, custom, types, out;
    };
    // Each row leaves out one required argument. The two passed as null in the call are not among
    // them: PersonEvents leaves out the first of these as well and still gets its list.
    const Case cases[] = {{false, true, true, true},
                          {true, false, true, true},
                          {true, true, false, true},
                          {true, true, true, false}};
    for (const Case& c : cases) {
        ComPtr<IEventList> list;
        EXPECT_EQ(core::create_EventList(c.holders ? p.holders.data() : nullptr,
                                         c.custom ? &p.custom : nullptr, c.types ? p.types.list : nullptr,
                                         nullptr, nullptr, c.out ? list.ReleaseAndGetAddressOf() : nullptr),
                  E_INVALIDARG);
    }
}

TEST(EventLists, PairListJoinsBothListsEachTagOnce) {
    PersonEvents a;
    PersonEvents b;
    // Asking the custom list for a missing tag makes the event, so WILL exists in the second list
    // alone.
    b.custom.get_Event(u"WILL");
    ComPtr<IEventList> pair;
    ASSERT_EQ(core::create_EventPairList(&pair, a.list.Get(), b.list.Get()), S_OK);
    // The six tags present in both lists appear once. The order is by tag alone, with the
    // underscore first, so BURI comes before CHR here, unlike in a single list.
    EXPECT_EQ(tags_Of(pair.Get()),
              (std::vector<std::u16string>{u"_MILT", u"BIRT", u"BURI", u"CHR", u"DEAT", u"EMIG", u"WILL"}));
    EXPECT_EQ(text_Of(pair.Get()), u"(Personenereignisse (Anna Berg) \u00d7 Personenereignisse (Anna Berg))");
    ComPtr<IEvent> event;
    // Found in the second list, as the first has no such event, and again without regard to case.
    EXPECT_EQ(pair->get_EventByTag(u"will", &event), S_OK);
    EXPECT_EQ(pair->get_EventByTag(u"CENS", &event), E_FAIL);
    ComPtr<IEventTypeMap> map;
    // A pair stands over two lists and offers no type map of its own.
    EXPECT_EQ(pair->get_TypeMap(&map), E_FAIL);
}

}  // namespace
