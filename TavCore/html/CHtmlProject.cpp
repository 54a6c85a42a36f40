#include "TavCore/html/CHtmlProject.h"

#include <algorithm>

#include "TavCore/html/CHtmlWriter.h"

namespace core {

CHtmlWriter& CHtmlProject::write_PageHeader(CHtmlWriter& writer) {
    return writer;
}

CHtmlWriter& CHtmlProject::write_PageFooter(CHtmlWriter& writer) {
    writer.Raw(u"\n<!-- footer -->\n").Raw(u"<hr/>");
    return writer;
}

std::u16string CHtmlProject::get_IconFile(IUnknown*) {
    return {};
}

void CHtmlProject::set_Destination(std::u16string folder) {
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    destination_ = std::move(folder);
}

void CHtmlProject::add_File(std::u16string_view name) {
    if (!name.empty()) files_.emplace_back(name);
}

CHtmlProject& CHtmlProject::finish_Files() {
    std::sort(files_.begin(), files_.end());
    files_.erase(std::unique(files_.begin(), files_.end()), files_.end());
    return *this;
}

}  // namespace core
