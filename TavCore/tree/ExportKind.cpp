#include "TavCore/tree/ExportKind.h"

#include <array>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"

namespace core {

namespace {

// The names as one text of NUL-separated entries, ended by an empty one.
constexpr char16_t kExtensions[] = u"html\0htm\0chm\0rtf\0txt\0doc\0zip\0ged\0";
constexpr std::array kKinds = {ExportKind::html, ExportKind::html, ExportKind::htmlHelp, ExportKind::rtf,
                               ExportKind::text, ExportKind::text, ExportKind::zip,      ExportKind::gedcom};

}  // namespace

ExportKind export_Kind(const char16_t* path) {
    const int index = path ? general().find_Extension(path, kExtensions) : -1;
    return index >= 0 && size_t(index) < kKinds.size() ? kKinds[size_t(index)] : ExportKind::none;
}

}  // namespace core
