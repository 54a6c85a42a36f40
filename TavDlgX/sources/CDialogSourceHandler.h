// The source handler of an edit dialog: its window owns the dialogs and questions, its other object makes
// the source search and receives edits, and its tree holds the family file's sources.
#pragma once

#include "TavDlgX/sources/CSourceHandler.h"

class CEditDlg;

class CDialogSourceHandler final : public CSourceHandler {
public:
    explicit CDialogSourceHandler(CEditDlg& dialog) : dialog_(dialog) {}

    HRESULT get_Window(HWND* out) override;
    // The dialog's other object.
    HRESULT get_Object(IUnknown** out) override;
    HRESULT get_Context(IUnknown** out) override;
    HRESULT get_Tree(IUnknown** out) override;
    LPCWSTR load_Text(UINT id) override;

private:
    CEditDlg& dialog_;
};
