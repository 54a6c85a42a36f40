// The viewer's one top-level window: menu bar, tool bar and status bar around the view, the messages with
// which the viewer object drives it (1025 end, 1026 to the front, 1027 commands), Exit with its save
// question, About, and the two menus of filter plug-ins that the filter host fills on first use.
#pragma once

#include <functional>
#include <memory>

#include "appcontext/CFunctionLoader.h"
#include "model/IImageFilterHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"
#include "viewers/document/CLumiskDoc.h"

class wxFrame;
class wxMenuEvent;

namespace viewers {

class CLumiskView;

class CImgMainFrame : public ui::Window {
public:
    CImgMainFrame();
    ~CImgMainFrame() override;

    // Creates and shows the window with its bars, menu, view and a new document.
    bool create();
    // Called once when the window has ended (Exit, message 1025, the window destroyed).
    void on_Ended(std::function<void()> ended) { ended_ = std::move(ended); }
    bool is_Running() const { return running_; }

    CLumiskView* view() const { return view_.get(); }
    CLumiskDoc& document() { return document_; }
    wxFrame* frame() const;

    // The filter host with one reference for the caller, or null; with a menu, a fresh host fills its
    // plug-in menu from the first command into the menu's second place.
    IImageFilterHost* get_Host(HMENU menu, UINT firstCommand);
    // The plug-in menus, as opening the plug-ins popup makes them.
    void fill_PluginMenus();
    HMENU menu() const { return menu_; }
    void prepare_Menu(HMENU menu);

    void enable_Window(bool enable);
    // Ends the viewer: the window goes and the ended call runs.
    void quit();
    // The Exit command: the save question on a changed picture, then the end.
    void exit();

    std::vector<ICommandRoute*> command_Route() override;

protected:
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    void OnDestroy() override;

private:
    void create_Bars();
    void on_MenuOpen(wxMenuEvent& event);
    void on_MenuHighlight(wxMenuEvent& event);
    void update_Title(const std::u16string& path);

    CLumiskDoc document_;
    std::unique_ptr<CLumiskView> view_;
    struct DocumentCommands : ui::CommandTarget {};
    DocumentCommands documentCommands_;
    HMENU menu_ = nullptr;
    std::unique_ptr<core::CFunctionLoader> hostLibrary_;
    bool hostFailed_ = false;
    ComPtr<IImageFilterHost> host_;
    bool pluginMenus_ = false;
    bool running_ = false;
    std::function<void()> ended_;
};

}  // namespace viewers
