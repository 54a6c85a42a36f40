/*
 * Owns a viewer frame and drives it from the caller's thread through window messages. The
 * constructor starts the frame, commands are sent while it runs, and wait_Closed or the destructor
 * takes it down. The frame's end callback clears the running flag, which stops further commands
 * and ends the nested event loop if one is waiting.
 */
#include "viewers/viewer/CImageViewer.h"

#include <wx/evtloop.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "viewers/frame/CImgMainFrame.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/module/ViewerModule.h"

namespace viewers {

CImageViewer::CImageViewer() {
    // Each early return leaves frameWindow_ null, which is how is_Started reports the failure.
    if (!viewers_App().enter()) return;
    frame_ = std::make_unique<CImgMainFrame>();
    if (!frame_->create()) return;
    running_ = true;
    frame_->on_Ended([this] {
        running_ = false;
        if (waiting_) waiting_->Exit();
    });
    set_CurrentFrame(frame_.get());
    // The handshake: the document writes its current name into the buffer from now on.
    frame_->document().attach_PathBuffer(path_);
    frameWindow_ = frame_->hwnd();
}

CImageViewer::~CImageViewer() {
    if (running_ && ui::IsWindow(frameWindow_)) ui::SendMessage(frameWindow_, kMsgQuit, 0, 0);
    collect();
}

void CImageViewer::collect() {
    // Another viewer's frame may be current by now, so the global pointer is cleared only if it
    // still names this one, and before the frame is destroyed.
    if (current_Frame() == frame_.get()) set_CurrentFrame(nullptr);
    frame_.reset();
    collected_ = true;
}

bool CImageViewer::send_Command(WPARAM code, const char16_t* path) {
    if (!running_ || !ui::IsWindow(frameWindow_)) return false;
    // The send is synchronous, so the path need only stay valid for this call.
    return ui::SendMessage(frameWindow_, kMsgCommand, code, reinterpret_cast<LPARAM>(path)) != 0;
}

bool CImageViewer::new_Image() {
    return send_Command(kCodeNew, nullptr);
}

bool CImageViewer::open_Image(const char16_t* path) {
    return send_Command(kCodeOpen, path);
}

bool CImageViewer::save_NewImage(const char16_t* path) {
    return send_Command(kCodeSave, path);
}

bool CImageViewer::close_View() {
    return send_Command(kCodeClose, nullptr);
}

bool CImageViewer::wait_Closed(HWND owner) {
    // The frame is collected once, so a second wait returns false at once.
    if (collected_ || !frame_) return false;
    wxWindow* ownerWindow = ui::window_Of(owner);
    if (ownerWindow) ownerWindow->Disable();
    if (running_ && ui::IsWindow(frameWindow_))
        ui::SendMessage(frameWindow_, kMsgToFront, reinterpret_cast<WPARAM>(owner), 0);
    // Tested again because the frame may have ended while handling the message above.
    if (running_) {
        // The caller's windows keep painting while the user works in the viewer.
        wxGUIEventLoop loop;
        // Lets the end callback reach this local loop; it is cleared before the loop goes out of
        // scope.
        waiting_ = &loop;
        wxEventLoopActivator active(&loop);
        loop.Run();
        waiting_ = nullptr;
    }
    collect();
    // Looked up afresh, since the owner may have been destroyed while the loop ran.
    if ((ownerWindow = ui::window_Of(owner))) {
        ownerWindow->Enable();
        ownerWindow->Raise();
        ownerWindow->SetFocus();
    }
    return true;
}

HRESULT CImageViewer::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = path_;
    return S_OK;
}

HRESULT CImageViewer::get_Text(const char16_t** text) {
    return get_String(text);
}

HRESULT CImageViewer::put_Text(const char16_t* text) {
    const std::u16string_view value = text ? text : u"";
    // Longer text is cut to leave room for the terminator, and null is stored as empty text.
    const size_t length = std::min(value.size(), CLumiskDoc::kPathBufferSize - 1);
    std::copy_n(value.begin(), length, path_);
    path_[length] = u'\0';
    return S_OK;
}

}  // namespace viewers
