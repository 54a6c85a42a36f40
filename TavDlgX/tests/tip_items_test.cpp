// Tip items: the captions of persons (birth and death), families (marriage) and plain texts, and which item
// make_TipItem picks.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TavDlgX/tooltips/TipItems.h"
#include "model/IEventList.h"
#include "model/testing/ModelStubs.h"
#include "streams/stringable.h"

namespace {

// Lends a pointer into its own string: the caller frees nothing, and the pointer holds only as
// long as the object lives.
class CText final : public com::ComObject<IStringable> {
public:
    explicit CText(std::u16string text) : text_(std::move(text)) {}
    HRESULT get_String(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }

private:
    std::u16string text_;
};

// Events by tag, each an object with a text; asks are counted.
class CEvents final : public com::ComObject<IEventList> {
public:
    std::map<std::u16string, std::u16string> texts;
    // Raised before the lookup, so an ask for a tag that is not there counts too.
    int asked = 0;
    HRESULT enum_Events(IEnumEvents**) override { return E_NOTIMPL; }
    HRESULT get_TypeMap(IEventTypeMap**) override { return E_NOTIMPL; }
    HRESULT get_Event(IEventType*, IEvent**) override { return E_NOTIMPL; }
    HRESULT remove_Event(IEventType*) override { return E_NOTIMPL; }
    // An unknown tag gives E_FAIL and leaves *event as it was. A tag with an empty text is still
    // found and yields an object, so a missing event and an event without text are two different
    // answers.
    HRESULT get_EventByTag(const char16_t* tag, IEvent** event) override {
        ++asked;
        auto found = texts.find(tag);
        if (found == texts.end()) return E_FAIL;
        // The text object stands in for the event: only its IStringable is read.
        ComPtr<CText> text = com::make_object<CText>(found->second);
        *event = reinterpret_cast<IEvent*>(text.Detach());
        return S_OK;
    }
};

class CPerson final : public tavtest::CPersonStub<IStringable> {
public:
    // The test fills the texts and reads the count on the same object the tip item gets from
    // get_Events.
    ComPtr<CEvents> events = com::make_object<CEvents>();
    // The caller releases what it receives, hence the AddRef: without it that release would take
    // away the reference held by the member.
    HRESULT get_Events(IEventList** out) override {
        *out = events.Get();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_String(const char16_t** text) override {
        *text = u"Kennedy, John";
        return S_OK;
    }
};

class CFamily final : public tavtest::CFamilyStub<IStringable> {
public:
    // An empty text still gives a marriage event, one whose string is empty.
    std::u16string marriage;
    // The tag is compared as a string, since two char16_t pointers would only compare addresses.
    // The new text object goes out with its single reference, which the caller then owns.
    HRESULT get_Event(const char16_t* tag, IUnknown** out) override {
        if (std::u16string(tag) != u"MARR") return E_FAIL;
        *out = com::make_object<CText>(marriage).Detach();
        return S_OK;
    }
    HRESULT get_String(const char16_t** text) override {
        *text = u"Kennedy / Bouvier";
        return S_OK;
    }
};

TEST(TipItems, PersonJoinsBirthAndDeathTextsOnce) {
    struct Case {
        std::u16string birth, death, shown;
    };
    // The space belongs to the birth text: "B" and "D" give "B D", "B" alone keeps it as "B ", and
    // "D" alone gets none in front.
    const Case cases[] = {{u"B", u"D", u"B D"}, {u"", u"D", u"D"}, {u"B", u"", u"B "}, {u"", u"", u""}};
    for (const Case& c : cases) {
        ComPtr<CPerson> person = com::make_object<CPerson>();
        person->events->texts = {{u"BIRT", c.birth}, {u"DEAT", c.death}};
        ComPtr<IObjectInfo> info;
        ASSERT_EQ(tavdlgx::make_TipItem(static_cast<IPerson*>(person.Get()), &info), S_OK);
        const char16_t *kind = nullptr, *text = nullptr;
        ASSERT_EQ(info->get_Caption(&kind, &text), S_OK);
        EXPECT_EQ(std::u16string(kind), u"Kennedy, John");
        EXPECT_EQ(std::u16string(text), c.shown);
        // The detail is built once: a second caption asks no event again.
        const int asked = person->events->asked;
        // Either half of the caption may be left out by passing null. The count was read after the
        // first caption, so the check does not depend on how many lookups that one took.
        info->get_Caption(nullptr, &text);
        EXPECT_EQ(person->events->asked, asked);
        // The item is a text itself, and its string is the joined detail, not the person's name
        // that the caption gives as kind.
        ComPtr<IStringable> same;
        ASSERT_EQ(info.As(&same), S_OK);
        same->get_String(&text);
        EXPECT_EQ(std::u16string(text), c.shown);
    }
}

TEST(TipItems, FamilyShowsItsMarriageOrNoText) {
    for (const std::u16string& marriage : {std::u16string(u"oo 1953"), std::u16string()}) {
        ComPtr<CFamily> family = com::make_object<CFamily>();
        family->marriage = marriage;
        ComPtr<IObjectInfo> info;
        ASSERT_EQ(tavdlgx::make_TipItem(static_cast<IFamily*>(family.Get()), &info), S_OK);
        // Preset to "unset", so that the null expected for an empty marriage must have been
        // written by get_Caption.
        const char16_t *kind = nullptr, *text = u"unset";
        info->get_Caption(&kind, &text);
        EXPECT_EQ(std::u16string(kind), u"Kennedy / Bouvier");
        if (marriage.empty())
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_EQ(std::u16string(text), marriage);
        // The item of a family does not hand out a person: the query fails instead of succeeding
        // with null.
        ComPtr<IPerson> none;
        EXPECT_EQ(info->query_Object(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    }
}

TEST(TipItems, TextsGetATextItemAndOtherObjectsNone) {
    ComPtr<CText> text = com::make_object<CText>(u"Ort");
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(tavdlgx::make_TipItem(text.Get(), &info), S_OK);
    // For a plain text the string becomes the kind and there is no detail; the preset again shows
    // that null was written.
    const char16_t *kind = nullptr, *shown = u"unset";
    info->get_Caption(&kind, &shown);
    EXPECT_EQ(std::u16string(kind), u"Ort");
    EXPECT_EQ(shown, nullptr);

    // Offers IUnknown alone, so it is neither person, family nor text.
    class CNothing final : public com::ComObject<IUnknown> {};
    ComPtr<CNothing> nothing = com::make_object<CNothing>();
    // Emptied first, so that the null check below speaks of the refused call and not of the text
    // item made above.
    info = nullptr;
    EXPECT_EQ(tavdlgx::make_TipItem(nothing.Get(), &info), E_NOINTERFACE);
    EXPECT_EQ(info.Get(), nullptr);
}

}  // namespace
