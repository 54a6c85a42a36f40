/*
 * Turns a list of file filters, or a static table wrapped as one, into the text a file dialog
 * takes. The result is a borrowed pointer into shared or per-thread storage, so callers neither
 * free it nor keep it for long.
 */
#include "TavCore/formats/FilterText.h"

#include <algorithm>
#include <string>

#include "Pixelon/filters/StaticFileFilters.h"
#include "TavCommon/settings/FilterString.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "general/IGeneral.h"
#include "platform/com/ComPtr.h"

const char16_t* make_FilterText(IFileFilters* filters, bool all) {
    thread_local std::u16string oversized;
    std::u16string text = common::build_FilterString(filters, all);
    IGeneral& general = linked::general();
    // An equal length is already too long because of the closing zero: an entry of 256 units holds
    // 255.
    if (text.size() >= static_cast<std::size_t>(general.get_TextSize())) {
        oversized = std::move(text);
        return oversized.c_str();
    }
    char16_t* entry = general.get_TextBuffer();
    std::copy(text.begin(), text.end(), entry);
    entry[text.size()] = 0;
    // The entry is committed after the text and its zero are complete.
    general.commit_Text();
    return entry;
}

const char16_t* get_StaticFilterString(const CFileFilter* table, bool all) {
    ComPtr<IFileFilters> filters;
    if (FAILED(CreateStaticFileFilters(&filters, table)) || !filters) return nullptr;
    // The temporary list may go on return, because the text has been copied out of it.
    return make_FilterText(filters.Get(), all);
}
