// A status and progress window that stays responsive while its creator is busy: a header of two lines,
// progress items and message lists, each known by an id the caller chooses. Without a display the object
// keeps the same state and writes its message lines to the log.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

class IStatus {
public:
    // Closes the window and destroys the object.
    virtual void release() = 0;
    // The operations return 1 on success, 0 on failure or when the window could not be opened.
    virtual int is_Canceled() = 0;
    virtual int set_Texts(LPCWSTR line1, LPCWSTR line2) = 0;
    virtual int add_Progress(int id, int lower, int upper, LPCWSTR caption) = 0;
    virtual int remove_Progress(int id) = 0;
    virtual int set_Range(int id, int lower, int upper) = 0;
    virtual int set_Position(int id, int position) = 0;
    virtual int step_Position(int id) = 0;
    virtual int add_MessageList(int id, LPCWSTR text) = 0;
    virtual int add_Message(int id, LPCWSTR line) = 0;
    virtual int remove_MessageList(int id) = 0;
    virtual int set_Title(LPCWSTR text) = 0;
    virtual ~IStatus() = default;
};

// A new object whose window is open, titled "Test", with its header.
extern "C" TAV_EXPORT IStatus* NewStatus();
