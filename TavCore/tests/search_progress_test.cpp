// The person search reports to the tree's progress listeners: a cancel stops the run, hands out no hits and
// leaves the list to compute again on the next request.
#include <gtest/gtest.h>

#include "TavCore/tests/search_fixtures.h"
#include "model/IFindResult.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "model/IProgressEvents.h"
#include "model/ISearch.h"
#include "platform/com/ComObject.h"
#include "platform/testing/FakeProgress.h"

namespace {

ComPtr<IPersonManager> hit_List(IFamilyTree* tree, LONG field, const char16_t* text) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(tree->get_Component(1, &object), S_OK);
    ComPtr<ISearch> search;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&search)), S_OK);
    search->put_Field(field);
    search->put_Text(text);
    ComPtr<IFindResult> result;
    EXPECT_EQ(search->find(tree, &result), S_OK);
    ComPtr<IUnknown> context;
    EXPECT_EQ(result->get_Context(&context), S_OK);
    ComPtr<IPersonManager> hits;
    EXPECT_EQ(context->QueryInterface(IID_PPV_ARGS(&hits)), S_OK);
    return hits;
}

TEST(PersonSearchProgress, ACancelStopsTheRunAndTheNextRequestComputesAgain) {
    searchtest::Tree tree;
    searchtest::read_Sample(*tree, "kennedy.ged");
    auto listener = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>();
    coretest::advise(tree.face.Get(), com::iid_of<IProgressEvents>, listener.Get());
    // An index field (built, then filtered) and the display texts (matched one by one).
    for (LONG field : {3, 23}) {
        SCOPED_TRACE(field);
        listener->set_Answer(S_FALSE);
        const int asked = listener->asked();
        ComPtr<IPersonManager> hits = hit_List(tree.face.Get(), field, u"kennedy");
        ComPtr<IObjectCollection> persons;
        EXPECT_EQ(hits->get_Persons(&persons), E_ABORT);
        EXPECT_FALSE(persons);
        EXPECT_GT(listener->asked(), asked);

        listener->set_Answer(S_OK);
        ASSERT_EQ(hits->get_Persons(&persons), S_OK);
        LONG count = 0;
        persons->get_Count(&count);
        EXPECT_GT(count, 10);
    }
}

}  // namespace
