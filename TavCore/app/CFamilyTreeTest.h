// The developer test object of the core library, made by CreateFamilyTreeTestW: each operation loads or makes
// a family tree and exercises one piece of the library on it, printing to the console.
#pragma once

#include "model/IFamilyTreeTest.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

class CFamilyTreeTest : public com::ComObject<IFamilyTreeTest, IObjectFactory> {
public:
    CFamilyTreeTest();
    ~CFamilyTreeTest() override;

    // IFamilyTreeTest
    HRESULT test_Dates() override;
    HRESULT choose_Source(const char16_t* path, ISource** out) override;
    HRESULT configure_Person(const char16_t* path, LONG id) override;
    HRESULT run_AttachmentWalk(const char16_t* path) override;
    HRESULT print_Attachments(const char16_t* path) override;
    HRESULT configure_Chart(const char16_t* path, LONG id) override;
    BOOL make_Install(const char16_t* first, const char16_t* second) override;
    HRESULT get_AppContext(IAppContext** out) override;
    HRESULT make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id, BYTE flag) override;
    HRESULT make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id) override;
    HRESULT make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id) override;
    HRESULT open_Tree(IFamilyTree** out, const char16_t* path) override;
    HRESULT save_TreeAs(const char16_t* path, const char16_t* target) override;
    HRESULT export_Tree(const char16_t* path, const char16_t* target) override;
    HRESULT export_PersonObject(const char16_t* path, const char16_t* target, LONG id) override;
    HRESULT export_Chart(const char16_t* path, const char16_t* target, LONG id) override;
    HRESULT draw_SampleText() override;
    HRESULT configure_Object(const char16_t* path, REFIID kind) override;
    HRESULT configure_Event(const char16_t* path, LONG personId, LONG index) override;
    HRESULT run_Update(const char16_t* path) override;
    HRESULT reserved() override;
    HRESULT display_Object(REFIID kind, IFamilyTree* tree) override;
    HRESULT edit_Image(const char16_t* path) override;
    HRESULT make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id, BYTE flag) override;

    // The sample text of draw_SampleText drawn on a 500 x 500 context; its extent when asked.
    static HRESULT draw_SampleTextOn(HDC dc, SIZE* extent);

    // IObjectFactory: only the application context (operation 8); E_FAIL for any other id.
    HRESULT create_Object(REFIID iid, IUnknown** out) override;
};

// The core library's second export: the test object with one reference.
extern "C" TAV_EXPORT HRESULT CreateFamilyTreeTestW(IFamilyTreeTest** out);
