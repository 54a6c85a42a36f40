/*
 * Passes the calls of the image-filter interface to the shared plug-in file together with the
 * stored entry index; without a file they answer false or an empty text.
 */
#include "Addinyard/plugins/CFilterPluginItem.h"

namespace addinyard {

CFilterPluginItem::CFilterPluginItem(std::shared_ptr<CFilterPluginFile> file, std::size_t index)
    : file_(std::move(file)), index_(index) {}

bool CFilterPluginItem::show_About(HWND owner) {
    return file_ && file_->run_About(index_, owner);
}

bool CFilterPluginItem::apply_Filter(FilterImage* destination, FilterImage* source, HWND owner) {
    if (!file_ || !destination || !source) return false;
    return file_->run_Filter(index_, *destination, *source, owner);
}

// The pointer leads into the text cached in the file's PiPL entry, so it holds only while that
// file object lives.
const char16_t* CFilterPluginItem::get_Category() {
    return file_ ? file_->entry(index_).get_Category().c_str() : u"";
}

const char16_t* CFilterPluginItem::get_Name() {
    return file_ ? file_->entry(index_).get_Name().c_str() : u"";
}

}  // namespace addinyard
