#include "TavCommon/pictures/CSharedIcons.h"

#include "TavCommon/CommonModule.h"
#include "platform/gdi/metrics.h"

namespace {

struct IconSizes {
    SIZE small{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
    SIZE large{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    SIZE medium = common::get_MediumIconSize(large, small);
};

// Read once; a function-local object so that other modules' start-up code may already ask.
const IconSizes& sizes() {
    static const IconSizes fixed;
    return fixed;
}
[[maybe_unused]] const IconSizes& loadedSizes = sizes();

// The message module, asked once; null when the lookup failed. The first calls come from the UI thread.
HMODULE icon_Module() {
    static HMODULE module = nullptr;
    static bool asked = false;
    if (!asked) {
        asked = true;
        if (FAILED(common::get_MessageModule(&module))) module = nullptr;
    }
    return module;
}

}  // namespace

const SIZE& CSharedIcons::GetIconSize(TYPES type) {
    switch (type) {
        case SMALL_ICON:
            return sizes().small;
        case MEDIUM_ICON:
            return sizes().medium;
        default:
            return sizes().large;
    }
}

HICON CSharedIcons::LoadIconW(ULONG id, TYPES type) {
    const SIZE& size = GetIconSize(type);
    return static_cast<HICON>(
        LoadImageW(icon_Module(), MAKEINTRESOURCEW(id), IMAGE_ICON, size.cx, size.cy, LR_DEFAULTCOLOR));
}
