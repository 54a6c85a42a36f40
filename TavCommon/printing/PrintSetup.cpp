#include "TavCommon/printing/PrintSetup.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/printers.h"
#include "platform/ui/services.h"
#include "platform/win/module.h"

namespace {

// The GUI layer, loaded by name (this library does not link the toolkit); null without a display.
ui::IGuiServices* get_Gui() {
    static ui::IGuiServices* const services = [] {
        HMODULE module = LoadLibraryW(u"libtavplatform_ui.so");
        auto entry =
            module ? reinterpret_cast<ui::IGuiServices* (*)()>(GetProcAddress(module, TAV_GUI_SERVICES_ENTRY))
                   : nullptr;
        return entry ? entry() : nullptr;
    }();
    return services && services->start() ? services : nullptr;
}

std::u16string display_Name(const DeviceNames& names) {
    return names.device + u" on " + names.port;
}

}  // namespace

bool ask_PrintSetup(HWND owner, const DeviceNames& names, const DeviceMode& mode, DeviceNames& chosenNames,
                    DeviceMode& chosenMode) {
    ui::IGuiServices* gui = get_Gui();
    if (!gui) return false;

    // The queues, then the file device.
    std::vector<DeviceNames> devices;
    for (const auto& queue : gdi::enum_Printers())
        devices.push_back(DeviceNames{PRINT_DRIVER_QUEUE, queue, PRINT_PORT_QUEUE});
    DeviceNames fileDevice;
    DeviceMode fileMode;
    gdi::get_FileDeviceSettings(fileDevice, fileMode);
    devices.push_back(fileDevice);

    // The current printer is offered first when the system does not list it (any more).
    auto is_Current = [&](const DeviceNames& device) {
        return device.driver == names.driver && device.device == names.device;
    };
    const auto current = std::find_if(devices.begin(), devices.end(), is_Current);
    if (current == devices.end()) devices.insert(devices.begin(), names);

    ui::PrintSetupRequest request;
    request.owner = owner;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        request.printers.push_back(display_Name(devices[i]));
        if (is_Current(devices[i])) request.printer = static_cast<int>(i);
    }
    // The papers offered, after the current one when it is none of them.
    const auto papers = gdi::get_PaperSizes();
    const auto currentPaper = std::find_if(papers.begin(), papers.end(), [&](const gdi::PaperSize& paper) {
        return std::strncmp(paper.media, mode.dmMedia, sizeof mode.dmMedia) == 0;
    });
    const bool customPaper = currentPaper == papers.end();
    if (customPaper)
        request.papers.emplace_back(mode.dmFormName,
                                    std::find(std::begin(mode.dmFormName), std::end(mode.dmFormName), u'\0'));
    for (const auto& paper : papers)
        request.papers.push_back(paper.name);
    request.paper = customPaper ? 0 : static_cast<int>(currentPaper - papers.begin());
    request.landscape = mode.dmOrientation == DMORIENT_LANDSCAPE;
    request.copies = mode.dmCopies;

    if (!gui->ask_PrintSetup(request)) return false;
    if (request.printer < 0 || request.printer >= static_cast<int>(devices.size())) return false;

    // The same printer keeps its other settings; another one starts from its own.
    const DeviceNames& device = devices[request.printer];
    const bool samePrinter = is_Current(device);
    if (samePrinter) {
        chosenNames = names;
        chosenMode = mode;
    } else if (device.driver == PRINT_DRIVER_FILE) {
        chosenNames = fileDevice;
        chosenMode = fileMode;
    } else if (!gdi::get_PrinterSettings(device.device, chosenNames, chosenMode)) {
        return false;
    }
    // A paper of the list (not the current one kept as it was) goes to the printer with its margins.
    const int paper = request.paper - (customPaper ? 1 : 0);
    const bool paperChanged = customPaper || paper != currentPaper - papers.begin();
    if (paper >= 0 && paper < static_cast<int>(papers.size()) && (paperChanged || !samePrinter))
        gdi::set_Paper(chosenNames, chosenMode, papers[paper]);
    chosenMode.dmOrientation = request.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    chosenMode.dmCopies = static_cast<SHORT>(std::clamp(request.copies, 1, 999));
    return true;
}
