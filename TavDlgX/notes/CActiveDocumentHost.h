// The container that opens a file as an active document for in-place editing inside a pane. The platform has
// no active-document servers: the platform's embedded objects (file packages) cannot be activated in place,
// so every open that needs activation fails and no frame is made.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class wxWindow;

class CActiveDocumentHost {
public:
    CActiveDocumentHost() = default;
    ~CActiveDocumentHost() { close(); }
    CActiveDocumentHost(const CActiveDocumentHost&) = delete;
    CActiveDocumentHost& operator=(const CActiveDocumentHost&) = delete;

    // Closes the document shown and opens the file with the class (null: the file decides). With activation
    // required the object must be one that activates in place (E_NOINTERFACE otherwise); then its frame is
    // the parent's child at the rectangle.
    HRESULT open(const char16_t* file, REFCLSID classId, wxWindow* parent, const RECT& rect, bool activate);
    void close();

    // The document's frame window, null when none is open.
    wxWindow* get_Frame() const { return frame_; }
    bool is_Open() const { return document_ != nullptr; }

private:
    ComPtr<IUnknown> document_;
    wxWindow* frame_ = nullptr;
};
