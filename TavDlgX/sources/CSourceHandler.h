// The source commands of edit dialogs and of the program's windows that host them: choosing, creating,
// editing, removing, cutting and copying the sources of an object, and the two questions asked around them.
// What it needs of its surroundings (window, edited object, context, tree, texts) it asks through five pure
// operations. Every edit dialog of the library and the main program's windows use it. The operations call
// each other through the virtual table, so a deriving class's replacement is seen by the others.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IMessageNotify;
struct ISource;
struct ISourceable;

// The source chooser (over the tree's sources, with ISelection) and the new-source object (ISourceCreator)
// of the core library.
inline constexpr IID CLSID_SourceChooser = com::make_guid("973E27EC-4899-484C-9977-0E7F7531F9C4");
inline constexpr IID CLSID_NewSource = com::make_guid("CEE4C4BC-68D3-4B8E-8D86-1BB959EE08D0");

class CSourceHandler {
public:
    CSourceHandler() = default;
    virtual ~CSourceHandler() = default;

    virtual HRESULT create_SourceChooser(IUnknown** out);
    virtual HRESULT choose_Source(ISource** out);
    virtual HRESULT choose_SourceFor(ISourceable* sourceable, ISource** out);
    virtual HRESULT new_Source(ISource** out);
    virtual HRESULT new_SourceFor(ISourceable* sourceable, ISource** out);
    virtual HRESULT edit_Source(IUnknown* source);
    virtual HRESULT reserved_First(void* unused);  // E_NOTIMPL
    virtual HRESULT remove_Source(ISource* source, ISourceable* sourceable);
    virtual HRESULT remove_AllSources(ISourceable* sourceable);
    virtual HRESULT cut_Source(ISource* source, ISourceable* sourceable);
    virtual HRESULT copy_Source(ISource* source);
    virtual HRESULT reserved_Second(void* first, void* second);  // E_FAIL
    virtual HRESULT reserved_Third();                            // E_FAIL
    // Both deliver the tree's face (null when the tree lacks it) and answer S_OK even when they deliver
    // nothing; the out pointer is nulled first.
    virtual HRESULT get_Sourceable(ISourceable** out);
    virtual HRESULT get_MessageNotify(IMessageNotify** out);
    // The window that owns dialogs and message boxes.
    virtual HRESULT get_Window(HWND* out) = 0;
    // The edited object, the context handed to configure dialogs and the tree that owns the sources, each
    // with a reference.
    virtual HRESULT get_Object(IUnknown** out) = 0;
    virtual HRESULT get_Context(IUnknown** out) = 0;
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    // A text of the program by number (the word inserted into the create question).
    virtual LPCWSTR load_Text(UINT id) = 0;
    // Yes/no questions: before a new source is made (4616 with 4667), and one for deriving classes (4617).
    // S_OK for OK or Yes.
    virtual HRESULT confirm_Create();
    virtual HRESULT confirm_Change();

    // The message box the questions show (TavMessageBoxW of the dialog library); tests put a script in.
    using QuestionBox = int (*)(IMessageNotify* sink, HWND owner, DWORD style, UINT textId, ...);
    static QuestionBox set_QuestionBox(QuestionBox box);

    // False: new_SourceFor makes the source without the new-source dialog (and so without a text).
    void set_ConfigureNew(bool on) { configure_New = on; }
    bool get_ConfigureNew() const { return configure_New; }

protected:
    bool configure_New = true;

private:
    HRESULT ask(UINT textId, LPCWSTR argument);
};
