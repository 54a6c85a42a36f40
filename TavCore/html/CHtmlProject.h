// The state of one HTML export that every page writer asks: the destination folder, the files written, the
// background image and the page footer.
#pragma once

#include <string>
#include <vector>

#include "platform/com/unknown.h"

namespace core {

class CHtmlWriter;

class CHtmlProject {
public:
    CHtmlProject() = default;
    CHtmlProject(const CHtmlProject&) = delete;
    CHtmlProject& operator=(const CHtmlProject&) = delete;
    virtual ~CHtmlProject() = default;

    virtual CHtmlWriter& write_PageHeader(CHtmlWriter& writer);
    virtual CHtmlWriter& write_PageFooter(CHtmlWriter& writer);
    // The icon picture of an object below the destination folder; empty when it has none.
    virtual std::u16string get_IconFile(IUnknown* object);

    // The destination folder, always ending with a separator.
    const std::u16string& destination() const { return destination_; }
    void set_Destination(std::u16string folder);
    bool use_Background() const { return useBackground_; }
    void set_UseBackground(bool on) { useBackground_ = on; }
    const std::u16string& background_Image() const { return backgroundImage_; }
    void set_BackgroundImage(std::u16string path) { backgroundImage_ = std::move(path); }

    static const char16_t* get_StyleSheetName() { return u"ostrelle.css"; }

    // Registers a file of the export (empty names are not).
    void add_File(std::u16string_view name);
    const std::vector<std::u16string>& files() const { return files_; }
    // Sorts the files and removes doubles.
    CHtmlProject& finish_Files();

private:
    std::u16string destination_;
    bool useBackground_ = false;
    std::u16string backgroundImage_;
    std::vector<std::u16string> files_;
};

}  // namespace core
