// The person information pane (kind 32) on kennedy.ged through the core: families by marriage, children by
// birth, the headings' texts and walking to a partner.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/info/CInfoDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Jacqueline married John F. Kennedy (1953), then Aristotle Onassis (1968); the children of the first.
constexpr LONG kJacqueline = 22, kJohnF = 104, kOnassis = 164, kCaroline = 94, kJohnJr = 90, kPatrick = 122;

LONG id_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

}  // namespace

TEST(PersonInfoOnKennedy, FamiliesByMarriageChildrenByBirthAndTheWayToAPartner) {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no kennedy.ged";
    const bool entered = dlgxtest::enter_Library();
    tavdlgx::set_FirstSplash(nullptr);
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ASSERT_EQ(tree.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::from_Utf8(file).c_str(), nullptr), S_OK);
    ComPtr<IPerson> jacqueline;
    ASSERT_EQ(tree->get_Person(kJacqueline, &jacqueline), S_OK);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "info", wxPoint(20, 20), wxSize(760, 480));
    {
        CInfoDlg pane(nullptr);
        ASSERT_TRUE(pane.Create(kInfoTemplate, ui::hwnd_Of(frame)));
        pane.wx()->SetSize(frame->GetClientSize());
        frame->Show();
        ASSERT_EQ(pane.set_Objects(jacqueline.Get(), nullptr), S_OK);
        ui::testing::pump();
        // The families by the date of their marriage, the earlier one selected with its children by birth.
        ui::PropTree* partners = pane.prop_Tree(CInfoDlg::kPartnersTree);
        const std::vector<ui::PropTree::Item> headings = partners->children({});
        ASSERT_EQ(headings.size(), 1u);
        EXPECT_EQ(ui::from_Wx(partners->label(headings[0])), text::view(load_String(4115)));
        std::vector<LONG> husbands;
        for (const ui::PropTree::Item& item : partners->children(headings[0])) {
            ComPtr<IFamily> family;
            ComPtr<IPerson> husband;
            IUnknown* object = pane.item_Object(partners, item);
            ASSERT_TRUE(object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family))));
            family->get_Partner(jacqueline.Get(), &husband);
            husbands.push_back(id_Of(husband.Get()));
        }
        EXPECT_EQ(husbands, (std::vector<LONG>{kJohnF, kOnassis}));
        ui::PropTree* children = pane.prop_Tree(CInfoDlg::kChildrenTree);
        std::vector<LONG> born;
        for (const ui::PropTree::Item& item : children->children(children->children({}).front()))
            born.push_back(id_Of(pane.item_Object(children, item)));
        EXPECT_EQ(born, (std::vector<LONG>{kCaroline, kJohnJr, kPatrick}));
        // Her parents under the headings of the first and the second parent.
        ui::PropTree* parents = pane.prop_Tree(CInfoDlg::kParentsTree);
        ASSERT_EQ(parents->children({}).size(), 2u);
        EXPECT_EQ(ui::from_Wx(parents->label(parents->children({})[1])), text::view(load_String(4184)));
        ui::testing::screenshot(frame, "person_info_kennedy");

        // A double click on the second family shows Onassis.
        pane.on_Activated(partners, partners->children(headings[0])[1]);
        EXPECT_EQ(id_Of(pane.shown_Person()), kOnassis);
        pane.DestroyWindow();
    }
    frame->Destroy();
    ui::testing::pump();
    if (entered) ui::ModuleApp::exit_All();
}
