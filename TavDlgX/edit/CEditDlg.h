// An edit dialog with its window: the dialog shell of the library joined to the window-less edit base, which
// gets its window services (controls, placement, focus, messages, menus) from here.
//
//     class CSoundExDlg : public CEditDlg, public ISoundExView { ... };
#pragma once

#include "TavDlgX/dialogs/CDlgBase.h"
#include "TavDlgX/edit/CEditDlgBase.h"
#include "platform/ui/Keys.h"

#include <vector>

class wxPaintEvent;

class CEditDlg : public CDlgBase, public CEditDlgBase {
public:
    CEditDlg(UINT templateId, IUnknown* context, HWND parent, bool gripper = false);
    ~CEditDlg() override;

    // Both bases ask for the dialog's window.
    HRESULT get_Window(HWND* out) override;

    HRESULT get_DlgItem(HWND* out, int id) override;
    HRESULT get_WindowId(HWND window, int* out) override;
    HRESULT query_Control(HWND control, REFIID iid, void** out) override;
    HRESULT get_WindowRect(RECT* out) override;
    HRESULT move_Window(const RECT& rect) override;
    bool is_OnDisplay(const RECT& rect) override;
    HWND get_FocusWindow() override;
    HWND parent_Of(HWND window) override;
    bool is_Inside(HWND outer, HWND window) override;
    HRESULT send_Message(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* result) override;
    HRESULT update_Command(UINT id, BOOL* enabled, BOOL* checked) override;
    HRESULT focus_Control(HWND control, bool selectAll) override;
    HRESULT enable_Window(HWND control, bool enable) override;
    int show_Message(HWND owner, DWORD style, UINT textId, const char16_t* argument) override;
    HINSTANCE get_ResourceModule() override;
    HRESULT create_MenuCommands(int dialogId, int menuId, HWND window, IUnknown** out) override;
    HRESULT get_DialogId(int* out) override;
    // Both bases ask for the dialog's context.
    HRESULT get_Context(IUnknown** out) override { return CDlgBase::get_Context(out); }
    HRESULT display_Entry(REFIID iid, IUnknown* object, IUnknown* other, IUnknown* context,
                          HWND owner) override;
    HRESULT get_ClientRect(RECT* out) override;
    // The library's message box with the closing text 4667 after the texts.
    int show_Question(HWND owner, DWORD style, UINT textId,
                      const std::vector<std::u16string>& texts) override;
    // The library's message box with the texts as its inserts.
    int show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) override;
    // The frame is painted over the client area while it is shown.
    HRESULT show_TrackRect(const RECT& rect, bool shown) override;
    // An offer that carries no description is read as dropped data over the dialog's tree.
    HRESULT read_Offer(IDataObject* data, IDropDescription** out) override;

    // Loads the module's table (a missing one is logged) for translate_Keys.
    void add_Accel(int tableId) override;
    void add_Accel(ui::AccelTable table) { accelerators_.push_back(std::move(table)); }
    // Key downs through the tables in load order until one translates; the command goes to the dialog. True
    // when a table translated a key other than Escape: the dialog still sees Escape.
    bool translate_Keys(const ui::KeyMsg& key);

    // A key of the host's message loop; true when the dialog consumed it.
    bool pre_Translate(ui::KeyMsg& key) { return PreTranslateMessage(key); }

protected:
    // The edit base starts with the dialog's sub-dialogs (control ids up to 0).
    void OnDestroy() override;
    // Help (57670) shows the dialog's topic.
    void OnHelp() override { show_Help(); }

private:
    void paint_Track(wxPaintEvent& event);

    std::vector<ui::AccelTable> accelerators_;
    bool trackBound_ = false;
};
