// The event table (kind 8) on kennedy.ged through the core library: the grid shows a person's events as rows
// and the six event columns, edits go to a working copy until they are applied, cells that cannot be read are
// read-only, the end of an edit is checked by the value's validator, and rows are found by tag or object.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/eventtable/CEventListTableDlg.h"
#include "TavDlgX/eventtable/EventFields.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IChildState.h"
#include "model/IDocumentFile.h"
#include "model/IEditConfirm.h"
#include "model/IEditManager.h"
#include "model/IEnumEventTypes.h"
#include "model/IEnumEvents.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/IObjectProvider.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IText.h"
#include "model/IValidate.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/globalmem.h"
#include "streams/stringable.h"

// Drives the event-list dialog and its grid with the records of a loaded GEDCOM tree and compares
// three places: the list given to the dialog, the dialog's working copy, and what the cells show.
// The tree is opened once for the suite and shared, while a test gets its own frame and dialog, so
// a test that applies an edit has to put the shared list back. Grid rows count from 1 behind
// header row 0, whereas the wx calls count value rows from 0; columns have the same number in
// both. The last part swaps the event columns for one scripted field, so that the validator's
// answer can be chosen.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Null stands for a missing file as well as for a failed create, query or open. The fixture turns
// it into a skip, so the tests also build and run where the test data is not installed.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    // IDocumentFile is a second interface of the tree itself, so opening the file fills the tree
    // that is returned.
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// Copies the list's order into a vector, so that index i belongs to grid row i + 1. The events are
// the list's own objects, which is why a write through an element reaches the list. A null list or
// a failing enumerator gives an empty vector.
std::vector<ComPtr<IEvent>> events_Of(IEventList* list) {
    std::vector<ComPtr<IEvent>> events;
    ComPtr<IEnumEvents> items;
    if (!list || FAILED(list->enum_Events(&items)) || !items) return events;
    com::CEnumCursor<IEnumEvents> cursor;
    cursor.attach(items.Get());
    for (; !cursor.at_End(); cursor.advance())
        events.emplace_back(cursor.get());
    return events;
}

// A null event, a missing place, a failing call and a null text all end as the empty string. The
// characters are copied into the result while the local pointer still holds the feature they
// belong to.
std::u16string place_Of(IEvent* event) {
    ComPtr<IFeature> place;
    const char16_t* text = nullptr;
    if (!event || FAILED(event->get_Place(&place, nullptr)) || !place || FAILED(place->get_Text(&text)) ||
        !text)
        return {};
    return text;
}

// The type of the out argument picks the overload: a text pointer asks get_Type for the tag, an
// IEventType pointer asks for the type object.
std::u16string tag_Of(IEvent* event) {
    const char16_t* tag = nullptr;
    // The conditions bind tighter than the conditional operator, so the tag is returned only when
    // the event exists, the call succeeded and the pointer was filled; otherwise the result is
    // empty.
    return event && SUCCEEDED(event->get_Type(&tag)) && tag ? tag : u"";
}

// Keeps the modified notifications in their order of arrival. A list instead of a single flag lets
// a test tell "nothing was sent" from "false was sent".
class CStateListener final : public com::ComObject<IChildState> {
public:
    HRESULT set_Modified(BOOL flag, IUnknown*, LONG_PTR) override {
        modified.push_back(flag != FALSE);
        return S_OK;
    }
    HRESULT set_Valid(BOOL, IUnknown*, LONG_PTR) override { return S_OK; }
    std::vector<bool> modified;
};

