// Developer test object of the core library: each operation loads or makes a family tree and exercises one
// piece of the library on it. "path" is the family file to open; an empty path makes a new tree.
#pragma once

#include "platform/com/unknown.h"

struct IAppContext;
struct IFamilyTree;
struct ISource;

struct IFamilyTreeTest : IUnknown {
    TAV_INTERFACE(IFamilyTreeTest, IUnknown, "77C4E9CD-D458-4FEE-B709-A23660247D0C")
    // Parses a fixed list of date texts and prints each with its numeric form.
    virtual HRESULT test_Dates() = 0;
    // Runs the source chooser and hands out the chosen source.
    virtual HRESULT choose_Source(const char16_t* path, ISource** out) = 0;
    virtual HRESULT configure_Person(const char16_t* path, LONG id) = 0;
    // Configures the attachment walk and runs it.
    virtual HRESULT run_AttachmentWalk(const char16_t* path) = 0;
    // Prints the name of every attachment of the tree.
    virtual HRESULT print_Attachments(const char16_t* path) = 0;
    // The chart object of the person with the id.
    virtual HRESULT configure_Chart(const char16_t* path, LONG id) = 0;
    // The translation library's release-package entry.
    virtual BOOL make_Install(const char16_t* first, const char16_t* second) = 0;
    virtual HRESULT get_AppContext(IAppContext** out) = 0;
    // The person text object of the person with the id.
    virtual HRESULT make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id, BYTE flag) = 0;
    virtual HRESULT make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id) = 0;
    // make_ChartObject with the flag 1.
    virtual HRESULT make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id) = 0;
    // A new tree with the file opened into it.
    [[nodiscard]] virtual HRESULT open_Tree(IFamilyTree** out, const char16_t* path) = 0;
    [[nodiscard]] virtual HRESULT save_TreeAs(const char16_t* path, const char16_t* target) = 0;
    [[nodiscard]] virtual HRESULT export_Tree(const char16_t* path, const char16_t* target) = 0;
    [[nodiscard]] virtual HRESULT export_PersonObject(const char16_t* path, const char16_t* target,
                                                      LONG id) = 0;
    [[nodiscard]] virtual HRESULT export_Chart(const char16_t* path, const char16_t* target, LONG id) = 0;
    // Draws a sample text on a drawing surface and frames its extent.
    virtual HRESULT draw_SampleText() = 0;
    // Makes an object of the kind and configures it.
    virtual HRESULT configure_Object(const char16_t* path, REFIID kind) = 0;
    // One event of the person.
    virtual HRESULT configure_Event(const char16_t* path, LONG personId, LONG index) = 0;
    // Fills and runs the update object of a new tree, then saves it.
    virtual HRESULT run_Update(const char16_t* path) = 0;
    // Answers 0.
    virtual HRESULT reserved() = 0;
    // A null tree makes a new one.
    virtual HRESULT display_Object(REFIID kind, IFamilyTree* tree) = 0;
    // Edits the image of a file in the image viewer.
    virtual HRESULT edit_Image(const char16_t* path) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IFamilyTreeTest() = default;

public:
    // The chart object of the person with the id.
    virtual HRESULT make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id, BYTE flag) = 0;
};

inline constexpr const IID& IID_IFamilyTreeTest = IFamilyTreeTest::tav_iid;
