// One filter of a plug-in file: the file and the index of the filter's PiPL entry in it.
#pragma once

#include <memory>

#include "Addinyard/plugins/CFilterPluginFile.h"
#include "model/IImageFilterHost.h"
#include "platform/com/ComObject.h"

namespace addinyard {

class CFilterPluginItem : public com::ComObject<IImageFilterPlugin> {
public:
    CFilterPluginItem(std::shared_ptr<CFilterPluginFile> file, std::size_t index);

    bool show_About(HWND owner) override;
    bool apply_Filter(FilterImage* destination, FilterImage* source, HWND owner) override;
    const char16_t* get_Category() override;
    const char16_t* get_Name() override;

private:
    std::shared_ptr<CFilterPluginFile> file_;
    std::size_t index_;
};

}  // namespace addinyard
