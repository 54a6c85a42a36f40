// The name object over a name value with the tree's feature lists, and the surname order.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/record/values/CName.h"
#include "TavCore/record/values/CNameParts.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IObjectSequence.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"

namespace {

// Tests the surname comparison with a table of pairs, then the name object, which gives indexed
// access to the six parts of a name value it does not own. A part is written as text, stored as a
// feature of one of the tree's lists and read back as text or as that feature. The fixture
// supplies a tree, its catalog and an empty name for each test. The last test builds its own
// objects, because it varies what the name object is created with and who holds the tree.
std::string utf8(const char16_t* text) {
    return text ? text::to_Utf8(text::view(text)) : "(null)";
}

// Reduces a comparison result to -1, 0 or 1, so the table states only the order and not the size
// of the difference.
int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(SurnameOrder, DropsOneLeadingParticleAndIgnoresCase) {
    // Each row gives two surnames and the sign expected from comparing them. "d'Arc" against
    // "Dupont" compares "Arc" with "Dupont" and gives -1; with its particle kept, "d'Arc" would
    // sort by its D. "de la Cruz" against "Cruz" compares "la Cruz" with "Cruz" and gives 1.
    const struct {
        const char16_t* a;
        const char16_t* b;
        int order;
    } cases[] = {
        {u"von Berg", u"Berg", 0},
        {u"von Berg", u"BERG", 0},
        {u"VON berg", u"berg", 0},
        {u"d'Arc", u"Dupont", -1},
        {u"Dupont", u"d'Arc", 1},
        {u"v.Trapp", u"Trapp", 0},
        {u"v. Trapp", u"Trapp", 0},
        {u"du Bois", u"Bois", 0},
        {u"de l'Orme", u"l'Orme", 0},
        // "de " comes before "de la " in the table: only "de " goes.
        {u"de la Cruz", u"la Cruz", 0},
        {u"de la Cruz", u"Cruz", 1},
        {u"von dem Bach", u"dem Bach", 0},
        // Only "van " goes, and "de Velde" sorts before "Velde".
        {u"van de Velde", u"Velde", -1},
        // Only one particle is dropped: "von Berg" after "Berg".
        {u"von von Berg", u"von Berg", 1},
        // A particle needs its blank: "Vonnegut" and "Debus" stay whole.
        {u"Vonnegut", u"negut", 1},
        {u"Debus", u"bus", 1},
        {u"", u"", 0},
        {nullptr, u"", 0},
        {u"Müller", u"MÜLLER", 0},
    };
    // The message prints both names as UTF-8, with a null shown as "(null)", since several rows
    // differ only in particle or case.
    for (const auto& c : cases)
        EXPECT_EQ(sign(compare_Surnames(c.a, c.b)), c.order) << utf8(c.a) << " / " << utf8(c.b);
}

// Keeps the name value beside the object over it, so a test can write through the object and look
// at the value directly.
class NameObject : public ::testing::Test {
protected:
    // The order matters: the catalog is asked from the tree, and the name object needs both the
    // value and the tree.
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&catalog_)), S_OK);
        ASSERT_EQ(create_NameObject(&parts_, tree_.Get(), &name_), S_OK);
    }

    // Returns a copy of the text of one part, with null made visible as "(null)" so that it
    // differs from an empty part.
    std::u16string part(LONG index) {
        const char16_t* text = nullptr;
        EXPECT_EQ(name_->get_Part(index, &text), S_OK);
        return text ? text : u"(null)";
    }

    ComPtr<IFamilyTree> tree_;
    ComPtr<IFeatureCatalog> catalog_;
    // Declared before the name object that works on it, so it is destroyed after that object.
    CNameParts parts_;
    ComPtr<IName> name_;
};