class EventTableOnKennedy : public ::testing::Test {
protected:
    // The library is entered before the tree is created. Detach moves the tree's reference into
    // the raw static pointer, so TearDownTestSuite has to release it by hand.
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        tree_ = open_Kennedy().Detach();
    }
    // Releases the tree while the library is still entered and leaves the library last, and only
    // if the setup reported that it was entered.
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    // A skip or a failed ASSERT here keeps the test body from running, but TearDown still runs.
    // That is why TearDown checks the dialog and the frame for null.
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        // The first person with at least two events, one of them with a place.
        ComPtr<IPersonManager> manager;
        ComPtr<IObjectCollection> persons;
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
        ASSERT_EQ(manager->get_Persons(&persons), S_OK);
        // Stops at the first list that qualifies. Two events are needed because tests use
        // events[1] and row 2, and a place makes sure that the place column has a text to compare.
        // A person with three events qualifies even if only the third has a place.
        for (com::CEnumCursor<IEnumObjects> cursor(persons.Get()); !cursor.at_End() && !list_;
             cursor.advance()) {
            ComPtr<IPerson> person;
            ComPtr<IEventList> list;
            if (SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))) &&
                SUCCEEDED(person->get_Events(&list)) && events_Of(list.Get()).size() >= 2)
                for (const auto& event : events_Of(list.Get()))
                    if (!place_Of(event.Get()).empty()) list_ = list;
        }
        ASSERT_NE(list_, nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "events", wxPoint(20, 20), wxSize(720, 320));
        dialog_ = std::make_unique<CEventListTableDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kEventListTableTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        // The list to edit and the tree are passed as two separate objects. The dialog edits a
        // copy of the list, and list_ keeps the original for comparison.
        ASSERT_EQ(dialog_->set_Objects(list_.Get(), tree_), S_OK);
        ui::testing::pump();
    }
    // The dialog's window goes before the dialog object, and both go before the parent frame. wx
    // defers the deletion of a top-level window, so the messages are pumped once more to let it
    // happen.
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    CEditEventListTable& grid() { return *dialog_->grid(); }
    // The column of a value kind in the event columns.
    static int column_Of(eventtable::EventColumn column) { return static_cast<int>(column) + 1; }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    // Belongs to the shared tree, so a change applied to it outlasts the test that made it.
    ComPtr<IEventList> list_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CEventListTableDlg> dialog_;
};

TEST_F(EventTableOnKennedy, ShowsOneRowPerEventAndTheSixEventColumns) {
    const auto events = events_Of(dialog_->working_Copy());
    // row_Count includes the header while the wx count below does not: with 4 events the first is
    // 5 and the second is 4.
    ASSERT_EQ(grid().row_Count(), static_cast<int>(events.size()) + 1);
    ASSERT_EQ(grid().column_Count(), 7);
    EXPECT_EQ(grid().GetNumberRows(), static_cast<int>(events.size()));
    const std::u16string titles[] = {u"Datum", u"Ort", u"Ursache", u"Bilder", u"Quellen", u"Notiz"};
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(grid().column_Title(column), titles[column - 1]) << column;
    for (int row = 1; row < grid().row_Count(); ++row) {
        ComPtr<IEvent> event;
        ASSERT_EQ(grid().get_Event(&event, row), S_OK);
        // Compares identity, not contents. A row has to stand for the working copy's own event, or
        // an edit in the grid would miss the list that is applied later.
        EXPECT_TRUE(com::is_SameObject(event.Get(), events[static_cast<size_t>(row - 1)].Get()));
        ComPtr<IEventType> type;
        const char16_t* name = nullptr;
        ASSERT_EQ(event->get_Type(&type), S_OK);
        type->get_DisplayText(&name);
        EXPECT_EQ(grid().type_Text(row), name ? name : u"");
        // The wx row is one less than the grid row, while the column number is the same in both:
        // grid row 2, place column is read here as row 1, place column.
        EXPECT_EQ(ui::from_Wx(grid().GetCellValue(row - 1, column_Of(eventtable::EventColumn::place))),
                  place_Of(event.Get()));
        // A kind without a cause shows a read-only cause cell in the button-face colour.
        ComPtr<IFeature> cause;
        // Only the success of the call counts here. A kind that has a cause which is still empty
        // stays editable.
        const bool readable = SUCCEEDED(event->get_Cause(&cause, nullptr));
        CGridCellBaseEdit* cell = grid().cell_At(row, column_Of(eventtable::EventColumn::cause));
        ASSERT_NE(cell, nullptr);
        // The text itself is not needed. The cell is made to read its value before its read-only
        // state and its colour are checked.
        cell->get_Text();
        EXPECT_EQ(cell->is_ReadOnly(), !readable) << row;
        EXPECT_EQ(cell->background(), readable ? grid().normal_Colour() : grid().readOnly_Colour()) << row;
    }
    // The chooser shows one item for each event.
    EXPECT_EQ(dialog_->chooser_Count(), static_cast<int>(events.size()));
    // Rows and columns outside the values.
    struct Case {
        int row, column;
    };
    // One step outside each edge: the header row, the fixed column, the row after the last one,
    // since row_Count is already the last index plus one, and the column after the sixth value.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{grid().row_Count(), 1}, Case{1, 7}}) {
        ComPtr<IUnknown> value;
        EXPECT_EQ(grid().get_CellValue(IID_IUnknown, com::void_pp(&value), c.row, c.column), E_INVALIDARG)
            << c.row << "," << c.column;
    }
    ComPtr<IEvent> none;
    EXPECT_EQ(grid().get_Event(&none, 0), E_INVALIDARG);
    ComPtr<IFieldInfo> noField;
    EXPECT_EQ(grid().get_FieldInfo(&noField, 7), E_INVALIDARG);
    frame_->Update();
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "event_table_kennedy");
}

