// The developer test object's operations over a family file: each shows its object in the dialog library
// (scripted here), prints the tree's attachments, or exports the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TavCore/app/CFamilyTreeTest.h"
#include "TavCore/tests/scripted_dialog.h"
#include "model/IAttachmentWalk.h"
#include "model/IAttachments.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IMergedList.h"
#include "model/INote.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISource.h"
#include "model/ISourceSearch.h"
#include "model/ITableManager.h"
#include "platform/com/picture.h"
#include "platform/testing/TempFolder.h"

namespace {

using coretest::ScriptedDialog;

// The tests lean on these details: person 1 has one event, BIRT, reached as index 0, and one
// attached file, bild.jpg, while person 2 has neither. A change here has to be carried into the
// expected ids, tags and printed text below.
constexpr const char* kFamily =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n1 OBJE\n2 FILE bild.jpg\n"
    "0 @I2@ INDI\n1 NAME Carl /Brandt/\n1 SEX M\n"
    "0 TRLR\n";

// A new fixture is built for each test, so every test works on its own family.ged. Members are
// destroyed in reverse order, so test_ is released before the folder that holds its file goes
// away.
class TestObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running, so the tests can use test_
        // without checking it.
        ASSERT_EQ(CreateFamilyTreeTestW(&test_), S_OK);
        path_ = folder_.write("family.ged", kFamily);
    }

    tavtest::TempFolder folder_;
    tavtest::TestRegistry registry_;
    ComPtr<IFamilyTreeTest> test_;
    std::u16string path_;
};

TEST_F(TestObjectTest, ConfigureOperationsShowTheirObjectAndAnswerTheDialog) {
    struct Case {
        const char* name;
        IID kind;
        std::function<HRESULT(IFamilyTreeTest*, const char16_t*)> run;
    };
    // These operations have entry points of their own, while the kinds appended below all go
    // through configure_Object.
    const Case cases[] = {
        {"person", IID_IPerson,
         [](IFamilyTreeTest* t, const char16_t* p) { return t->configure_Person(p, 2); }},
        {"event", IID_IEvent,
         [](IFamilyTreeTest* t, const char16_t* p) { return t->configure_Event(p, 1, 0); }},
        {"attachment walk", IID_IAttachmentWalk,
         [](IFamilyTreeTest* t, const char16_t* p) { return t->run_AttachmentWalk(p); }},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Each kind is both the argument and the kind the dialog must report. With the three cases
    // above, the 14 kinds make 17 cases, each run with two answers.
    for (const IID& kind :
         {IID_INote, IID_IMergedList, IID_ITableManager, IID_IPersonManager, IID_IAttachments, IID_IPerson,
          IID_IEventList, IID_IEvent, com::make_guid("A8260841-8003-4939-8C48-B3844DCE771E"),
          com::make_guid("C4348586-8627-43C9-ADE3-3A6D064E4444"), IID_IGraphTree, IID_IGraphConfig,
          com::make_guid("FF9C838C-A72C-4694-8A76-A9ACAAF79426"), IID_IPicture})
        all.push_back({"object", kind, [kind](IFamilyTreeTest* t, const char16_t* p) {
                           // The kind is captured by value because the lambda is called after this
                           // loop and its list are gone.
                           return t->configure_Object(p, kind);
                       }});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // Trying a success and a failure shows that the result comes from the dialog and is not
        // fixed by the operation.
        for (HRESULT answer : {S_OK, E_FAIL}) {
            // A new dialog for each run keeps its list of kinds to that single call.
            ScriptedDialog dialog(answer);
            EXPECT_EQ(c.run(test_.Get(), path_.c_str()), answer);
            // This has to stop the test on a mismatch, since the next line indexes the first
            // entry.
            ASSERT_EQ(dialog.kinds.size(), 1u);
            EXPECT_EQ(dialog.kinds[0], c.kind);
        }
    }
}

