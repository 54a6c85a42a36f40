/*
 * Collects a family tree's title and counts and formats them as key=value lines. get_FileStats
 * asks the tree for each value through a separate interface, so one that fails leaves its default
 * and does not stop the others. Persons and roots come from different person lists but share
 * count_Of.
 */
#include "Sippin/FileStats.h"

#include "model/IFamilyManager.h"
#include "model/IFamilyTree.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace sippin {

using com::ComPtr;

namespace {

// The person list of the roots.
constexpr LONG kRootList = 1;

// Returns 0 for a null list and for a failure at any step, so callers need no check of their own.
LONG count_Of(IPersonManager* persons) {
    ComPtr<IObjectCollection> members;
    LONG count = 0;
    if (persons && SUCCEEDED(persons->get_Persons(&members)) && members &&
        SUCCEEDED(members->get_Count(&count)))
        return count;
    return 0;
}

}  // namespace

FileStats get_FileStats(IFamilyTree* tree) {
    FileStats stats;
    if (!tree) return stats;
    ComPtr<IFamilyTree> held(tree);
    ComPtr<IStringable> title;
    const char16_t* text = nullptr;
    if (SUCCEEDED(held.As(&title)) && SUCCEEDED(title->get_String(&text)) && text) stats.title = text;
    ComPtr<IPersonManager> persons;
    if (SUCCEEDED(held.As(&persons))) stats.persons = count_Of(persons.Get());
    ComPtr<IFamilyManager> families;
    ComPtr<IItemCollection> items;
    if (SUCCEEDED(held.As(&families)) && SUCCEEDED(families->get_Families(&items)) && items) {
        LONG count = 0;
        if (SUCCEEDED(items->get_Count(&count))) stats.families = count;
    }
    ComPtr<IPersonManager> roots;
    if (SUCCEEDED(tree->new_PersonList(kRootList, nullptr, 0, &roots))) stats.roots = count_Of(roots.Get());
    return stats;
}

std::string format_Info(const FileStats& stats) {
    std::string title = text::to_Utf8(stats.title);
    // A line end in the title would start a false key line. Each character is replaced singly, so
    // "\r\n" becomes two blanks.
    for (char& c : title)
        if (c == '\n' || c == '\r') c = ' ';
    return "title=" + title + "\npersons=" + std::to_string(stats.persons) +
           "\nfamilies=" + std::to_string(stats.families) + "\nroots=" + std::to_string(stats.roots) + "\n";
}

}  // namespace sippin
