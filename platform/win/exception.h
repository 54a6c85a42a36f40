// CException: the base of the framework's exception objects. A thrown exception can describe itself; code
// that catches one logs that text (the common library's LogException) and deletes the object.
#pragma once

#include "platform/win/types.h"

class CException {
public:
    virtual ~CException() = default;

    // Writes the message into buffer (at most maxLength characters with the terminator); TRUE when there is
    // one. helpContext, when not null, receives the help id (0 when there is none).
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const {
        if (buffer && maxLength) *buffer = u'\0';
        if (helpContext) *helpContext = 0;
        return FALSE;
    }

    // Frees an exception that was thrown by pointer.
    void Delete() { delete this; }

protected:
    CException() = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
};
