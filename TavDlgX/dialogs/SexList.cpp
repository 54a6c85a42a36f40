/*
 * Fills an image combo box with the sex choices and hands out their texts, both from one table of
 * text, image and sex. fill_SexList fetches each text by the entry's position, so the table's
 * order is at once the order in the list and the index for sex_EntryText.
 */
#include "TavDlgX/dialogs/SexList.h"

#include <array>

#include <wx/bmpcbox.h>

#include "TavDlgX/app/DlgXModule.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/win/module.h"

namespace {

constexpr int kSexImages = 8217, kSexImageWidth = 16;
// The strip's background, as the person tree reads it.
constexpr COLORREF kSexImagesMask = RGB(255, 0, 255);

// The list's entries: text, image in the strip (the selected one; a combo box shows one) and the sex.
struct SexEntry {
    UINT text;
    unsigned image;
    LONG sex;
};
constexpr std::array<SexEntry, 3> kSexEntries = {{{4172, 13, 0}, {4170, 2, 1}, {4171, 0, 2}}};

}  // namespace

const std::u16string& sex_EntryText(std::size_t entry) {
    // The first call loads the texts; references into this array stay valid afterwards but do not
    // follow a later change in what load_String returns.
    static const std::array<std::u16string, kSexEntries.size()> texts = [] {
        std::array<std::u16string, kSexEntries.size()> loaded;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const char16_t* text = load_String(kSexEntries[i].text);
            loaded[i] = text ? text : u"";
        }
        return loaded;
    }();
    static const std::u16string none;
    return entry < texts.size() ? texts[entry] : none;
}

void fill_SexList(wxBitmapComboBox* list) {
    if (!list) return;
    const std::vector<wxBitmap> images =
        ui::load_ImageStrip(win::this_Module(), kSexImages, kSexImageWidth, kSexImagesMask);
    list->Clear();
    for (std::size_t i = 0; i < kSexEntries.size(); ++i) {
        const SexEntry& entry = kSexEntries[i];
        // The sex travels by value in the pointer-sized item data, so nothing has to be freed. If
        // the strip yields only 10 images, the entry with image 13 is still added, without a
        // picture.
        list->Append(ui::to_Wx(sex_EntryText(i)),
                     entry.image < images.size() ? images[entry.image] : wxNullBitmap,
                     reinterpret_cast<void*>(static_cast<intptr_t>(entry.sex)));
    }
}