TEST_F(EventTableOnKennedy, EditsReachTheGivenListOnlyWhenApplied) {
    auto listener = com::make_object<CStateListener>();
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IChildState>, &point), S_OK);
    ASSERT_EQ(point->Advise(static_cast<IChildState*>(listener.Get()), &cookie), S_OK);

    const int place = column_Of(eventtable::EventColumn::place);
    // Copied before anything is edited, because the list belongs to the shared tree and the end of
    // the test writes this text back.
    const std::u16string before = place_Of(events_Of(list_.Get())[0].Get());
    // Row 0 is the first event in wx counting, the same event as grid row 1 further down. The edit
    // arrives in the working copy at once and leaves the given list alone.
    grid().SetCellValue(0, place, "Hyannis Port");
    EXPECT_EQ(place_Of(events_Of(dialog_->working_Copy())[0].Get()), u"Hyannis Port");
    EXPECT_EQ(place_Of(events_Of(list_.Get())[0].Get()), before);
    // Called directly, so that the listener has been told before its record is looked at.
    dialog_->update_Modified();
    EXPECT_TRUE(dialog_->is_Changed());
    // Has to be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(listener->modified.empty());
    EXPECT_TRUE(listener->modified.back());

    // Applying carries the working copy's edits into the given list and ends the modified state.
    // The listener hears the false from apply_All itself, as update_Modified is not called again.
    ASSERT_EQ(dialog_->apply_All(nullptr), S_OK);
    EXPECT_EQ(place_Of(events_Of(list_.Get())[0].Get()), u"Hyannis Port");
    EXPECT_FALSE(dialog_->is_Changed());
    EXPECT_FALSE(listener->modified.back());
    // Clearing the selected cell empties the value in the working copy.
    grid().select_Cells({1, place, 1, place});
    EXPECT_EQ(grid().clear_Selection(), S_OK);
    EXPECT_EQ(place_Of(events_Of(dialog_->working_Copy())[0].Get()), u"");
    EXPECT_EQ(ui::from_Wx(grid().GetCellValue(0, place)), u"");
    // Clearing is an edit like typing: until the next apply the given list keeps the text applied
    // before.
    EXPECT_EQ(place_Of(events_Of(list_.Get())[0].Get()), u"Hyannis Port");
    point->Unadvise(cookie);
    // The given list as it was for the other tests.
    ASSERT_EQ(events_Of(list_.Get())[0]->set_Place(before.c_str()), S_OK);
}

