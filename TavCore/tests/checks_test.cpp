// Validation results and messages, object pairs, linked objects and caption items: what they render, which
// objects they hand out, and the dialogs and boxes they open through the installed hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/analysis/checks/CValidationResults.h"
#include "TavCore/analysis/checks/InformationBox.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/pairs/ObjectPairs.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IClipboardCommands.h"
#include "model/IEnumValidationMessages.h"
#include "model/IObjectFactory.h"
#include "model/IObjectList.h"
#include "model/IObjectSequence.h"
#include "model/ISelection.h"
#include "model/IText.h"
#include "model/IValidationMessage.h"
#include "model/IValidationMessageList.h"

namespace {

// An object of the model as the checks see it: a text, an icon id, a dialog that answers `configured`, and
// a copy command that counts.
class CStubObject final
    : public com::ComObject<IStringable, IText, IIconSource, IConfigurable, IClipboardCommands> {
public:
    CStubObject(std::u16string text, LONG iconId = 0, bool configured = false)
        : text_(std::move(text)), iconId_(iconId), configured_(configured) {}
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }
    // The pointer handed out is borrowed from text_, so it is good only while the object lives,
    // and a caller must not free it. get_String goes through here too and so renders the same
    // text.
    HRESULT get_Text(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT put_Text(const char16_t*) override { return E_NOTIMPL; }
    // The handle is written before the result is decided, so a failing call still leaves null in
    // the caller's variable. The icon id is independent of it: get_IconId succeeds even when there
    // is no handle.
    HRESULT get_Icon(HICON* icon) override {
        *icon = icon_;
        return icon_ ? S_OK : E_FAIL;
    }
    HRESULT get_IconId(LONG* id) override {
        *id = iconId_;
        return S_OK;
    }
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // The count goes up whatever the answer is, so a test can tell a forwarded call that returned
    // false from a call that did not arrive.
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++configures;
        return configured_;
    }
    // Cut and paste answer E_NOTIMPL here, while a message is expected to answer E_FAIL. The
    // different codes show that the message decides this itself and does not pass on the object's
    // answer.
    HRESULT cut() override { return E_NOTIMPL; }
    HRESULT copy() override {
        ++copies;
        return S_OK;
    }
    HRESULT paste() override { return E_NOTIMPL; }
    HRESULT can_Paste() override { return E_NOTIMPL; }

    int configures = 0;
    int copies = 0;
    // Public and null at first, so a test can give the object a picture midway and watch the
    // result of get_Icon change.
    HICON icon_ = nullptr;

private:
    std::u16string text_;
    LONG iconId_;
    bool configured_;
};

// A stand-in with an information row: IObjectInfo only.
class CInfoObject final : public com::ComObject<IObjectInfo> {
public:
    // Offers the object's own interfaces and nothing behind them, in contrast to linked objects,
    // whose query_Object also reaches the objects they join.
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    // Succeeds without writing either pointer, so a caller has to initialise both before the call.
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return S_OK; }
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }
};

// Asks an object for another of its interfaces and fails the running test if it has none. EXPECT
// is used because ASSERT needs a function returning void, so after a failure the result is null
// and a caller that goes straight on with -> would dereference it. In a chained call the temporary
// pointer holds its reference until the end of the full expression.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    EXPECT_EQ(object->QueryInterface(com::iid_of<I>, com::void_pp(&face)), S_OK);
    return face;
}

// Copies the borrowed text into a string, so the result survives a later rendering or the release
// of the object. A null text comes back as an empty string, so a comparison with u"" cannot tell
// the two apart.
std::u16string string_Of(IUnknown* object) {
    const char16_t* text = nullptr;
    EXPECT_EQ(query<IStringable>(object)->get_String(&text), S_OK);
    return text ? text : u"";
}