TEST_F(TestObjectTest, TheDialogShowsThePersonAndEventAskedFor) {
    std::vector<LONG> ids;
    std::vector<std::u16string> tags;
    // The hook holds references to the local vectors, so it must be cleared before they go out of
    // scope. The calls in between use EXPECT, which does not leave the test early and skip that
    // reset.
    core::CCoreModule::get().set_ConfigureHook([&](REFIID, IUnknown* object) {
        ComPtr<IPerson> person;
        ComPtr<IEvent> event;
        LONG id = 0;
        const char16_t* tag = nullptr;
        // The object is asked for both interfaces, so the exact lists checked at the end also show
        // that the person answered only as a person and the event only as an event.
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) && SUCCEEDED(person->get_Id(&id)))
            ids.push_back(id);
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&event))) && SUCCEEDED(event->get_Type(&tag)))
            tags.push_back(tag ? tag : u"");
        return S_OK;
    });
    EXPECT_EQ(test_->configure_Person(path_.c_str(), 2), S_OK);
    EXPECT_EQ(test_->configure_Event(path_.c_str(), 1, 0), S_OK);
    core::CCoreModule::get().set_ConfigureHook({});
    EXPECT_EQ(ids, std::vector<LONG>{2});
    EXPECT_EQ(tags, std::vector<std::u16string>{u"BIRT"});
}

TEST_F(TestObjectTest, MissingObjectsAndKindsFailWithoutADialog) {
    // This dialog would answer S_OK, so the failures below cannot come from it.
    ScriptedDialog dialog(S_OK);
    EXPECT_EQ(test_->configure_Person(path_.c_str(), 99), E_FAIL);
    // Person 2 exists, so here it is the event index that fails; the next call tries an index
    // below zero on a person that does have an event.
    EXPECT_EQ(test_->configure_Event(path_.c_str(), 2, 50), E_FAIL);
    EXPECT_EQ(test_->configure_Event(path_.c_str(), 1, -1), E_FAIL);
    // A kind the operation does not know.
    EXPECT_EQ(test_->configure_Object(path_.c_str(), IID_IFamilyTreeTest), E_INVALIDARG);
    // A file that cannot be read.
    EXPECT_TRUE(FAILED(test_->configure_Person(folder_.wide("none.ged").c_str(), 1)));
    EXPECT_TRUE(dialog.kinds.empty());
}

TEST_F(TestObjectTest, ChooseSourceHandsOutNothingUnlessASourceWasChosen) {
    // The non-null start value lets the check for nullptr prove that the call wrote to its out
    // parameter.
    ISource* source = reinterpret_cast<ISource*>(1);
    {
        ScriptedDialog cancel(E_FAIL);
        EXPECT_EQ(test_->choose_Source(path_.c_str(), &source), S_FALSE);
        EXPECT_EQ(source, nullptr);
        ASSERT_EQ(cancel.kinds.size(), 1u);
        EXPECT_EQ(cancel.kinds[0], IID_ISourceSearch);
    }
    // The file holds no source to choose, so even a confirmed search ends in E_FAIL, distinct from
    // the S_FALSE of a cancelled one.
    ScriptedDialog confirm(S_OK);
    EXPECT_EQ(test_->choose_Source(path_.c_str(), &source), E_FAIL);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(test_->choose_Source(path_.c_str(), nullptr), E_INVALIDARG);
}

TEST_F(TestObjectTest, PrintsTheNameOfEachAttachment) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(test_->print_Attachments(path_.c_str()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "name: bild.jpg\n");
    // Fetching the text ended the first capture, so a second one must be started for this call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(test_->print_Attachments(u""), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TestObjectTest, ExportWritesTheTreeOnlyWhenItsSettingsAreConfirmed) {
    const std::u16string target = folder_.wide("out.ged");
    {
        ScriptedDialog cancel(E_FAIL);
        EXPECT_EQ(test_->export_Tree(path_.c_str(), target.c_str()), E_FAIL);
        // This must be checked before the confirmed export, which writes to the same target.
        EXPECT_FALSE(std::filesystem::exists(folder_.path("out.ged")));
    }
    ScriptedDialog confirm(S_OK);
    EXPECT_EQ(test_->export_Tree(path_.c_str(), target.c_str()), S_OK);
    // The written file reads back with both persons.
    ComPtr<IFamilyTree> back;
    ASSERT_EQ(test_->open_Tree(&back, target.c_str()), S_OK);
    for (LONG id : {1, 2}) {
        ComPtr<IPerson> person;
        EXPECT_EQ(back->find_Person(id, &person), S_OK) << id;
    }
}

}  // namespace
