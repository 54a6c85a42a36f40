#include "appcontext/CLanguageScope.h"

#include "appcontext/IAppContext.h"
#include "model/IBabel.h"
#include "model/ILanguageClient.h"

namespace {

void hand_Language(IUnknown* object, IBabel* language) {
    ComPtr<ILanguageClient> client;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&client))) && client)
        (void)client->set_Language(language);  // a client that refuses the language keeps the texts it has
}

}  // namespace

CLanguageScope::CLanguageScope(IAppContext* context, IUnknown* object) : object_(object) {
    // The language reference is the client's to keep; the scope lets go of it at once.
    ComPtr<IBabel> language;
    if (context) context->get_Babel(&language);
    hand_Language(object_.Get(), language.Get());
}

CLanguageScope::~CLanguageScope() {
    hand_Language(object_.Get(), nullptr);
}
