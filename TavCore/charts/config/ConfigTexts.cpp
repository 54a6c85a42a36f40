/*
 * Finds display names by table id and index, loading a table's texts from the module's strings the
 * first time one of its names is asked for. After that the answers come from the cached copy.
 */
#include "TavCore/charts/config/ConfigTexts.h"

#include <map>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"

namespace TavGraph {

namespace {

// Both ends are included: 4490 to 4495 gives six numbers.
std::vector<unsigned> text_Range(unsigned first, unsigned last) {
    std::vector<unsigned> ids;
    for (unsigned id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// The text numbers of every name table by text id.
const std::map<int, std::vector<unsigned>>& name_Ids() {
    // The order within a row is the index callers use, so id 4 with index 1 means text 4170.
    static const std::map<int, std::vector<unsigned>> ids = {
        {2, text_Range(4482, 4488)},
        {3, text_Range(4490, 4495)},
        {4, {4172, 4170, 4171}},
        {5, text_Range(4257, 4290)},
        {6, {4530, 4531}},
        {7, {4472, 4471, 4473, 4474, 4475}},
        {8, {4194, 4140, 4123, 4124, 4125, 4128, 4165, 4228, 4229, 4230, 4158, 4154,
             4167, 4253, 4231, 4232, 4233, 4234, 4235, 4246, 4149, 4236, 4237, 4238,
             4239, 4240, 4241, 4242, 4121, 4120, 4122, 4244, 4243, 4245}},
        {9, text_Range(4457, 4464)},
        {10, {4465, 4466}},
    };
    return ids;
}

}  // namespace

const char16_t* name_Text(int id, int index) {
    // A table is filled completely before a pointer into it is handed out and is not changed
    // afterwards, so returned names stay valid.
    static std::map<int, std::vector<std::u16string>> names;
    auto ids = name_Ids().find(id);
    if (ids == name_Ids().end()) return nullptr;
    auto& table = names[id];
    if (table.empty())
        for (unsigned text : ids->second) {
            const char16_t* loaded = core::load_String(text);
            // A text that fails to load still takes its place, or the names after it would move
            // down by one.
            table.emplace_back(loaded ? loaded : u"");
        }
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(index)].c_str();
}

}  // namespace TavGraph