// Installs the configure hook and the information box hook for one test, and records what they saw.
class DialogHooks : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook reads answer at the moment of the call, so a test can change the dialog's
        // outcome between two Configure calls without installing the hook again.
        core::CCoreModule::get().set_ConfigureHook([this](REFIID kind, IUnknown* object) {
            kinds.push_back(kind);
            // Stored as a raw pointer without a reference of its own, so an entry may be used only
            // while the test still holds the object.
            objects.push_back(object);
            return answer;
        });
        core::set_InformationHook([this](std::u16string_view text, std::u16string_view caption, HWND) {
            // The views are copied into strings here, because the text behind them need not
            // outlive the call.
            boxes.emplace_back(text, caption);
        });
    }
    // Both hooks capture this fixture, and GoogleTest destroys it after each test. Left installed,
    // they would write into a dead object when a later caller opened a dialog or a box.
    void TearDown() override {
        core::CCoreModule::get().set_ConfigureHook(nullptr);
        core::set_InformationHook(nullptr);
    }
    ComPtr<IValidationResults> new_Results() {
        ComPtr<IValidationResults> results;
        EXPECT_EQ(create_ValidationResults(com::iid_of<IValidationResults>, com::void_pp(&results)), S_OK);
        return results;
    }

    HRESULT answer = S_OK;
    std::vector<IID> kinds;
    std::vector<IUnknown*> objects;
    std::vector<std::pair<std::u16string, std::u16string>> boxes;
};

using ValidationTest = DialogHooks;

