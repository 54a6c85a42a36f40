// The HTML Help project of an export: the contents tree filled while pages and indices are written, the
// keyword index collected from every written index, and the ".hhp", ".hhc" and ".hhk" files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavCore/html/CIndexSpill.h"
#include "TavCore/search/index/CIndex.h"

namespace core {

struct HelpItem {
    std::u16string name;
    std::u16string location;
    std::vector<std::unique_ptr<HelpItem>> children;
    // An index's entries below the item, after the children, each with its persons' pages: kept in the
    // help's temporary file until the files are written, as an index lists each person under many entries.
    std::optional<CIndexSpill::Run> entries;
    // The index kind whose letter pages the entries link to, for entries that list only some of their
    // persons (the rest are on the page); none: the entries have no page.
    std::optional<LONG> entryPages;
};

class CHtmlHelp {
public:
    // Appended to the parent's children (the root's without one).
    HelpItem* add_ContentsItem(HelpItem* parent, const char16_t* name, const std::u16string& location);
    // The index with its entries and their persons' pages; with linkEntries each entry links to the index
    // page that lists it whole.
    void add_IndexContents(const CIndex& index, HelpItem* parent = nullptr, bool linkEntries = false);
    // Moves the written index's entries into the keywords, where entries of equal keys become one with the
    // persons of both by number; the index is left without entries. False, with nothing taken, when the index
    // does not own its entries or they cannot be kept.
    bool add_Index(CIndex& index);

    // Each file written below the folder (ending with a separator); false when one could not be written.
    bool write_ContentsFile(const std::u16string& folder, const std::u16string& name) const;
    bool write_IndexFile(const std::u16string& folder, const std::u16string& name) const;
    // "<name>.hhp" with its options and the files, then "<name>.hhk" and "<name>.hhc".
    bool write_HelpProject(const std::u16string& folder, const std::u16string& name,
                           const std::u16string& title, const std::vector<std::u16string>& files) const;

    const HelpItem& root() const { return root_; }

private:
    // The index's entries in the temporary file; those of the index the contents just took are reused.
    std::optional<CIndexSpill::Run> spill(const CIndex& index);

    HelpItem root_;
    CIndexSpill spill_;
    // The keyword index: the runs of the indices moved in, merged by key when the index file is written.
    std::vector<CIndexSpill::Run> keywords_;
    // The index whose entries were put into the file last, to know it again.
    struct Spilled {
        const CIndex* index = nullptr;
        int count = 0;
        const CIndexEntry* first = nullptr;
        CIndexSpill::Run run;
        bool same(const CIndex& other) const;
    } last_;
};

// Writes the text in Windows-1252 with CR LF line ends (characters the code page lacks as references).
bool write_AnsiFile(const std::u16string& path, std::u16string_view text);

}  // namespace core
