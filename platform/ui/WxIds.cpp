#include "platform/ui/WxIds.h"

#include <wx/defs.h>
#include <wx/windowid.h>

#include <mutex>
#include <unordered_map>

namespace ui {

namespace {

struct Reserved {
    std::mutex mutex;
    std::unordered_map<int, wxWindowIDRef> toWx;
    std::unordered_map<int, int> toControl;

    static Reserved& instance() {
        static Reserved reserved;
        return reserved;
    }
};

}  // namespace

int WxIds::to_Wx(int controlId) {
    if (controlId == kNoId || controlId == -1) return wxID_ANY;
    if (is_Kept(controlId)) return controlId;
    Reserved& reserved = Reserved::instance();
    std::lock_guard lock(reserved.mutex);
    if (auto found = reserved.toWx.find(controlId); found != reserved.toWx.end())
        return found->second.GetValue();
    // The table keeps a reference to the id: wx gives a reserved id back to its pool when the last window
    // with it goes, and the bijection must not change for the life of the process.
    const int wxId = wxIdManager::ReserveId(1);
    reserved.toWx.emplace(controlId, wxWindowIDRef(wxId));
    reserved.toControl.emplace(wxId, controlId);
    return wxId;
}

int WxIds::to_Control(int wxId) {
    if (wxId == wxID_ANY) return kNoId;
    if (is_Kept(wxId)) return wxId;
    Reserved& reserved = Reserved::instance();
    std::lock_guard lock(reserved.mutex);
    if (auto found = reserved.toControl.find(wxId); found != reserved.toControl.end()) return found->second;
    // An id wx made up for a window created without one.
    if (wxId >= wxID_AUTO_LOWEST && wxId <= wxID_AUTO_HIGHEST) return kNoId;
    return wxId;
}

}  // namespace ui
