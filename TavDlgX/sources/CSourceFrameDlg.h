// The modal frames through which ConfigureObjectW edits a source, the sources an object cites, a
// publication and a publisher: each hosts one pane above OK and "&Abbruch". The frames of panes that change
// their objects at once close on OK; the others apply their pane first and stay open while that fails.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/sources/CDialogSourceHandler.h"

// What tells one frame from another.
struct SourceFrame {
    UINT templateId;
    const char16_t* classKey;
    int paneKind;
    int paneControl;
    // Size at the first run, in percent of the work area; 0: the template's size.
    int widthPercent, heightPercent;
    // OK applies the pane before the frame closes.
    bool appliesOnOk;
    // The dialog manager sets the focus; otherwise it stays where the pane put it.
    bool focusFirst;
};

inline constexpr SourceFrame kEditSrcFrame{8807, u"EditSrcDlg", 35, 8352, 30, 60, false, false};
inline constexpr SourceFrame kEditSourceableFrame{8806, u"EditSourceableDlg", 36, 8352, 30, 60, false, false};
inline constexpr SourceFrame kEditSimpleSrcFrame{8802, u"EditSimpleSrcDlg", 34, 8681, 60, 30, true, false};
inline constexpr SourceFrame kEditPublicationFrame{8882, u"EditPublicationDlg", 39, 8601, 95, 95, true,
                                                   false};
inline constexpr SourceFrame kEditPublisherFrame{8884, u"EditPublisherDlg", 41, 8602, 0, 0, true, true};

class CSourceFrameDlg : public CEditDlg {
public:
    CSourceFrameDlg(const SourceFrame& frame, IUnknown* object, IUnknown* other, IUnknown* context,
                    HWND parent);
    ~CSourceFrameDlg() override;

    const char16_t* get_ClassKeyText() const override { return frame_.classKey; }
    HRESULT get_DialogId(int* out) override;

    // Runs the frame modally: S_OK when it ended with OK, E_FAIL otherwise (also without its template).
    HRESULT run();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

    // The object the pane shows.
    virtual ComPtr<IUnknown> pane_Object() { return object_; }

    const SourceFrame& frame_;
    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
};

// The simple source frame shows one source: the object itself when it is one, else a new source without a
// text that the object then cites.
class CEditSimpleSrcDlg final : public CSourceFrameDlg {
public:
    CEditSimpleSrcDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    CSourceHandler& source_Handler() { return handler_; }

protected:
    ComPtr<IUnknown> pane_Object() override;

private:
    CDialogSourceHandler handler_{*this};
};

namespace tavdlgx {

// The rows of ConfigureObjectW that open these frames.
enum SourceFrameRow : int {
    kSourceRow = -30,
    kSourceableRow = -31,
    kPublicationRow = -32,
    kPublisherRow = -33,
};
inline bool is_SourceFrameRow(int row) {
    return row <= kSourceRow && row >= kPublisherRow;
}

// The frame of the row over (object, other object, context, parent). The sources of an object open, in the
// compact sources mode, in the simple source frame on the object's first source (E_INVALIDARG for an
// object that cites no sources), else in the citations frame.
HRESULT run_SourceFrame(int row, IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

}  // namespace tavdlgx
