/*
 * Keeps a process-wide map from command id to image, filled one image or one toolbar at a time and
 * guarded by a mutex.
 */
#include "platform/ui/images/CommandImages.h"

#include "platform/ui/images/Toolbars.h"

namespace ui {

CommandImages& CommandImages::instance() {
    // Never destroyed: its bitmaps must not outlive the toolkit's shutdown at exit.
    static auto* images = new CommandImages;
    return *images;
}

void CommandImages::add(int command, const wxBitmapBundle& image) {
    if (!image.IsOk()) return;
    std::lock_guard lock(mutex_);
    images_[command] = image;
}

void CommandImages::add_Toolbar(HMODULE module, int toolbarId) {
    // Each add takes the lock itself; holding the non-recursive mutex across this loop would
    // deadlock.
    for (const auto& [command, image] : load_ToolbarImages(module, toolbarId))
        add(command, image);
}

wxBitmapBundle CommandImages::find(int command) const {
    std::lock_guard lock(mutex_);
    auto found = images_.find(command);
    return found == images_.end() ? wxBitmapBundle() : found->second;
}

}  // namespace ui
