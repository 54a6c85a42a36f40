// Hands an object the module's language object for the scope's life: an object that answers ILanguageClient
// gets it at construction and null at destruction. Objects that do not answer are only held.
#pragma once

#include "platform/com/ComPtr.h"

struct IAppContext;

class CLanguageScope {
public:
    CLanguageScope(IAppContext* context, IUnknown* object);
    ~CLanguageScope();
    CLanguageScope(const CLanguageScope&) = delete;
    CLanguageScope& operator=(const CLanguageScope&) = delete;

    IUnknown* object() const { return object_.Get(); }

private:
    ComPtr<IUnknown> object_;
};
