// The picture table report: the pictures of the selected persons by category (the persons' own pictures
// first, then one category an event type), four to a row, scaled to the window by a script in the page.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TavCore/reports/html/CHtmlReport.h"
#include "platform/gdi/IDisplayImage.h"

namespace core {

class CPictureTable : public CHtmlReport {
public:
    CPictureTable() : CHtmlReport(4) {}

    bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) override;
    bool write_Page(CHtmlReportPage* page, IProgressSrc* progress) override;
    void write_Head(CHtmlWriter& writer) override;

    static constexpr int kColumns = 4;

    struct Category {
        std::u16string key;
        std::vector<std::pair<ComPtr<IDisplayImage>, CPerson*>> pictures;
    };
    const std::vector<Category>& categories() const { return categories_; }

private:
    void add_Pictures(const std::u16string& key, IUnknown* owner, CPerson* person);

    std::vector<Category> categories_;
    int pictureCount_ = 0;
};

}  // namespace core