TEST_F(EventTableOnKennedy, RowsAreFoundByTagAndObjectAndSelectedOnce) {
    const auto events = events_Of(dialog_->working_Copy());
    const std::u16string tag = tag_Of(events[1].Get());
    std::u16string lower = tag;
    // Turns A to Z into small letters by adding 32, for example B (66) into b (98). Other
    // characters, such as an underscore, stay, so the search below differs from the stored tag in
    // letter case alone.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    int row = 0;
    EXPECT_EQ(grid().find_RowByTag(lower.c_str(), &row), S_OK);
    int first = 0;
    // The tag of events[1] may already occur at index 0. The search has to give the first such
    // row, so the expected row is looked up: 1 if both events share the tag, 2 otherwise.
    for (size_t i = 0; i < events.size() && first == 0; ++i)
        if (tag_Of(events[i].Get()) == tag) first = static_cast<int>(i) + 1;
    EXPECT_EQ(row, first);
    // A tag without a row still answers S_OK and leaves the out value alone. A caller therefore
    // has to preset the row and compare it afterwards; the return code does not tell.
    row = -5;
    EXPECT_EQ(grid().find_RowByTag(u"NOSUCHTAG", &row), S_OK);
    EXPECT_EQ(row, -5);
    EXPECT_EQ(grid().find_RowOfObject(events[1].Get(), &row), S_OK);
    EXPECT_EQ(row, 2);

    ASSERT_EQ(grid().select_Row(2), S_OK);
    // Selecting the row that is already selected is refused, so a caller must not take this error
    // for a missing row.
    EXPECT_EQ(grid().select_Row(2), E_INVALIDARG);
    // The selection also through the grid's edit manager.
    ComPtr<IObjectProvider> provider;
    ComPtr<IEditConfirm> confirm;
    ComPtr<IObjectList> selected;
    // The edit manager offers the selection through IObjectProvider and is not itself an object
    // list. The list has to be fetched with get_Objects.
    ASSERT_EQ(grid().edit_Manager()->QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
    EXPECT_EQ(grid().edit_Manager()->QueryInterface(IID_PPV_ARGS(&confirm)), S_OK);
    EXPECT_EQ(grid().edit_Manager()->QueryInterface(IID_PPV_ARGS(&selected)), E_NOINTERFACE);
    LONG count = 0;
    ASSERT_EQ(provider->get_Objects(&selected), S_OK);
    selected->get_Count(&count);
    // Selecting a row yields one object, the cell at the cursor, and not the six cells of the row.
    EXPECT_EQ(count, 1);
    // The item is the selected cell: its text is the cell's.
    ComPtr<IUnknown> item;
    ASSERT_EQ(selected->get_Item(1, &item), S_OK);
    EXPECT_EQ(stringable_Text(item.Get()),
              ui::from_Wx(grid().GetCellValue(grid().GetGridCursorRow(), grid().GetGridCursorCol())));
    // A selection over the fixed row and column gives only the value cells.
    grid().SelectAll();
    ASSERT_EQ(grid().get_Objects(&selected), S_OK);
    selected->get_Count(&count);
    // Header cells and the fixed column are left out of the count: 3 events give 18 objects.
    EXPECT_EQ(count, static_cast<LONG>(events.size()) * 6);
    // The pane's event view turns chooser and grid to the first event of the tag.
    ComPtr<IEventView> view;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&view)), S_OK);
    EXPECT_EQ(view->select_Tab(lower.c_str()), S_OK);
    EXPECT_EQ(tag_Of(dialog_->chosen_Event()), tag);
    EXPECT_EQ(grid().GetGridCursorRow() + 1, first);
    // An empty list leaves the header row and selects nothing.
    grid().set_Object(nullptr);
    EXPECT_EQ(grid().row_Count(), 1);
    ASSERT_EQ(grid().get_Objects(&selected), S_OK);
    selected->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(EventTableOnKennedy, UnknownTagsAddNothingAndBuiltInTypesStay) {
    const size_t before = events_Of(dialog_->working_Copy()).size();
    EXPECT_TRUE(FAILED(dialog_->add_EventByTag(u"_NOSUCH_")));
    EXPECT_EQ(events_Of(dialog_->working_Copy()).size(), before);
    ComPtr<IEventType> type;
    for (const auto& event : events_Of(dialog_->working_Copy())) {
        ComPtr<IEventType> candidate;
        // The last match wins, and it does not matter which one, as a single built-in type is
        // enough for the refusal below.
        if (SUCCEEDED(event->get_Type(&candidate)) && dialog_->is_BuiltIn(candidate.Get())) type = candidate;
    }
    ASSERT_NE(type, nullptr);
    // The refusal must leave no trace: the number of events stays and the dialog does not count as
    // changed.
    EXPECT_EQ(dialog_->remove_Events(type.Get()), E_FAIL);
    EXPECT_EQ(events_Of(dialog_->working_Copy()).size(), before);
    EXPECT_FALSE(dialog_->is_Changed());
    // The tree's checker looks at the working copy and writes into the report.
    LONG flags = 0;
    ComPtr<IUnknown> report;
    EXPECT_EQ(dialog_->Validate(nullptr, &flags), E_INVALIDARG);
    ASSERT_EQ(call_CreateObject(com::make_guid("B3AC65F5-C292-4324-A056-1704CA660D54"), com::void_pp(&report),
                                tree_),
              S_OK);
    // Tried with a real report, so that the refusal can come only from the missing flags.
    EXPECT_EQ(dialog_->Validate(report.Get(), nullptr), E_INVALIDARG);
    // Takes S_FALSE as well as S_OK, because the check is whether the validation ran and not
    // whether it found something.
    EXPECT_TRUE(SUCCEEDED(dialog_->Validate(report.Get(), &flags)));
}