TEST_F(NameObject, ReadsAndWritesTheSixPartsThroughTheTreesLists) {
    // The index order is given name, nickname, surname, prefix, suffix, title. It differs from the
    // order in the text, where the prefix at index 3 comes before the surname at index 2.
    const char16_t* texts[] = {u"Anna", u"Anni", u"Berg", u"von", u"jr.", u"Dr."};
    for (LONG index = 0; index < 6; ++index)
        ASSERT_EQ(name_->set_Part(index, texts[index]), S_OK) << index;
    // A separate loop, run after all the writes, so a write that landed on another part's place
    // would show.
    for (LONG index = 0; index < 6; ++index)
        EXPECT_EQ(part(index), texts[index]) << index;
    // Written into the name value itself.
    EXPECT_EQ(text::view(parts_.get_Surname()), u"Berg");
    EXPECT_EQ(text::view(parts_.get_Nickname()), u"Anni");

    // Each part's value is the shared feature of its list: surnames from list 1, titles from list 2 ...
    const LONG pools[] = {0, 0, 1, 3, 4, 2};
    for (LONG index = 0; index < 6; ++index) {
        ComPtr<IFeature> value;
        ComPtr<IFeatureList> pool, expected;
        ASSERT_EQ(name_->get_PartValue(index, &value, &pool), S_OK) << index;
        ASSERT_EQ(catalog_->get_List(pools[index], &expected), S_OK);
        EXPECT_EQ(pool.Get(), expected.Get()) << index;
        ComPtr<IFeature> shared;
        ASSERT_EQ(expected->find_Feature(texts[index], &shared), S_OK);
        // The same pointer from both ways shows that the part refers to the list's own feature and
        // not to one with equal text.
        EXPECT_EQ(value.Get(), shared.Get()) << index;
    }

    // The text: given name, prefix, surname and suffix; neither nickname nor title.
    const char16_t* whole = nullptr;
    ASSERT_EQ(name_->get_Text(&whole), S_OK);
    EXPECT_EQ(text::view(whole), u"Anna von Berg jr.");
    ComPtr<IStringable> stringable;
    ASSERT_EQ(name_->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    ASSERT_EQ(stringable->get_String(&whole), S_OK);
    EXPECT_EQ(text::view(whole), u"Anna von Berg jr.");
}

TEST_F(NameObject, TextOfGivenNameAndSurnameOnlyAndOfNoParts) {
    const char16_t* whole = nullptr;
    ASSERT_EQ(name_->get_Text(&whole), S_OK);
    EXPECT_EQ(text::view(whole), u"");
    ASSERT_EQ(name_->set_Part(0, u"Karl"), S_OK);
    ASSERT_EQ(name_->set_Part(2, u"Berg"), S_OK);
    ASSERT_EQ(name_->set_Part(5, u"Prof."), S_OK);
    ASSERT_EQ(name_->get_Text(&whole), S_OK);
    // The absent prefix and suffix leave no extra blanks, and the title set above does not appear.
    EXPECT_EQ(text::view(whole), u"Karl Berg");
}

TEST_F(NameObject, RefusesBadIndexesAndNullTexts) {
    ASSERT_EQ(name_->set_Part(2, u"Berg"), S_OK);
    // Null is refused and is not a way to clear the part: the surname stays as it was.
    EXPECT_EQ(name_->set_Part(2, nullptr), E_FAIL);
    EXPECT_EQ(part(2), u"Berg");
    EXPECT_EQ(name_->set_Part(6, u"x"), E_FAIL);
    EXPECT_EQ(name_->set_Part(-1, u"x"), E_FAIL);

    for (LONG index : {-1L, 6L, 100L}) {
        // Starts with a value that is not null, so the check after the call proves that a failing
        // get_Part resets its output.
        const char16_t* text = u"stale";
        EXPECT_EQ(name_->get_Part(index, &text), E_FAIL) << index;
        EXPECT_EQ(text, nullptr);
        ComPtr<IFeature> value;
        ComPtr<IFeatureList> pool;
        EXPECT_EQ(name_->get_PartValue(index, &value, &pool), E_FAIL) << index;
        EXPECT_FALSE(value);
        EXPECT_FALSE(pool);
    }

    // Labels: six texts, a null seventh entry, and nothing read beyond the table.
    const struct {
        LONG index;
        HRESULT result;
        bool label;
    } labels[] = {
        {0, S_OK, true}, {5, S_OK, true}, {6, S_OK, false}, {7, E_FAIL, false}, {-1, E_FAIL, false}};
    for (const auto& c : labels) {
        const char16_t* label = u"stale";
        EXPECT_EQ(name_->get_PartLabel(c.index, &label), c.result) << c.index;
        EXPECT_EQ(label != nullptr, c.label) << c.index;
        if (c.label) {
            EXPECT_NE(text::view(label), u"") << c.index;
        }
    }
}

TEST_F(NameObject, TakesAPartFromAnotherObjectsText) {
    ComPtr<IFeature> source;
    ASSERT_EQ(create_TextValue(u"Maria", &source), S_OK);
    // Takes any object that can give its text; here a text value stands in for the other object.
    ASSERT_EQ(name_->set_PartFrom(0, source.Get()), S_OK);
    EXPECT_EQ(part(0), u"Maria");
    EXPECT_EQ(name_->set_PartFrom(0, nullptr), E_INVALIDARG);
    // An object without a text to give.
    class CTextOnly final : public com::ComObject<IText> {
    public:
        // Both methods only fail, because the object is there for the interface it does not have.
        // The expected E_NOINTERFACE differs from this E_NOTIMPL.
        HRESULT get_Text(const char16_t** text) override { return E_NOTIMPL; }
        HRESULT put_Text(const char16_t*) override { return E_NOTIMPL; }
    };
    // The temporary object lives until the call has ended, so passing its bare pointer is enough.
    // The refusal leaves the earlier text in place.
    EXPECT_EQ(name_->set_PartFrom(0, com::make_object<CTextOnly>().Get()), E_NOINTERFACE);
    EXPECT_EQ(part(0), u"Maria");
}

TEST_F(NameObject, AnswersItsFacesAndDescribesItsParts) {
    ComPtr<IUnknown> unknown, again;
    ComPtr<IStringable> stringable;
    ASSERT_EQ(name_->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    ASSERT_EQ(name_->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    // COM identifies an object by its IUnknown pointer. This also expects the IUnknown inside
    // IStringable to be that pointer.
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(stringable.Get()));
    ComPtr<IFeature> none;
    EXPECT_EQ(name_->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_FALSE(none);

    ASSERT_EQ(name_->set_Part(2, u"Berg"), S_OK);
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(name_->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    ASSERT_EQ(info->query_Object(IID_PPV_ARGS(&again)), S_OK);
    // The object behind the info must be the name itself, shown by the same identity pointer.
    EXPECT_EQ(again.Get(), unknown.Get());
    const char16_t *kind = nullptr, *display = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &display), S_OK);
    EXPECT_NE(text::view(kind), u"");
    EXPECT_EQ(text::view(display), u"Berg");

    ComPtr<IUnknown> rows;
    ASSERT_EQ(info->get_Properties(&rows), S_OK);
    ComPtr<IObjectSequence> sequence;
    ASSERT_EQ(rows->QueryInterface(IID_PPV_ARGS(&sequence)), S_OK);
    LONG count = 0;
    ASSERT_EQ(sequence->get_Count(&count), S_OK);
    // All six parts have a row, although only the surname is set.
    ASSERT_EQ(count, 6);
    // The third row is the surname, labelled and holding the shared value.
    ComPtr<IObjectInfo> row;
    // Rows are counted from 1 and parts from 0, so row 3 describes part 2.
    ASSERT_EQ(sequence->get_Item(3, &row), S_OK);
    ASSERT_EQ(row->get_Caption(&kind, &display), S_OK);
    EXPECT_EQ(text::view(kind), text::view(get_FixedLabel(2)));
    ComPtr<IFeature> value, surname;
    ASSERT_EQ(row->query_Object(IID_PPV_ARGS(&value)), S_OK);
    // The list is not needed here, and null is accepted in its place.
    ASSERT_EQ(name_->get_PartValue(2, &surname, nullptr), S_OK);
    EXPECT_EQ(value.Get(), surname.Get());
}

TEST(NameObjectAlone, WorksWithoutListsAndHoldsThemWhileItLives) {
    CNameParts parts;
    ComPtr<IName> name;
    // A missing output pointer and a missing name value are told apart by E_POINTER and
    // E_INVALIDARG, while a missing tree is allowed.
    EXPECT_EQ(create_NameObject(&parts, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(create_NameObject(nullptr, nullptr, &name), E_INVALIDARG);
    EXPECT_FALSE(name);
    ASSERT_EQ(create_NameObject(&parts, nullptr, &name), S_OK);
    ComPtr<IFeature> value;
    ComPtr<IFeatureList> pool;
    ASSERT_EQ(name->get_PartValue(1, &value, &pool), S_OK);
    // Without a tree there is no list to give, yet an unset part still reads as the shared empty
    // feature.
    EXPECT_EQ(value.Get(), get_EmptyFeature());
    EXPECT_FALSE(pool);

    // The name keeps the tree's lists alive after the caller lets go of the tree.
    {
        // The inner block ends this reference to the tree before the name is used again.
        ComPtr<IFamilyTree> tree = coretest::new_Tree();
        name.Reset();
        ASSERT_EQ(create_NameObject(&parts, tree.Get(), &name), S_OK);
    }
    // Writing needs the surname list, so this works only if the name object kept hold of it.
    ASSERT_EQ(name->set_Part(2, u"Berg"), S_OK);
    ASSERT_EQ(name->get_PartValue(2, &value, &pool), S_OK);
    ASSERT_TRUE(pool);
    ComPtr<IFeature> found;
    EXPECT_EQ(pool->find_Feature(u"Berg", &found), S_OK);
    // The name goes first, so the list and the features are released after the object that handed
    // them out.
    name.Reset();
    pool.Reset();
    value.Reset();
    found.Reset();
}

}  // namespace
