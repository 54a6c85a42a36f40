// A dialog for one test scope: answers every configure request of the core in place of the dialog library
// (S_OK confirms, a failure cancels) and records what each request was for; removed when the scope ends.
#pragma once

#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "model/IPersonCreator.h"
#include "platform/com/ComPtr.h"

namespace coretest {

class ScriptedDialog {
public:
    explicit ScriptedDialog(HRESULT answer) {
        core::CCoreModule::get().set_ConfigureHook([this, answer](REFIID kind, IUnknown* object) {
            kinds.push_back(kind);
            ComPtr<IPersonCreator> creator;
            const char16_t* role = nullptr;
            if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&creator))) && creator)
                creator->get_Role(&role);
            roles.push_back(role ? role : u"");
            return answer;
        });
    }
    ~ScriptedDialog() { core::CCoreModule::get().set_ConfigureHook({}); }
    ScriptedDialog(const ScriptedDialog&) = delete;
    ScriptedDialog& operator=(const ScriptedDialog&) = delete;

    // The kind of each request, and the role text of each person creator shown (empty for other objects).
    std::vector<IID> kinds;
    std::vector<std::u16string> roles;
};

}  // namespace coretest