// Adding messages does not refresh the caption. Its text stays empty until get_String renders the
// list, so the order of the calls below is part of what is tested.
TEST_F(ValidationTest, MessagesRenderAsLinesInTheOrderOfAdding) {
    auto results = new_Results();
    auto info = query<IObjectInfo>(results.Get());
    const char16_t *kind = nullptr, *text = nullptr;
    EXPECT_EQ(string_Of(results.Get()), u"");
    ASSERT_EQ(info->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Daten pr\u00fcfen");
    EXPECT_EQ(std::u16string(text), u"");
    ASSERT_EQ(results->add_Message(4205, u"Taufe vor Geburt", nullptr, nullptr), S_OK);
    // A null text is accepted and still takes up a line of its own.
    ASSERT_EQ(results->add_Message(4200, nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(results->add_Message(4202, u"Jahr 3001", nullptr, nullptr), S_OK);
    ASSERT_EQ(info->get_Caption(nullptr, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"");  // the caption shows the last rendering
    // Each message ends with a newline, the last one included. The three messages give "Taufe vor
    // Geburt\n", then a lone "\n" for the null text, then "Jahr 3001\n".
    EXPECT_EQ(string_Of(results.Get()), u"Taufe vor Geburt\n\nJahr 3001\n");
    ASSERT_EQ(info->get_Caption(nullptr, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Taufe vor Geburt\n\nJahr 3001\n");
}

TEST_F(ValidationTest, TheMessageListCountsFromOneAndEnumeratesInOrder) {
    auto results = new_Results();
    for (LONG code : {1, 2, 3})
        results->add_Message(code, u"m", nullptr, nullptr);
    ComPtr<IValidationMessageList> list;
    ASSERT_EQ(results->get_Messages(&list), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    // With three messages the valid positions are 1 to 3, so 0 and 4 are the nearest values
    // outside on either side.
    for (LONG index : {0, 4}) {
        ComPtr<IValidationMessage> none;
        EXPECT_EQ(list->get_Item(index, &none), E_FAIL);
    }
    ComPtr<IEnumValidationMessages> messages;
    ASSERT_EQ(list->get_Enum(&messages), S_OK);
    // Raw pointers, because Next fills a plain array. Each fetched entry carries a reference that
    // the loop below has to release.
    IValidationMessage* items[5] = {};
    ULONG fetched = 0;
    // Asking for five when three are left gives S_FALSE and the three that exist, with the real
    // number in fetched.
    EXPECT_EQ(messages->Next(5, items, &fetched), S_FALSE);
    // An ASSERT, since the loop dereferences that many entries and the rest of the array is null.
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        LONG code = 0;
        items[i]->get_Code(&code);
        EXPECT_EQ(code, LONG(i + 1));
        items[i]->Release();
    }
    // The list keeps the results alive.
    results.Reset();
    ComPtr<IValidationMessage> last;
    EXPECT_EQ(list->get_Item(3, &last), S_OK);
}

TEST_F(ValidationTest, ACloneSharesTheMessagesButNotTheList) {
    auto results = new_Results();
    results->add_Message(1, u"eins", nullptr, nullptr);
    ComPtr<IValidationResults> clone;
    ASSERT_EQ(
        query<ICloneable>(results.Get())->clone_Object(com::iid_of<IValidationResults>, com::void_pp(&clone)),
        S_OK);
    // Added to the clone after the copy was made, so the original must still render one line while
    // the clone renders two.
    clone->add_Message(2, u"zwei", nullptr, nullptr);
    EXPECT_EQ(string_Of(results.Get()), u"eins\n");
    EXPECT_EQ(string_Of(clone.Get()), u"eins\nzwei\n");
    ComPtr<IValidationMessageList> first, second;
    results->get_Messages(&first);
    clone->get_Messages(&second);
    ComPtr<IValidationMessage> a, b;
    first->get_Item(1, &a);
    second->get_Item(1, &b);
    // The same pointer in both lists shows that the clone took over the message itself and did not
    // make a copy. A change to a shared message would therefore be seen through both results.
    EXPECT_EQ(a.Get(), b.Get());
    // new_Object gives results of the same kind but without the messages, even though the source
    // already holds one.
    ComPtr<IValidationResults> empty;
    ASSERT_EQ(
        query<ICloneable>(results.Get())->new_Object(com::iid_of<IValidationResults>, com::void_pp(&empty)),
        S_OK);
    EXPECT_EQ(string_Of(empty.Get()), u"");
    EXPECT_EQ(query<ICloneable>(results.Get())->clone_Object(com::iid_of<IValidationResults>, nullptr),
              E_INVALIDARG);
}

TEST_F(ValidationTest, AMessageHandsOutItsObjectsAndTheRelatedCaptionAndIcon) {
    auto object = com::make_object<CStubObject>(u"Anna", 5);
    auto related = com::make_object<CStubObject>(u"Geburt", 7);
    auto results = new_Results();
    // The stub has several interfaces as bases, so its pointer does not convert to IUnknown
    // unambiguously. The cast picks one of them as the path.
    results->add_Message(9, u"Text", static_cast<IStringable*>(object.Get()), nullptr);
    results->add_Message(9, u"Text", static_cast<IStringable*>(object.Get()),
                         static_cast<IStringable*>(related.Get()));
    ComPtr<IValidationMessageList> list;
    results->get_Messages(&list);
    ComPtr<IValidationMessage> alone, withRelated;
    list->get_Item(1, &alone);
    list->get_Item(2, &withRelated);

    ComPtr<IText> text;
    EXPECT_EQ(alone->get_Object(com::iid_of<IText>, com::void_pp(&text)), S_OK);
    // The pointer was filled by the call before, so the null check that follows proves that a
    // missing related object also clears the output.
    EXPECT_EQ(alone->get_Related(com::iid_of<IText>, com::void_pp(&text)), E_POINTER);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(query<ISelection>(alone.Get())->get_Selected(com::iid_of<IText>, com::void_pp(&text)), S_OK);

    const char16_t *kind = nullptr, *line = nullptr;
    // The first caption text comes from the related object if there is one, else from the object
    // itself: "Anna" for the message alone, "Geburt" for the one with both. The second is the
    // message's own text.
    query<IObjectInfo>(alone.Get())->get_Caption(&kind, &line);
    EXPECT_EQ(std::u16string(kind), u"Anna");
    EXPECT_EQ(std::u16string(line), u"Text");
    query<IObjectInfo>(withRelated.Get())->get_Caption(&kind, nullptr);
    EXPECT_EQ(std::u16string(kind), u"Geburt");

    LONG icon = 0;
    // Unlike the caption, the icon does not fall back to the object. Anna has icon id 5, yet the
    // message without a related object fails and reports 0.
    EXPECT_EQ(query<IIconSource>(alone.Get())->get_IconId(&icon), E_FAIL);
    EXPECT_EQ(icon, 0);
    EXPECT_EQ(query<IIconSource>(withRelated.Get())->get_IconId(&icon), S_OK);
    EXPECT_EQ(icon, 7);

    // Copy goes on to the object; the other clipboard commands fail.
    auto clipboard = query<IClipboardCommands>(alone.Get());
    EXPECT_EQ(clipboard->copy(), S_OK);
    EXPECT_EQ(object->copies, 1);
    EXPECT_EQ(clipboard->cut(), E_FAIL);
    EXPECT_EQ(clipboard->paste(), E_FAIL);
}

TEST_F(ValidationTest, ConfiguringAMessageOpensTheRelatedDialogElseAnInformationBox) {
    auto related = com::make_object<CStubObject>(u"Geburt", 0, false);
    auto results = new_Results();
    results->add_Message(1, u"Geburt nach Taufe", nullptr, nullptr);
    results->add_Message(2, u"Jahr 3001", nullptr, static_cast<IStringable*>(related.Get()));
    ComPtr<IValidationMessageList> list;
    results->get_Messages(&list);
    ComPtr<IValidationMessage> bare, withDialog;
    list->get_Item(1, &bare);
    list->get_Item(2, &withDialog);
    // Without a related object the message shows its text in an information box under the
    // validation caption and reports success.
    EXPECT_TRUE(query<IConfigurable>(bare.Get())->Configure(nullptr, nullptr, 0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u"Geburt nach Taufe");
    EXPECT_EQ(boxes[0].second, u"Daten pr\u00fcfen");
    // The false is the related object's own answer, set in its constructor. The counter shows that
    // its dialog was reached, and the unchanged number of boxes shows that no information box
    // opened as well.
    EXPECT_FALSE(query<IConfigurable>(withDialog.Get())->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(related->configures, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ValidationTest, TheResultsOpenTheValidationDialogThroughTheContext) {
    auto results = new_Results();
    auto configurable = query<IConfigurable>(results.Get());
    EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
    // A failure code from the hook turns into false, and the call is still recorded, which is why
    // two kinds are expected below.
    answer = E_ABORT;
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], com::iid_of<IValidationResults>);
    // Compared as objects and not as pointers, because the hook may receive a different interface
    // of the results than the one held here.
    EXPECT_TRUE(com::is_SameObject(objects[0], results.Get()));
    // Removing the hook early is harmless, as TearDown just sets it to null again.
    core::CCoreModule::get().set_ConfigureHook(nullptr);
    // Without the dialog library nothing is confirmed.
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
}

TEST_F(ValidationTest, TheTreeMakesResultsByTheirClassId) {
    auto tree = coretest::new_Tree();
    auto factory = query<IObjectFactory>(tree.Get());
    ComPtr<IUnknown> object;
    ASSERT_EQ(factory->create_Object(com::iid_of<IValidationResults>, &object), S_OK);
    EXPECT_EQ(string_Of(object.Get()), u"");
}

// ---- pairs, linked objects and caption items

using PairTest = DialogHooks;

TEST_F(PairTest, APairRendersBothTextsAndHandsOutEachObject) {
    auto first = com::make_object<CStubObject>(u"1. Mai 1900", 3);
    auto second = com::make_object<CStubObject>(u"1. Juni 1902", 4);
    ComPtr<IObjectPair> pair;
    ASSERT_EQ(
        new_ObjectPair(&pair, static_cast<IText*>(first.Get()), 1, static_cast<IText*>(second.Get()), 6),
        S_OK);
    // The pair is rendered as both texts in brackets, joined by a comma without a space.
    EXPECT_EQ(string_Of(pair.Get()), u"(1. Mai 1900,1. Juni 1902)");
    LONG kind = 0;
    pair->get_FirstKind(&kind);
    EXPECT_EQ(kind, 1);
    pair->get_SecondKind(&kind);
    EXPECT_EQ(kind, 6);
    ComPtr<IText> text;
    ASSERT_EQ(pair->get_Second(com::iid_of<IText>, com::void_pp(&text)), S_OK);
    // Both sides are IText pointers of the same object, so a plain comparison shows that the pair
    // hands out the object itself and not a wrapper.
    EXPECT_EQ(text.Get(), static_cast<IText*>(second.Get()));
    const char16_t *a = nullptr, *b = nullptr;
    query<IObjectInfo>(pair.Get())->get_Caption(&a, &b);
    EXPECT_EQ(std::u16string(a) + u"|" + b, u"1. Mai 1900|1. Juni 1902");
    LONG icon = 0;
    ASSERT_EQ(query<IIconSource>(pair.Get())->get_IconId(&icon), S_OK);
    // The pair's icon id is a hash over the two ids laid out as eight consecutive bytes, first
    // object first. Changing the order or the width of the integers would change the id.
    const std::int32_t ids[2] = {3, 4};
    EXPECT_EQ(icon, static_cast<LONG>(core::hash_Bytes(ids, sizeof ids)));

    // One handle shows one picture: the first object's icon, else the second's, else none.
    HICON__ firstIcon{}, secondIcon{}, stale{};
    // Starts out non-null on purpose, so the null check after the failing call shows that the
    // output was really written. The three icon structures serve only as distinct addresses.
    HICON handle = &stale;
    EXPECT_EQ(query<IIconSource>(pair.Get())->get_Icon(&handle), E_FAIL);
    EXPECT_EQ(handle, nullptr);
    // The second object gets its picture first, which shows the fallback. Once the first object
    // has one as well, it takes precedence.
    second->icon_ = &secondIcon;
    ASSERT_EQ(query<IIconSource>(pair.Get())->get_Icon(&handle), S_OK);
    EXPECT_EQ(handle, &secondIcon);
    first->icon_ = &firstIcon;
    ASSERT_EQ(query<IIconSource>(pair.Get())->get_Icon(&handle), S_OK);
    EXPECT_EQ(handle, &firstIcon);
}

TEST_F(PairTest, PropertiesHoldTheInformationOfTheObjectsThatHaveOne) {
    auto info = com::make_object<CInfoObject>();
    auto plain = com::make_object<CStubObject>(u"x");
    struct Case {
        IUnknown* first;
        IUnknown* second;
        LONG rows;
    };
    // One row per object with IObjectInfo: the plain stub adds none, the same object on both sides
    // counts twice, and two nulls give an empty sequence instead of an error.
    for (const Case& c : {Case{info.Get(), static_cast<IText*>(plain.Get()), 1},
                          Case{info.Get(), info.Get(), 2}, Case{nullptr, nullptr, 0}}) {
        ComPtr<IObjectPair> pair;
        ASSERT_EQ(new_ObjectPair(&pair, c.first, 1, c.second, 1), S_OK);
        ComPtr<IUnknown> properties;
        ASSERT_EQ(query<IObjectInfo>(pair.Get())->get_Properties(&properties), S_OK);
        // Starts at -1 so that a count left unwritten cannot pass for the expected 0.
        LONG count = -1;
        query<IObjectSequence>(properties.Get())->get_Count(&count);
        EXPECT_EQ(count, c.rows);
    }
}

TEST_F(PairTest, LinkedObjectsJoinAPersonWithAPair) {
    auto tree = coretest::new_Tree();
    core::CPerson* person = coretest::tree_Of(tree.Get())->new_Person(7, 2);
    auto first = com::make_object<CStubObject>(u"Geburt");
    auto second = com::make_object<CStubObject>(u"Taufe");
    ComPtr<IObjectPair> pair;
    ASSERT_EQ(
        new_ObjectPair(&pair, static_cast<IText*>(first.Get()), 6, static_cast<IText*>(second.Get()), 6),
        S_OK);
    ComPtr<IParentLink> link;
    ASSERT_EQ(new_LinkedObjects(&link, person->person_Face(), pair.Get()), S_OK);
    const char16_t* personText = nullptr;
    person->get_String(&personText);
    // The person's text is read from the person instead of being spelled out, so only the slash
    // and the pair's rendering are fixed here.
    EXPECT_EQ(string_Of(link.Get()), std::u16string(personText) + u"/(Geburt,Taufe)");

    auto info = query<IObjectInfo>(link.Get());
    ComPtr<IPerson> asPerson;
    // query_Object looks through the link: IPerson is answered by the person, IText by the pair's
    // first object, and IObjectPair by the pair itself.
    ASSERT_EQ(info->query_Object(com::iid_of<IPerson>, com::void_pp(&asPerson)), S_OK);
    EXPECT_EQ(asPerson.Get(), person->person_Face());
    ComPtr<IText> event;
    ASSERT_EQ(info->query_Object(com::iid_of<IText>, com::void_pp(&event)), S_OK);
    EXPECT_EQ(event.Get(), static_cast<IText*>(first.Get()));
    ComPtr<IObjectPair> asPair;
    ASSERT_EQ(info->query_Object(com::iid_of<IObjectPair>, com::void_pp(&asPair)), S_OK);
    EXPECT_EQ(asPair.Get(), pair.Get());

    ComPtr<IUnknown> parent;
    ASSERT_EQ(link->get_Parent(&parent), S_OK);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), person->person_Face()));
    ComPtr<IUnknown> members;
    ASSERT_EQ(link->get_Members(&members), S_OK);
    LONG count = -1;
    query<IObjectList>(members.Get())->get_Count(&count);
    EXPECT_EQ(count, 1);  // the pair's information row
    // Linked directly to an object without IObjectInfo, the link still returns a member list, but
    // an empty one.
    ComPtr<IParentLink> plain;
    ASSERT_EQ(new_LinkedObjects(&plain, person->person_Face(), static_cast<IText*>(first.Get())), S_OK);
    ASSERT_EQ(plain->get_Members(&members), S_OK);
    query<IObjectList>(members.Get())->get_Count(&count);
    EXPECT_EQ(count, 0);
    ComPtr<IParentLink> none;
    ASSERT_EQ(new_LinkedObjects(&none, nullptr, nullptr), S_OK);
    // A link made from two nulls can be created, but it has no parent to give. The variable still
    // held the person from the earlier call, so the check also shows that a failure clears it.
    EXPECT_EQ(none->get_Parent(&parent), E_INVALIDARG);
    EXPECT_EQ(parent, nullptr);
}

TEST_F(PairTest, APairOpensTheObjectPairDialog) {
    ComPtr<IObjectPair> pair;
    // Two null objects are enough here: the dialog is opened for the pair, and the hook decides
    // the outcome.
    ASSERT_EQ(new_ObjectPair(&pair, nullptr, 1, nullptr, 1), S_OK);
    auto configurable = query<IConfigurable>(pair.Get());
    EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
    answer = E_FAIL;
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[1], com::iid_of<IObjectPair>);
}

// An attachment without a picture: a stored path and a file text.
class CStubAttachment final : public com::ComObject<IAttachment> {
public:
    // The pointer refers to path_ and may dangle after the next put_Path, so a caller has to read
    // it again after a change.
    HRESULT get_Path(const char16_t** path) override {
        *path = path_.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t**) override { return E_NOTIMPL; }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t* path) override {
        path_ = path;
        return S_OK;
    }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    // Deliberately different from the stored path, so the test can tell which of the two a
    // reference renders.
    HRESULT get_File(const char16_t** file) override {
        *file = u"Bild 1";
        return S_OK;
    }
    HRESULT file_Exists() override { return S_FALSE; }

private:
    std::u16string path_ = u"bilder/a.png";
};

TEST_F(PairTest, AnAttachmentReferenceForwardsToItsAttachment) {
    auto attachment = com::make_object<CStubAttachment>();
    ComPtr<IAttachment> ref;
    ASSERT_EQ(new_AttachmentRef(&ref, attachment.Get()), S_OK);
    ComPtr<IDisplayImage> image;
    // The reference does not offer an image interface when its attachment has none.
    EXPECT_EQ(ref->QueryInterface(com::iid_of<IDisplayImage>, com::void_pp(&image)), E_NOINTERFACE);
    EXPECT_EQ(string_Of(ref.Get()), u"Bild 1");
    // Reading and writing use different sources: the rendered string is the file text "Bild 1",
    // while put_Text replaces the stored path, as the get_Path below shows.
    ASSERT_EQ(query<IText>(ref.Get())->put_Text(u"bilder/b.png"), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(ref->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), u"bilder/b.png");
    // S_FALSE is a success code, so the exact value is compared. A check for mere success would
    // not notice an attachment reported as existing.
    EXPECT_EQ(ref->file_Exists(), S_FALSE);
    ComPtr<IUnknown> parent;
    ASSERT_EQ(query<IParentLink>(ref.Get())->get_Parent(&parent), S_OK);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), attachment.Get()));
    ComPtr<IFamilyTree> root;
    EXPECT_EQ(query<IParentLink>(ref.Get())->get_Root(&root), E_NOTIMPL);
    EXPECT_TRUE(query<IConfigurable>(ref.Get())->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(kinds.back(), com::iid_of<IAttachment>);
}

