// The GEDCOM writer with the standard emitters over persons and families of another implementation than this
// library's: small fakes, one of them aggregated and reached through its inner object's face. What it writes
// reads back as the same family file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IDocumentFile.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/testing/ModelStubs.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// Interface pointers as a collection whose items are asked for Item.
template <class Item, class Collection, class Pointer>
HRESULT collection_Of(Collection** out, const std::vector<Pointer*>& items) {
    std::vector<ComPtr<IUnknown>> held(items.begin(), items.end());
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(held));
    return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
}

template <class Face>
HRESULT hand_Out(Face** out, Face* face) {
    if (!out) return E_POINTER;
    *out = face;
    if (face) face->AddRef();
    return S_OK;
}

// A name of given name and surname.
class CFakeName final : public com::ComObject<IName> {
public:
    CFakeName(std::u16string given, std::u16string surname)
        : given_(std::move(given)), surname_(std::move(surname)) {}
    HRESULT get_Text(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_PartLabel(LONG, const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Part(LONG index, const char16_t** text) override {
        *text = index == 0 ? given_.c_str() : index == 2 ? surname_.c_str() : u"";
        return S_OK;
    }
    HRESULT get_PartValue(LONG, IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT set_Part(LONG, const char16_t*) override { return E_NOTIMPL; }
    HRESULT set_PartFrom(LONG, IUnknown*) override { return E_NOTIMPL; }

private:
    std::u16string given_, surname_;
};

// A person with an id, a name, a sex, the family it is a child of and its own families. It may aggregate
// another person, which then answers for it as the inner object of a COM aggregate.
class CFakePerson final : public tavtest::CPersonStub<> {
public:
    CFakePerson(LONG id, std::u16string given, std::u16string surname, LONG sex)
        : id_(id), name_(com::make_object<CFakeName>(std::move(given), std::move(surname))), sex_(sex) {}

    std::vector<IFamily*> families;
    IFamily* parents = nullptr;
    // The aggregated person, held by its non-delegating unknown.
    ComPtr<IUnknown> inner;

    HRESULT get_Id(LONG* id) override {
        *id = id_;
        return S_OK;
    }
    HRESULT get_Name(IName** out) override { return hand_Out<IName>(out, name_.Get()); }
    HRESULT get_Sex(LONG* sex) override {
        *sex = sex_;
        return S_OK;
    }
    HRESULT get_ParentFamily(IFamily** out) override { return hand_Out(out, parents); }
    HRESULT get_Families(IItemCollection** out) override { return collection_Of<IFamily>(out, families); }

    HRESULT has_Images() override { return S_FALSE; }
    HRESULT has_Events() override { return S_FALSE; }
    HRESULT has_Note() override { return S_FALSE; }
    HRESULT has_Families() override { return families.empty() ? S_FALSE : S_OK; }
    HRESULT check_State(LONG) override { return S_FALSE; }
    HRESULT is_Living() override { return S_FALSE; }

protected:
    IUnknown* get_Inner() const override { return inner.Get(); }

private:
    LONG id_;
    ComPtr<CFakeName> name_;
    LONG sex_;
};

// A family of two partners and children, given as the faces it hands out.
class CFakeFamily final : public com::ComObject<IFamily> {
public:
    IPerson* husband = nullptr;
    IPerson* wife = nullptr;
    std::vector<IPerson*> children;

    HRESULT get_Partners(IPerson** h, IPerson** w) override {
        hand_Out(h, husband);
        return hand_Out(w, wife);
    }
    HRESULT get_Children(IObjectCollection** out) override { return collection_Of<IPerson>(out, children); }
    HRESULT has_Children() override { return children.empty() ? S_FALSE : S_OK; }

    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT has_Events() override { return S_FALSE; }
    HRESULT get_Partner(IPerson*, IPerson**) override { return E_NOTIMPL; }
    HRESULT get_Events(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Event(const char16_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_Child(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT add_Child(IPerson*) override { return E_NOTIMPL; }
    HRESULT del_Child(IPerson*) override { return E_NOTIMPL; }
    HRESULT replace_Partner(IPerson*, IPerson*) override { return E_NOTIMPL; }
};

// Karl and Anna with their son Paul; Otto and Marie without children. Otto is an aggregate whose inner
// person is what his family names as its husband.
struct ForeignTree {
    ForeignTree() {
        add(1, u"Karl", u"Berg", 1);
        add(2, u"Anna", u"Kern", 2);
        add(3, u"Paul", u"Berg", 1);
        add(4, u"Marie", u"Lenz", 2);
        add(5, u"Otto", u"Berg", 1);
        CFakePerson* otto = persons[4].Get();
        otto->inner = com::make_aggregated<CFakePerson>(otto, 5, u"Otto", u"Berg", 1);
        ComPtr<IPerson> inner;
        EXPECT_EQ(otto->inner->QueryInterface(IID_PPV_ARGS(&inner)), S_OK);
        // The inner face's own class answers like every other person here, but its IUnknown is Otto's.
        ComPtr<IUnknown> identity, ottos;
        inner->QueryInterface(IID_PPV_ARGS(&identity));
        otto->QueryInterface(IID_PPV_ARGS(&ottos));
        EXPECT_EQ(identity, ottos);
        EXPECT_NE(static_cast<void*>(inner.Get()), static_cast<void*>(static_cast<IPerson*>(otto)));
        ottoInner = inner.Get();

        family(persons[0].Get(), persons[1].Get(), {persons[2].Get()});
        family(ottoInner, persons[3].Get(), {});
        persons[2]->parents = families[0].Get();
        persons[0]->families = persons[1]->families = {families[0].Get()};
        otto->families = persons[3]->families = {families[1].Get()};
    }

    void add(LONG id, const char16_t* given, const char16_t* surname, LONG sex) {
        persons.push_back(com::make_object<CFakePerson>(id, given, surname, sex));
    }
    void family(IPerson* husband, IPerson* wife, std::vector<IPerson*> children) {
        families.push_back(com::make_object<CFakeFamily>());
        families.back()->husband = husband;
        families.back()->wife = wife;
        families.back()->children = std::move(children);
    }

    std::vector<ComPtr<CFakePerson>> persons;
    std::vector<ComPtr<CFakeFamily>> families;
    // Otto's inner person, held through Otto.
    IPerson* ottoInner = nullptr;
};

std::size_t count_Of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string person_Text(const core::CPerson* person) {
    if (!person) return "-";
    const char16_t* given = person->name().get_GivenName();
    const char16_t* surname = person->name().get_Surname();
    return std::to_string(person->id()) + " " + text::to_Utf8(given ? given : u"") + " " +
           text::to_Utf8(surname ? surname : u"");
}

TEST(GedcomForeignObjects, PersonsAndFamiliesOfAnotherImplementationReadBack) {
    ForeignTree foreign;
    CGedcomTextStream output(nullptr, 1);
    {
        ComPtr<CGedcomWriter> writer;
        ASSERT_EQ(create_GedcomWriter(writer, &output, u"UTF-8", nullptr), S_OK);
        // Otto first, then the others: every person here answers IPerson with the face it is added by.
        ASSERT_EQ(writer->add_Object(IID_IPerson, static_cast<IPerson*>(foreign.persons[4].Get())), S_OK);
        for (int at = 0; at < 4; ++at)
            ASSERT_EQ(writer->add_Object(IID_IPerson, static_cast<IPerson*>(foreign.persons[at].Get())),
                      S_OK);
        ASSERT_EQ(writer->finish(), S_OK);
    }
    const std::string file = text::to_Utf8(output.kept_Text());
    for (const char* record : {"0 @I1@ INDI", "0 @I2@ INDI", "0 @I3@ INDI", "0 @I4@ INDI", "0 @I5@ INDI",
                               "0 @F1@ FAM", "0 @F2@ FAM"})
        EXPECT_EQ(count_Of(file, std::string(record) + "\n"), 1u) << record << "\n" << file;

    tavtest::TempFolder folder;
    const std::u16string path = folder.write("foreign.ged", file);
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(face->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    ASSERT_EQ(document->FileOpen(path.c_str(), nullptr), S_OK);
    core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
    std::vector<std::string> persons;
    for (const core::CPerson* person : tree.persons())
        persons.push_back(person_Text(person) + (person->sex() == 2 ? " F" : " M"));
    EXPECT_EQ(persons, (std::vector<std::string>{"1 Karl Berg M", "2 Anna Kern F", "3 Paul Berg M",
                                                 "4 Marie Lenz F", "5 Otto Berg M"}));
    std::vector<std::string> families;
    for (const core::CFamily* family : tree.families()) {
        std::string line = person_Text(family->husband()) + " + " + person_Text(family->wife()) + ":";
        for (const core::CPerson* child : family->children())
            line += " " + person_Text(child);
        families.push_back(line);
    }
    EXPECT_EQ(families, (std::vector<std::string>{"1 Karl Berg + 2 Anna Kern: 3 Paul Berg",
                                                  "5 Otto Berg + 4 Marie Lenz:"}));
}

}  // namespace
