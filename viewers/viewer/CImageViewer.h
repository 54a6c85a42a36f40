// The viewer object: starts the viewer's frame, drives it with the frame's messages and waits until the user
// has closed it. wx has one GUI thread, so the viewer runs on the caller's (the GUI) thread: the frame is
// made at once (the start-up handshake attaches the path buffer), each command is a synchronous message,
// and wait_Closed runs a nested event loop with the owner disabled until the frame has ended.
#pragma once

#include <memory>

#include "model/IDocumentFile.h"
#include "model/IImageViewer.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"
#include "viewers/document/CLumiskDoc.h"

class wxGUIEventLoop;

namespace viewers {

class CImgMainFrame;

class CImageViewer final : public com::ComObject<IImageViewer, IStringable, IText, IDocumentFile> {
public:
    CImageViewer();
    ~CImageViewer() override;

    // False when the frame could not be made.
    bool is_Started() const { return frameWindow_ != nullptr; }
    CImgMainFrame* frame() const { return frame_.get(); }

    // IImageViewer
    bool new_Image() override;
    bool open_Image(const char16_t* path) override;
    bool save_NewImage(const char16_t* path) override;
    bool close_View() override;
    const char16_t* get_Path() override { return path_; }
    bool wait_Closed(HWND owner) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;
    // IText
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    // IDocumentFile
    HRESULT FileOpen(const char16_t* path, HWND) override { return open_Image(path) ? S_OK : E_FAIL; }
    HRESULT FileSave(HWND) override { return save_NewImage(nullptr) ? S_OK : E_FAIL; }
    HRESULT FileSaveAs(const char16_t* path, HWND) override { return save_NewImage(path) ? S_OK : E_FAIL; }

private:
    // Message 1027 with the code; true while the frame exists and answers.
    bool send_Command(WPARAM code, const char16_t* path);
    void collect();

    char16_t path_[CLumiskDoc::kPathBufferSize] = {};
    std::unique_ptr<CImgMainFrame> frame_;
    HWND frameWindow_ = nullptr;
    bool running_ = false;  // the frame has not ended yet
    bool collected_ = false;
    wxGUIEventLoop* waiting_ = nullptr;
};

}  // namespace viewers