TEST_F(EventTableOnKennedy, ValuesWithADialogOfTheirOwnShowAReadOnlyEditWithAButton) {
    const int column = column_Of(eventtable::EventColumn::pictures);
    CGridCellBaseEdit* cell = grid().cell_At(1, column);
    ASSERT_NE(dynamic_cast<CGridCellImageEdit*>(cell), nullptr);
    EXPECT_NE(
        dynamic_cast<CGridCellSourceEdit*>(grid().cell_At(1, column_Of(eventtable::EventColumn::sources))),
        nullptr);
    EXPECT_NE(dynamic_cast<CGridCellNoteEdit*>(grid().cell_At(1, column_Of(eventtable::EventColumn::note))),
              nullptr);
    EXPECT_NE(dynamic_cast<CGridCellAutoCompleteEdit*>(
                  grid().cell_At(1, column_Of(eventtable::EventColumn::place))),
              nullptr);
    // wx editors are reference counted, so this one is given back with DecRef at the end and not
    // deleted.
    wxGridCellEditor* editor = cell->create_Editor();
    // The toolkit pushes a handler of its own onto the editor; the editor takes it down again.
    editor->Create(grid().GetGridWindow(), wxID_ANY, new wxEvtHandler);
    editor->BeginEdit(0, column, &grid());
    wxTextCtrl* text = nullptr;
    wxWindow* button = nullptr;
    // The editor's control is a container. The text field is recognised by its class and the
    // button by its id, so the order of the children does not matter.
    for (wxWindow* child : editor->GetControl()->GetChildren()) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) text = edit;
        if (child->GetId() == CGridCellExternalEdit::kButton) button = child;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_NE(button, nullptr);
    EXPECT_FALSE(text->IsEditable());
    EXPECT_EQ(ui::from_Wx(text->GetValue()), cell->get_Text());
    // Ending the edit writes nothing: only the dialog changes the value.
    wxString changed;
    // In wx a false from EndEdit means that nothing changed, and the grid then does not go on to
    // ApplyEdit.
    EXPECT_FALSE(editor->EndEdit(0, column, &grid(), text->GetValue(), &changed));
    editor->DecRef();
}

// Data of the event-type list's clipboard format holding the tag.
ComPtr<IDataObject> type_Data(const std::u16string& tag) {
    auto data = com::make_object<CObjectDataSource>();
    // Counts the closing null as well, so the reader can find the end of the text: a tag of 4
    // characters takes (4 + 1) * 2 = 10 bytes.
    const SIZE_T size = (tag.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), tag.c_str(), size);
    GlobalUnlock(block);
    FORMATETC format{tavdlgx::registered().eventTypeFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    // TRUE hands the memory block over to the data object, so it must not be freed here. The block
    // has been unlocked before that.
    data->SetData(&format, &medium, TRUE);
    return ComPtr<IDataObject>(data.Get());
}