// Records the calls that reach it. The second method stores its argument negated and returns
// another code, so one list shows both the order and the method: 3 and then 4 become {3, -4}.
class CRuleStub final : public CCaptionTarget {
public:
    HRESULT first(LONG_PTR argument) override {
        calls.push_back(argument);
        return S_OK;
    }
    HRESULT second(LONG_PTR argument) override {
        calls.push_back(-argument);
        return S_FALSE;
    }
    std::vector<LONG_PTR> calls;
};

TEST_F(PairTest, ACaptionItemShowsTwoTextsAndPassesCallsToItsInnerObject) {
    // The item is given only the address of this local object. Declared before the item, it is
    // destroyed after it and so outlives every use.
    CRuleStub rules;
    ComPtr<ICaptionItem> item;
    ASSERT_EQ(new_CaptionItem(com::iid_of<ICaptionItem>, com::void_pp(&item), &rules, 4160, -1), S_OK);
    const char16_t *first = nullptr, *second = nullptr;
    ASSERT_EQ(query<IObjectInfo>(item.Get())->get_Caption(&first, &second), S_OK);
    EXPECT_EQ(std::u16string(first), u"Daten pr\u00fcfen");
    // The expected text is loaded with the same converted id, so the test holds whatever the
    // string table returns for it.
    EXPECT_EQ(std::u16string(second), core::load_String(static_cast<UINT>(-1)));
    EXPECT_EQ(item->call_First(3), S_OK);
    EXPECT_EQ(item->call_Second(4), S_FALSE);
    EXPECT_EQ(rules.calls, (std::vector<LONG_PTR>{3, -4}));
    ComPtr<ICaptionItem> empty;
    ASSERT_EQ(new_CaptionItem(com::iid_of<ICaptionItem>, com::void_pp(&empty), nullptr, -1, -1), S_OK);
    // An item without an inner object can be created, but passing a call on then fails.
    EXPECT_EQ(empty->call_First(1), E_FAIL);
    ComPtr<IText> wrong;
    // An interface the item does not have makes creation itself fail, and the output stays null.
    EXPECT_EQ(new_CaptionItem(com::iid_of<IText>, com::void_pp(&wrong), &rules, 1, 2), E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);
}

}  // namespace
