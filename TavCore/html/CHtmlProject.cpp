#include "TavCore/html/CHtmlProject.h"

#include <algorithm>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IExportSelection.h"
#include "model/IPersonManager.h"
#include "platform/resources/resources.h"

RES_STRINGTABLE({4519, u"%s, geschrieben am %s"}, {4520, u"E-Mail"}, {4521, u"Kontakt"})

namespace core {

CHtmlProject::CHtmlProject() : options_(com::make_object<CHtmlOptions>(false)) {}

CHtmlProject::~CHtmlProject() = default;

CHtmlWriter& CHtmlProject::write_PageHeader(CHtmlWriter& writer) {
    return writer;
}

CHtmlWriter& CHtmlProject::write_PageFooter(CHtmlWriter& writer) {
    writer.Raw(u"\n<!-- footer -->\n").Raw(u"<hr/>");
    writer.FontSize(-3).Tag(u"i").Tag(u"em").Text(options_->get_Title()).End().Raw(u" ");
    const std::u16string time = CHtmlWriter::time_Text();
    writer.Text(format_String(4519, options_->get_Copyright().c_str(), time.c_str())).Raw(u" ");
    writer.Image(writer.RelativePath(get_LogoName()).c_str(), load_String(4096), false, false).Raw(u" ");
    writer.Link(load_String(4099), load_String(4096)).Text(load_String(4096)).End().Raw(u"<br/>");
    writer.Image(writer.RelativePath(get_MailIcon()).c_str(), load_String(4520), false, false).Raw(u" ");
    writer.Text(load_String(4521)).Raw(u": ");
    writer.MailLink(options_->get_Email().c_str()).Text(options_->get_Creator()).End();
    return writer.End().End();
}

std::u16string CHtmlProject::get_IconFile(IUnknown*) {
    return {};
}

void CHtmlProject::add_File(std::u16string_view name) {
    if (name.empty()) return;
    files_.emplace_back(name);
    fileSet_.emplace(name);
}

bool CHtmlProject::has_File(const std::u16string& name) const {
    return fileSet_.count(name) != 0;
}

CHtmlProject& CHtmlProject::finish_Files() {
    std::sort(files_.begin(), files_.end());
    files_.erase(std::unique(files_.begin(), files_.end()), files_.end());
    return *this;
}

void CHtmlProject::set_Persons(IPersonManager* persons) {
    selection_ = options_->export_Filter();
    persons_ = persons;
    if (selection_ && persons) selection_->put_PersonScope(persons);
    options_->set_ReportBook(persons, selection_.Get());
}

bool CHtmlProject::check_Person(CPerson* person) {
    return person && (!selection_ || selection_->is_Included(person->person_Face()) == S_OK);
}

bool CHtmlProject::check_Event(const char16_t* tag, CPerson* person) {
    return !selection_ || !person || selection_->is_EventIncluded(tag, person->person_Face()) == S_OK;
}

bool CHtmlProject::check_FamilyEvent(const char16_t* tag, IFamily* family) {
    return !selection_ || selection_->is_FamilyEventIncluded(tag, family) == S_OK;
}

bool CHtmlProject::is_Cancelled() const {
    return progress_ && CProgress(progress_).IsCanceled();
}

}  // namespace core
