// The HTML Help project of an export: the contents tree filled while pages and indices are written, the
// keyword index collected from every written index, and the ".hhp", ".hhc" and ".hhk" files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavCore/search/index/CIndex.h"

namespace core {

struct HelpItem {
    std::u16string name;
    std::u16string location;
    std::vector<std::unique_ptr<HelpItem>> children;
    // Person pages below the item, after the children: named and placed only when the files are written,
    // as an index lists each person under many entries.
    std::vector<CPerson*> persons;
};

class CHtmlHelp {
public:
    // Appended to the parent's children (the root's without one).
    HelpItem* add_ContentsItem(HelpItem* parent, const char16_t* name, const std::u16string& location);
    // The index with its entries and their persons' pages.
    void add_IndexContents(const CIndex& index, HelpItem* parent = nullptr);
    // Moves the written index's entries into the keywords.
    bool add_Index(CIndex& index) { return keywords_.add_Index(index); }

    // Each file written below the folder (ending with a separator); false when one could not be written.
    bool write_ContentsFile(const std::u16string& folder, const std::u16string& name) const;
    bool write_IndexFile(const std::u16string& folder, const std::u16string& name) const;
    // "<name>.hhp" with its options and the files, then "<name>.hhk" and "<name>.hhc".
    bool write_HelpProject(const std::u16string& folder, const std::u16string& name,
                           const std::u16string& title, const std::vector<std::u16string>& files) const;

    const HelpItem& root() const { return root_; }
    const CIndex& keywords() const { return keywords_; }

private:
    HelpItem root_;
    CIndex keywords_{kIndexKinds - 1};
};

// Writes the text in Windows-1252 with CR LF line ends (characters the code page lacks as references).
bool write_AnsiFile(const std::u16string& path, std::u16string_view text);

}  // namespace core
