#include "TavCore/reports/PersonLines.h"

#include <algorithm>

#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/text.h"

namespace core {

void CPersonLines::add(std::vector<CPerson*> persons) {
    std::erase(persons, nullptr);
    std::sort(persons.begin(), persons.end(),
              [](const CPerson* a, const CPerson* b) { return a->id() < b->id(); });
    cache_.reserve(persons.size());
    for (CPerson* person : persons)
        line(person);
}

std::string_view CPersonLines::line(CPerson* person) {
    return cache_.line(person, [&](std::string& out) {
        // The text up to its first null, as the person's text interface hands it out.
        sink_.encode_Line(out, prefix_, text::view(person->display_Text().c_str()));
    });
}

}  // namespace core
