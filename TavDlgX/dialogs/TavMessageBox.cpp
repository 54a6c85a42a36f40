// The exported message box: the message through the language object, the sink, then a balloon or the box.
// The context's headers before the toolkit's: wx brings fcntl's LOCK_* macros.
#include "appcontext/CAppContext.h"
#include "model/IMessageNotify.h"
#include "platform/com/stream.h"
// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include <wx/app.h>
#include <wx/window.h>

#include <cstdarg>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Hwnd.h"

namespace {

ui::Balloon::Icon balloon_Icon(DWORD style) {
    switch (style & 0xF0) {
        case 0x10:
            return ui::Balloon::Icon::error;
        case 0x20:
            return ui::Balloon::Icon::question;
        case 0x30:
            return ui::Balloon::Icon::warning;
        case 0x40:
            return ui::Balloon::Icon::information;
        default:
            return ui::Balloon::Icon::none;
    }
}

std::u16string text_Of(UINT id) {
    LPCWSTR text = load_String(id);
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace

extern "C" int TavMessageBoxW(IMessageNotify* sink, HWND owner, DWORD style, UINT textId, ...) {
    dlgx_App().enter();
    CAppContext* context = get_AppContext();
    std::u16string message;
    if (context) {
        va_list args;
        va_start(args, textId);
        LPCWSTR formatted = context->format_String(textId, args);
        va_end(args);
        if (formatted) message = formatted;
    }
    const std::u16string caption = text_Of(4096);
    if (sink) {
        // The sink hears the box as the caller asked for it, without the box's own switches.
        sink->OnMessage(static_cast<LONG>(style & ~(kBoxCheckFirst | kBoxCheckSecond | kBoxBalloon)),
                        message.c_str(), reinterpret_cast<LONG_PTR>(caption.c_str()),
                        reinterpret_cast<LONG_PTR>(owner));
    }
    if (style & kBoxSinkOnly) return 1;
    // Only a box with the single OK button (or type 8) becomes a balloon.
    if (style & 0x7) style &= ~kBoxBalloon;
    if (!ui::IsWindow(owner)) {
        wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        owner = main ? ui::hwnd_Of(main) : nullptr;
    }
    // A balloon needs an owner to stand beside; without one the box is shown.
    if ((style & kBoxBalloon) && owner) {
        wxWindow* window = ui::window_Of(owner);
        const wxSize client = window->GetClientSize();
        ui::Balloon balloon;
        balloon.title = caption;
        balloon.text = message;
        balloon.icon = balloon_Icon(style);
        balloon.owner = owner;
        balloon.anchor = POINT{client.x / 2, client.y / 2};
        balloon.timeoutMs = 10000;
        balloon.show();
        return 1;
    }
    return msgbox::ask_Remembered(
        textId, style, [&] { return msgbox::show_MessageBox(owner, message, caption, style, 0, &text_Of); });
}
