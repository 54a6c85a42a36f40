#include "platform/ui/MessageBox.h"

#include <wx/msgdlg.h>

#include "platform/resources/ui_texts.h"
#include "platform/ui/SplashFrame.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

// The toolkit's box has OK, OK/Cancel, Yes/No and Yes/No/Cancel; the other sets reuse them with their own
// labels, and each toolkit answer maps back to the Win32 id of the button at its place.
struct ButtonSet {
    long style;
    int ok, cancel, yes, no;  // the ids the toolkit's buttons stand for
};

ButtonSet button_Set(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {wxOK | wxCANCEL, IDOK, IDCANCEL, 0, 0};
        case MB_ABORTRETRYIGNORE:
            return {wxYES_NO | wxCANCEL, 0, IDIGNORE, IDABORT, IDRETRY};
        case MB_YESNOCANCEL:
            return {wxYES_NO | wxCANCEL, 0, IDCANCEL, IDYES, IDNO};
        case MB_YESNO:
            return {wxYES_NO, 0, 0, IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {wxOK | wxCANCEL, IDRETRY, IDCANCEL, 0, 0};
        default:
            return {wxOK, IDOK, 0, 0, 0};
    }
}

long icon_Style(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return wxICON_ERROR;
        case MB_ICONQUESTION:
            return wxICON_QUESTION;
        case MB_ICONEXCLAMATION:
            return wxICON_WARNING;
        case MB_ICONASTERISK:
            return wxICON_INFORMATION;
        default:
            return wxICON_NONE;
    }
}

}  // namespace

int MessageBoxW(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    // A splash screen would stand over the box and hide what it says. It goes before the box is made, so
    // that the box never takes it for its owner.
    const SplashFrame::GiveWay splashes;
    const ButtonSet set = button_Set(type);
    long style = set.style | icon_Style(type);
    const UINT defaultButton = (type & MB_DEFMASK) >> 8;
    if (defaultButton == 1 && (set.style & (wxYES_NO | wxCANCEL)) == wxYES_NO) style |= wxNO_DEFAULT;
    if (defaultButton >= 1 && (set.style & wxCANCEL) && (set.style & wxOK)) style |= wxCANCEL_DEFAULT;
    if (type & MB_SYSTEMMODAL) style |= wxSTAY_ON_TOP;
    wxMessageDialog box(owner_Of(owner), to_Wx(text), to_Wx(caption), style);
    // The buttons speak the program's language, not the toolkit's.
    auto label = [](res::UiText text) { return wxMessageDialog::ButtonLabel(to_Wx(res::ui_Text(text))); };
    switch (type & MB_TYPEMASK) {
        case MB_ABORTRETRYIGNORE:
            box.SetYesNoCancelLabels(label(res::UiText::Abort), label(res::UiText::Retry),
                                     label(res::UiText::Ignore));
            break;
        case MB_RETRYCANCEL:
            box.SetOKCancelLabels(label(res::UiText::Retry), label(res::UiText::Cancel));
            break;
        case MB_OKCANCEL:
            box.SetOKCancelLabels(label(res::UiText::OK), label(res::UiText::Cancel));
            break;
        case MB_YESNOCANCEL:
            box.SetYesNoCancelLabels(label(res::UiText::Yes), label(res::UiText::No),
                                     label(res::UiText::Cancel));
            break;
        case MB_YESNO:
            box.SetYesNoLabels(label(res::UiText::Yes), label(res::UiText::No));
            break;
        default:
            box.SetOKLabel(label(res::UiText::OK));
            break;
    }
    switch (box.ShowModal()) {
        case wxID_OK:
            return set.ok;
        case wxID_YES:
            return set.yes;
        case wxID_NO:
            return set.no;
        default:
            // Cancel, Esc or the close box: Cancel when the box has one, else its only or last answer.
            if (set.cancel) return set.cancel;
            return set.ok ? set.ok : set.no;
    }
}

}  // namespace ui
