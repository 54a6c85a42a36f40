// The program's application object: start-up in a fixed order (logging, application context, profile
// root, document template, frame, shell registration, command line, window state, look, running mark),
// the shutdown in reverse, and the application-wide settings it keeps between the two.
#pragma once

#include <memory>
#include <optional>

#include "Quivet/app/AppCommands.h"
#include "Quivet/app/CUpdateWatch.h"
#include "Quivet/app/ShellPrint.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "platform/ui/App.h"
#include "platform/win/types.h"

class CAppContext;
class wxDocManager;
class wxIdleEvent;

namespace quivet {

class CQuivetApp : public ui::App {
public:
    CQuivetApp();
    ~CQuivetApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The look in use: a command id of 16775-16780, or the stored value when it is none of them.
    void set_Skin(int id) { state_.skin = id; }
    int get_Skin() const { return state_.skin; }
    // Whether background transfers were found at start-up (the update switches need them).
    bool has_Transfers() const { return state_.transfers; }
    // The application's commands, for the main frame's routing.
    const ui::CommandMap& commands() const { return commands_; }
    wxDocManager* documents() const { return documents_.get(); }
    // Started as a component server, which this program is not: it ends at once.
    bool is_Embedded() const { return embedded_; }
    // The exit status of a start that ended before the message loop: 0 for a component-server start and
    // for a print job of the command line that printed.
    int early_Status() const { return embedded_ ? 0 : earlyStatus_; }
    // The background update check the frame's update notice and commands use.
    CUpdateWatch& updates() { return updates_; }

private:
    // The argument that asks for a component server (/Embedding, /Automation); empty when there is none.
    wxString server_Switch() const;
    // The absolute path of the file the command line names; empty for none, and when the program is
    // started as a component server.
    wxString command_LineFile() const;
    // The print verb of the command line ("/p", "/pt"), when it has one.
    std::optional<ShellPrint> print_Request() const;
    // Steps of the start-up that can end it: false ends the program.
    bool open_CommandLine();
    // Prints the opened document as the command line asked; false, with a message, when nothing printed.
    bool print_Document(wxDocument& document, const ShellPrint& request);
    // True until the first start has ended (the profile's start-up flag).
    bool is_FirstStart() const;
    // Maximised at the first start, else as the user left it.
    void place_Frame(bool firstStart);
    // The window shows while the file of the command line is read; false when the user closed it meanwhile.
    bool show_WhileReading();
    void show_Frame(bool firstStart);
    void register_FileTypes();
    // After the frame's own idle work: the update check.
    void on_Idle(wxIdleEvent& event);

    std::unique_ptr<CAppContext> context_;
    std::unique_ptr<CQuivetDocManager> documents_;
    HANDLE running_ = nullptr;
    AppCommandState state_;
    ui::CommandMap commands_;
    CUpdateWatch updates_{state_};
    bool embedded_ = false;
    int earlyStatus_ = 1;
};

// The running application object; null outside the program.
CQuivetApp* the_App();

}  // namespace quivet
