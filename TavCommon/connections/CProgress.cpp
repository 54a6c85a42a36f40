/*
 * Holds one reference to a progress target and forwards messages, actions and cancel queries to
 * it. Text ids are turned into strings before the call. The constructors replace a null target
 * with the shared null source, so target_ is used without checks.
 */
#include "TavCommon/connections/CProgress.h"

#include <cstdarg>

#include "TavCommon/CommonModule.h"
#include "TavCommon/connections/CNullProgressSrc.h"

CProgress::CProgress(IProgressSrc* target) : target_(target ? target : common::get_NullProgressSrc()) {
    target_->AddRef();
}

CProgress::CProgress(const CProgress& other) : target_(other.target_) {
    target_->AddRef();
}

CProgress& CProgress::operator=(const CProgress& other) {
    IProgressSrc* old = target_;
    target_ = other.target_;
    target_->AddRef();
    if (old) old->Release();
    return *this;
}

CProgress::~CProgress() {
    if (target_) target_->Release();
}

CProgress::operator bool() const {
    // Only 0 means go on; every other value, a failure code included, counts as canceled.
    return target_->is_Canceled() == 0;
}

bool CProgress::operator!() const {
    return IsCanceled();
}

bool CProgress::IsCanceled() const {
    return target_->is_Canceled() != 0;
}

void CProgress::SetMessage(ULONG id) const {
    target_->set_Message(common::load_String(id));
}

void CProgress::SetAction(ULONG id) const {
    target_->set_Action(common::load_String(id));
}

void CProgress::SetStatus(ULONG actionId, ULONG messageId) const {
    SetAction(actionId);
    SetMessage(messageId);
}

void CProgress::Format(ULONG id, ...) const {
    va_list args;
    va_start(args, id);
    // The loaded text is the format, so the arguments must match its placeholders in number and
    // type.
    target_->set_Message(common::vformat_String(id, args));
    va_end(args);
}

void CProgress::FormatAction(ULONG id, ...) const {
    va_list args;
    va_start(args, id);
    target_->set_Action(common::vformat_String(id, args));
    va_end(args);
}

// Leaves the target as it is. On a CProgressRange the same syntax sets the step index instead,
// because that class has its own operator.
const CProgress& CProgress::operator=(ULONG id) const {
    SetMessage(id);
    return *this;
}