TEST_F(EventTableOnKennedy, ADroppedEventTypeAddsItsEventToTheWorkingCopy) {
    const auto events = events_Of(dialog_->working_Copy());
    // A type of the map that the person has no event of.
    ComPtr<IEventTypeMap> map;
    ComPtr<IEventTypeCollection> types;
    ASSERT_EQ(dialog_->working_Copy()->get_TypeMap(&map), S_OK);
    ASSERT_EQ(map->enumerate(&types), S_OK);
    std::u16string added;
    // Looks for the first type with a tag that has no event in the working copy and is not built
    // in. Only such a type shows that the drop itself made the event.
    for (com::CEnumCursor<IEnumEventTypes> cursor(types.Get()); !cursor.at_End() && added.empty();
         cursor.advance()) {
        const char16_t* tag = nullptr;
        ComPtr<IEvent> present;
        ComPtr<IEventType> type;
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&type))) &&
            SUCCEEDED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) && tag && *tag &&
            FAILED(dialog_->working_Copy()->get_EventByTag(tag, &present)) &&
            !dialog_->is_BuiltIn(type.Get()))
            added = tag;
    }
    if (added.empty()) GTEST_SKIP() << "every type of the map has an event";
    DWORD effect = DROPEFFECT_NONE;
    // The failing drop comes first, on the same dialog, so that the good drop afterwards still
    // starts from the original count.
    EXPECT_TRUE(FAILED(dialog_->Drop(type_Data(u"_NOSUCH_").Get(), 0, {}, &effect)));
    EXPECT_EQ(events_Of(dialog_->working_Copy()).size(), events.size());
    EXPECT_EQ(dialog_->Drop(type_Data(added).Get(), 0, {}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    // With 4 events before, there are now 5 events, 6 grid rows including the header, and 5
    // chooser items, while the given list keeps its 4.
    EXPECT_EQ(events_Of(dialog_->working_Copy()).size(), events.size() + 1);
    EXPECT_EQ(grid().row_Count(), static_cast<int>(events.size()) + 2);
    EXPECT_EQ(dialog_->chooser_Count(), static_cast<int>(events.size()) + 1);
    EXPECT_EQ(tag_Of(dialog_->chosen_Event()), added);
    EXPECT_EQ(events_Of(list_.Get()).size(), events.size());
    EXPECT_TRUE(dialog_->is_Changed());
    // The pane shows an event list given as the other object; without any it is empty.
    EXPECT_EQ(dialog_->set_Objects(nullptr, list_.Get()), S_OK);
    // Back to the original count: showing the given list again drops the working copy along with
    // the event that was never applied.
    EXPECT_EQ(grid().row_Count(), static_cast<int>(events.size()) + 1);
    // The error does not mean that nothing happened, as the grid and the chooser are emptied all
    // the same.
    EXPECT_EQ(dialog_->set_Objects(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(grid().row_Count(), 1);
    EXPECT_EQ(dialog_->chooser_Count(), 0);
}

// ---- the end of an edit, over a column whose value has a scripted validator

class CScriptedValue final : public com::ComObject<IText, IValidate, IStringable> {
public:
    HRESULT get_Text(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT put_Text(const char16_t* text) override {
        text_ = text ? text : u"";
        return S_OK;
    }
    // Answers whatever the test has put into flags_ and result_, and writes through the flags
    // pointer without checking it.
    HRESULT Validate(IUnknown*, LONG* flags) override {
        *flags = flags_;
        return result_;
    }
    // The object also carries the finding's text. The test expects exactly this text in the
    // balloon.
    HRESULT get_String(const char16_t** text) override {
        *text = u"Befund";
        return S_OK;
    }
    std::u16string text_;
    LONG flags_ = 0;
    HRESULT result_ = S_OK;
};

class CScriptedField final : public com::ComObject<IFieldInfo> {
public:
    // Ignores the object, so every row shares one value, and the test can change that value
    // between two checks.
    HRESULT get_Value(REFIID iid, void** out, IUnknown*) override { return value->QueryInterface(iid, out); }
    HRESULT get_Name(const char16_t** name) override {
        *name = u"Wert";
        return S_OK;
    }
    HRESULT get_Text(const char16_t**, IUnknown*) override { return E_NOTIMPL; }
    // The kind goes out through the width argument. The grid builds a date cell from it, which the
    // test checks by the cell's class.
    HRESULT get_Width(LONG* kind) override {
        *kind = eventtable::kDateKind;
        return S_OK;
    }
    HRESULT compare_Objects(LONG*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Fields(IFieldInfoList**) override { return E_NOTIMPL; }
    ComPtr<CScriptedValue> value = com::make_object<CScriptedValue>();
};

// The one scripted column as a field set.
class COneField final : public com::ComObject<IFieldSet> {
public:
    explicit COneField(IFieldInfo* field) { fields_.emplace_back(field); }
    HRESULT get_Fields(IFieldInfoList** out) override {
        // The collection gets a pointer to fields_, valid only while this object lives, and
        // therefore also this object's identity.
        return core::make_Collection(
            out, get_Unknown(), core::NodeItems<std::vector<ComPtr<IFieldInfo>>, tables::AsIs>{&fields_});
    }

private:
    std::vector<ComPtr<IFieldInfo>> fields_;
};

TEST_F(EventTableOnKennedy, TheValidatorDecidesTheEndOfAnEdit) {
    // Null is refused, but the earlier columns are gone afterwards: only the fixed column is left.
    EXPECT_EQ(grid().set_Fields(nullptr), E_INVALIDARG);
    EXPECT_EQ(grid().column_Count(), 1);
    auto field = com::make_object<CScriptedField>();
    // The field set is a temporary. After this statement it lives on only if the grid side holds a
    // reference.
    ASSERT_EQ(grid().set_Fields(com::make_object<COneField>(field.Get()).Get()), S_OK);
    ASSERT_EQ(grid().set_Object(list_.Get()), S_OK);
    ASSERT_EQ(grid().column_Count(), 2);
    CGridCellBaseEdit* cell = grid().cell_At(1, 1);
    ASSERT_NE(dynamic_cast<CGridCellDateEdit*>(cell), nullptr);
    struct Case {
        LONG flags;
        HRESULT result;
        bool accepted, balloon;
    };
    // The verdict and the balloon are independent. 0x02 refuses with a balloon; 0x08 added to it
    // accepts, but the balloon stays. 0x10 with 0x20 and a failure refuses with a balloon, while 0
    // and 0x40 with S_OK pass silently.
    const Case cases[] = {
        {0x02, S_FALSE, false, true},       {0x02 | 0x08, S_FALSE, true, true}, {0, S_OK, true, false},
        {0x10 | 0x20, E_FAIL, false, true}, {0x40, S_OK, true, false},
    };
    for (const Case& c : cases) {
        field->value->flags_ = c.flags;
        field->value->result_ = c.result;
        // Made anew in each round, so the count belongs to this case alone.
        ui::Balloon::Recorder balloons;
        EXPECT_EQ(cell->validate_Edit(), c.accepted) << c.flags;
        ASSERT_EQ(balloons.balloons().size(), c.balloon ? 1u : 0u) << c.flags;
        if (c.balloon) {
            EXPECT_EQ(balloons.balloons()[0].title, u"Wert");
            EXPECT_EQ(balloons.balloons()[0].text, u"Befund");
            EXPECT_EQ(balloons.balloons()[0].icon, ui::Balloon::Icon::warning);
        }
    }
    // A text written through the cell is read back from the value.
    EXPECT_EQ(cell->set_Text(u"12.5.1917"), S_OK);
    EXPECT_EQ(field->value->text_, u"12.5.1917");
    EXPECT_EQ(cell->get_Text(), u"12.5.1917");
    EXPECT_FALSE(cell->is_ReadOnly());
}

}  // namespace
