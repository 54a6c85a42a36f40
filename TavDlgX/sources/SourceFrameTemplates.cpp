// Templates 8807, 8806, 8802, 8882 and 8884: the frames of the source panes, each a dialog-hosting control
// above "&Ok" at the lower left and "&Abbruch" at the lower right (resizable).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/sources/CSourceFrameDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kFrameStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// The items of a frame of the size with the pane's control.
template <int Width, int Height, int Control>
struct FrameItems {
    static constexpr ui::Item items[] = {
        {Control, ui::Ctl::Control, u"", {7, 7, Width - 14, Height - 35}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
        {IDOK, ui::Ctl::DefButton, u"&Ok", {7, Height - 21, 50, 14}},
        {IDCANCEL, ui::Ctl::Button, u"&Abbruch", {Width - 57, Height - 21, 50, 14}},
    };
};

template <int Width, int Height, int Control>
constexpr ui::DialogTemplate frame_Template(const SourceFrame& frame, std::u16string_view caption) {
    return {static_cast<int>(frame.templateId),
            {Width, Height},
            kFrameStyle,
            0,
            caption,
            u"MS Sans Serif",
            8,
            FrameItems<Width, Height, Control>::items};
}

constexpr ui::DialogTemplate kEditSrc = frame_Template<174, 100, 8352>(kEditSrcFrame, u"Quelle bearbeiten");
constexpr ui::DialogTemplate kEditSourceable =
    frame_Template<186, 148, 8352>(kEditSourceableFrame, u"Quellen bearbeiten");
constexpr ui::DialogTemplate kEditSimpleSrc =
    frame_Template<174, 146, 8681>(kEditSimpleSrcFrame, u"Quelle bearbeiten");
constexpr ui::DialogTemplate kEditPublication =
    frame_Template<187, 78, 8601>(kEditPublicationFrame, u"Ver\u00f6ffentlichung");
constexpr ui::DialogTemplate kEditPublisher = frame_Template<187, 78, 8602>(kEditPublisherFrame, u"Person");

}  // namespace

RES_DIALOG(kEditSrc);
RES_DIALOG(kEditSourceable);
RES_DIALOG(kEditSimpleSrc);
RES_DIALOG(kEditPublication);
RES_DIALOG(kEditPublisher);
