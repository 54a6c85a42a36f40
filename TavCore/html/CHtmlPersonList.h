// A list of persons of the HTML export: every person page of a pass, or persons written inline on a page
// (children of a family, persons of an index entry).
#pragma once

#include <string>
#include <vector>

namespace core {

class CHtmlProject;
class CHtmlWriter;
class CPerson;

class CHtmlPersonList {
public:
    CHtmlPersonList(std::vector<CPerson*> persons, bool shortForm, bool tableForm,
                    const char16_t* linkTarget = nullptr)
        : persons_(std::move(persons)),
          shortForm_(shortForm),
          tableForm_(tableForm),
          linkTarget_(linkTarget ? linkTarget : u"") {}

    // One page per person; stops when the progress is cancelled.
    CHtmlProject& Write(CHtmlProject& project);
    CHtmlWriter& WriteInline(CHtmlWriter& writer, CHtmlProject& project);

private:
    std::vector<CPerson*> persons_;
    bool shortForm_;
    bool tableForm_;
    std::u16string linkTarget_;
};

}  // namespace core
