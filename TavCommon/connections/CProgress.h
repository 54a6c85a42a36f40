// A counted reference to a progress target with helpers that take text ids. Without a target it reports
// to the null progress source, so callers need no null checks.
#pragma once

#include "platform/com/IProgressSrc.h"
#include "platform/win/export.h"

class TAV_EXPORT CProgress {
public:
    // Holds the target (the null progress source for null) with a reference.
    CProgress(IProgressSrc* target);
    CProgress(const CProgress& other);
    // References the new target before it lets the old one go, so self-assignment is safe.
    CProgress& operator=(const CProgress& other);
    ~CProgress();

    // The target, without a new reference.
    operator IProgressSrc*() const { return target_; }
    // True while the operation may go on.
    explicit operator bool() const;
    bool operator!() const;
    bool IsCanceled() const;

    // The message or action line from translated texts.
    void SetMessage(ULONG id) const;
    void SetAction(ULONG id) const;
    void SetStatus(ULONG actionId, ULONG messageId) const;
    // The message or action line from a translated format filled with the arguments.
    void Format(ULONG id, ...) const;
    void FormatAction(ULONG id, ...) const;
    // SetMessage with the id.
    const CProgress& operator=(ULONG id) const;

protected:
    IProgressSrc* target_;
};
