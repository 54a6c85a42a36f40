/*
 * Connects menu commands to the application's state, its stored settings and the about dialog. For
 * the looks and switches the map gets pairs of handlers, one that acts and one that sets the
 * item's check mark and enabled state. The about command hands over a shared help target, which
 * creates a real help object only when it is called.
 */
#include "Quivet/app/AppCommands.h"

#include "Quivet/app/QuivetModule.h"
#include "Quivet/app/StartupSettings.h"
#include "Quivet/services/CServiceObject.h"
#include "appcontext/CAppContext.h"
#include "model/IFamilyTree.h"
#include "model/IHelpTarget.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/StaticObject.h"
#include "platform/ui/StandardCommands.h"

namespace quivet {

namespace {

constexpr UINT kFirstLook = 16774;
constexpr UINT kLastLook = 16781;
constexpr UINT kAutoUpdate = 8227;
constexpr UINT kTestUpdates = 8228;
constexpr UINT kAbout = ui::commands::kAppAbout;
constexpr IID kAboutInfo = com::make_guid("A8260841-8003-4939-8C48-B3844DCE771E");

// Not counted; answers IUnknown and IHelpTarget only.
class CAppHelpTarget final : public com::UncountedFace<IHelpTarget> {
public:
    HRESULT set_HelpFile(const char16_t* name) override {
        return forward([&](IHelpTarget& help) { return help.set_HelpFile(name); });
    }
    HRESULT search_Keyword(const char16_t* text, HWND window) override {
        return forward([&](IHelpTarget& help) { return help.search_Keyword(text, window); });
    }
    HRESULT show_Help(LONG helpId, HWND window) override {
        return forward([&](IHelpTarget& help) { return help.show_Help(helpId, window); });
    }
    HRESULT show_Topic(const char16_t* topic, HWND window) override {
        return forward([&](IHelpTarget& help) { return help.show_Topic(topic, window); });
    }

private:
    // The help object lives only for this call, as the local pointer releases it on return. A
    // failure to create it becomes the answer of the help call itself.
    template <class Call>
    HRESULT forward(Call call) {
        ComPtr<IHelpTarget> help;
        HRESULT hr = new_HelpTarget(&help);
        return FAILED(hr) ? hr : call(*help.Get());
    }
};

void add_Switch(ui::CommandMap& map, AppCommandState& state, UINT id, const char16_t* setting) {
    // The handlers keep the bare setting pointer and a reference to the state, so both must
    // outlive the map; the callers here pass string literals.
    map.on(id, [setting] { toggle_ProductSetting(setting); });
    map.on_update(id, [&state, setting](ui::CmdUI& item) {
        bool on = false;
        item.SetCheck(read_ProductSetting(setting, &on) && on ? 1 : 0);
        item.Enable(state.transfers);
    });
}

}  // namespace

// Each step runs only if those before it succeeded, and the first error is returned; without an
// application context that is E_FAIL.
HRESULT new_HelpTarget(IHelpTarget** out) {
    *out = nullptr;
    CAppContext* context = get_AppContext();
    ComPtr<IFamilyTree> tree;
    HRESULT hr = context ? context->create_FamilyTree(&tree) : E_FAIL;
    ComPtr<IObjectFactory> factory;
    if (SUCCEEDED(hr)) hr = tree.As(&factory);
    ComPtr<IUnknown> made;
    if (SUCCEEDED(hr)) hr = factory->create_Object(IID_IHelpTarget, &made);
    if (SUCCEEDED(hr)) hr = made->QueryInterface(IID_PPV_ARGS(out));
    return hr;
}

IHelpTarget* get_AppHelpTarget() {
    static CAppHelpTarget target;
    return &target;
}

void add_AppCommands(ui::CommandMap& map, AppCommandState& state, std::function<HWND()> owner) {
    // The command id itself is stored as the look: choosing 16776 sets skin to 16776, and then
    // only that item is checked.
    map.on_range(kFirstLook, kLastLook, [&state](UINT id) { state.skin = static_cast<int>(id); });
    map.on_update(kFirstLook, kLastLook, [&state](ui::CmdUI& item) {
        item.Enable(true);
        item.SetCheck(static_cast<int>(item.id) == state.skin ? 1 : 0);
    });
    add_Switch(map, state, kAutoUpdate, u"EnableAutoUpdate");
    add_Switch(map, state, kTestUpdates, u"CheckForTestUpdates");
    // The owner is asked when the command runs, not when it is added, so the dialog gets the main
    // window of that moment.
    map.on(kAbout, [owner] {
        if (CAppContext* context = get_AppContext())
            context->configure_Object(
                kAboutInfo, nullptr, get_AppHelpTarget(),
                reinterpret_cast<LONG_PTR>(static_cast<IHostServices*>(&get_Services())),
                owner ? owner() : nullptr);
    });
}

}  // namespace quivet
