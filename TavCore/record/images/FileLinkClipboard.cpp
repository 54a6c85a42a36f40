// The clipboard and drop operations of a file link. The clipboard belongs to the GUI layer, which the core
// reaches by name: headless, every clipboard operation fails cleanly.
#include <memory>
#include <optional>
#include <vector>

#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CFileLink.h"
#include "general/GuiBridge.h"
#include "platform/win/dropfiles.h"

namespace {

struct DropFinish {
    void operator()(void* drop) const { DragFinish(drop); }
};
using DropHandle = std::unique_ptr<void, DropFinish>;

// Runs the text form of an operation with the base folder that the source gives; false when it gives none.
template <typename Operation>
bool with_Base(IUnknown* source, Operation operation) {
    const char16_t* base = nullptr;
    return SUCCEEDED(images::get_BaseFolder(source, &base)) && operation(base);
}

}  // namespace

bool CFileLink::copy_AndReleaseBy(IUnknown* source) {
    return with_Base(source, [this](const char16_t* base) { return copy_AndRelease(base); });
}

bool CFileLink::copy_AndRelease(const char16_t* base) {
    return copy_ToClipboard(base);
}

bool CFileLink::copy_ToClipboardBy(IUnknown* source) {
    return with_Base(source, [this](const char16_t* base) { return copy_ToClipboard(base); });
}

bool CFileLink::copy_ToClipboard(const char16_t* base) {
    const char16_t* full = get_FullPath(base);
    if (!full) return false;
    std::vector<std::u16string> files{full};
    ui::IGuiServices* gui = general::get_Gui();
    return gui && gui->copy_Files(files);
}

bool CFileLink::paste_FromClipboardBy(IUnknown* source) {
    return with_Base(source, [this](const char16_t* base) { return paste_FromClipboard(base); });
}

bool CFileLink::paste_FromClipboard(const char16_t* base) {
    ui::IGuiServices* gui = general::get_Gui();
    std::optional<std::vector<std::u16string>> files = gui ? gui->paste_Files() : std::nullopt;
    if (!files) return false;
    DropHandle drop(new_DropFiles(std::move(*files)));
    return drop_Files(drop.get(), base);
}

bool CFileLink::drop_FilesBy(HGLOBAL drop, IUnknown* source) {
    return with_Base(source, [this, drop](const char16_t* base) { return drop_Files(drop, base); });
}

bool CFileLink::drop_Files(HGLOBAL drop, const char16_t* base) {
    if (!drop || !base) return false;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    // Each file replaces the one before: the link keeps the last.
    for (UINT i = 0; i < count; ++i) {
        std::u16string name = win::drop_FileName(drop, i);
        path_ = images::stored_Form(name.c_str(), base);
    }
    if (count > 0) path_Changed();
    return count > 0;
}
