#include "TavCore/html/CHtmlProject.h"

#include <algorithm>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/html/CHtmlImageSet.h"
#include "TavCore/html/CHtmlSources.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlIcons.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IExportSelection.h"
#include "model/IIconSource.h"
#include "model/IPersonManager.h"
#include "platform/resources/resources.h"

namespace core {

// The options load the user's stored export settings, as made on their own.
CHtmlProject::CHtmlProject() : options_(com::make_object<CHtmlOptions>()) {}

CHtmlProject::CHtmlProject(CHtmlOptions* options) : options_(options) {}

CHtmlProject::~CHtmlProject() {
    sources_.reset();
}

CHtmlWriter& CHtmlProject::write_PageHeader(CHtmlWriter& writer) {
    return writer;
}

CHtmlWriter& CHtmlProject::write_PageFooter(CHtmlWriter& writer) {
    // The same on every page as deep as this one (the way up to the images differs): made once, copied.
    std::string& footer = footers_[writer.RelativePath(get_LogoName())];
    if (!footer.empty() || !writer.is_Good()) return writer.Encoded(footer);
    const std::size_t start = writer.begin_Capture();
    write_Footer(writer);
    writer.end_Capture(start, footer);
    return writer;
}

void CHtmlProject::write_Footer(CHtmlWriter& writer) {
    writer.Raw(u"\n<!-- footer -->\n").Raw(u"<hr/>");
    writer.FontSize(-3).Tag(u"i").Tag(u"em").Text(options_->get_Title()).End().Raw(u" ");
    // One time for the whole export: every page was written by the same run.
    if (footerTime_.empty()) footerTime_ = CHtmlWriter::time_Text();
    writer.Text(format_String(4519, options_->get_Copyright().c_str(), footerTime_.c_str())).Raw(u" ");
    writer.Image(writer.RelativePath(get_LogoName()).c_str(), load_String(4096), false, false).Raw(u" ");
    writer.Link(load_String(4099), load_String(4096)).Text(load_String(4096)).Raw(u"&nbsp;");
    writer.Text(get_VersionText()).End().Raw(u"<br/>");
    writer.Image(writer.RelativePath(get_MailIcon()).c_str(), load_String(4520), false, false).Raw(u" ");
    writer.Text(load_String(4521)).Raw(u": ");
    // Without an address the creator is named without a link: an empty "mailto:" leads nowhere.
    if (options_->get_Email().empty())
        writer.Text(options_->get_Creator());
    else
        writer.MailLink(options_->get_Email().c_str()).Text(options_->get_Creator()).End();
    writer.End().End();
}

std::u16string CHtmlProject::get_IconFile(IUnknown* object) {
    ComPtr<IIconSource> source;
    LONG id = 0;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&source))) || FAILED(source->get_IconId(&id)) ||
        !id)
        return {};
    if (auto found = icons_.find(id); found != icons_.end()) return found->second;
    std::u16string name = get_IconPath(id);
    if (FAILED(write_IconPicture(object, destination() + name, kIconSize))) {
        // Remembered as none, so that the objects sharing the id are not tried and logged again.
        TAV_LOG_ERROR(get_HtmlLogger(), "Icon could not be written: " << tavlog::to_Utf8(name));
        name.clear();
    }
    add_File(name);
    return icons_.emplace(id, std::move(name)).first->second;
}

bool CHtmlProject::make_FolderOf(const std::u16string& path) {
    const std::lock_guard lock(foldersMutex_);
    return make_Folders(path);
}

bool CHtmlProject::make_Folders(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    if (slash == std::u16string::npos) return true;
    std::u16string folder = path.substr(0, slash + 1);
    if (folders_.count(folder)) return true;
    // Each folder is made once, after the one above it: pages of sparse person numbers each start a folder
    // of their own, and trying the whole path for each cost three more system calls. The whole path is
    // still tried when that fails (a folder above that cannot be made or seen).
    const std::size_t above = slash > 0 ? folder.find_last_of(u"/\\", slash - 1) : std::u16string::npos;
    const bool made = (above != std::u16string::npos && make_Folders(folder.substr(0, above + 1)) &&
                       general().create_Folder(folder.c_str())) ||
                      general().make_Path(path.c_str());
    if (!made) return false;
    folders_.insert(std::move(folder));
    return true;
}

void CHtmlProject::add_File(std::u16string_view name) {
    if (name.empty()) return;
    files_.emplace_back(name);
    if (fileSetMade_) fileSet_.emplace(name);
}

bool CHtmlProject::has_File(const std::u16string& name) const {
    if (!fileSetMade_) {
        fileSet_.insert(files_.begin(), files_.end());
        fileSetMade_ = true;
    }
    return fileSet_.count(name) != 0;
}

CHtmlProject& CHtmlProject::finish_Files() {
    std::sort(files_.begin(), files_.end());
    files_.erase(std::unique(files_.begin(), files_.end()), files_.end());
    return *this;
}

void CHtmlProject::set_Persons(IPersonManager* persons) {
    if (persons) sources_ = std::make_unique<CHtmlSources>(*this);
    picturesWritten_.clear();
    // Which persons and events show depends on the set's selection.
    linkTexts_ = {};
    lifeTexts_ = {};
    footers_.clear();
    selection_ = options_->export_Filter();
    persons_ = persons;
    // A person manager is always a scope the selection takes.
    if (selection_ && persons) (void)selection_->put_PersonScope(persons);
    options_->set_ReportBook(persons, selection_.Get());
}

bool CHtmlProject::check_Person(CPerson* person) {
    // A placeholder partner a read made has no page: its name is written without a link.
    return person && !person->is_Placeholder() &&
           (!selection_ || selection_->is_Included(person->person_Face()) == S_OK);
}

bool CHtmlProject::check_Event(const char16_t* tag, CPerson* person) {
    return !selection_ || !person || selection_->is_EventIncluded(tag, person->person_Face()) == S_OK;
}

bool CHtmlProject::check_FamilyEvent(const char16_t* tag, IFamily* family) {
    return !selection_ || selection_->is_FamilyEventIncluded(tag, family) == S_OK;
}

void CHtmlProject::close_Sources() {
    if (sources_) sources_->Close();
}

bool CHtmlProject::write_PersonPictures(CPerson& person) {
    if (!person.has_Picture() || !picturesWritten_.insert(&person).second) return true;
    return CHtmlImageSet(person).WritePictures(*this);
}

bool CHtmlProject::is_Cancelled() const {
    return progress_ && CProgress(progress_).IsCanceled();
}

}  // namespace core
