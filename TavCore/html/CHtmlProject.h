// The state of one HTML export that every page writer asks: the options (destination folder, background
// image, flags), the files written, the person set and its selection, and the page footer.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "TavCore/html/CHtmlHelp.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/search/index/PersonLineCache.h"
#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

struct IExportSelection;
struct IFamily;
struct IPerson;
struct IPersonManager;
struct IProgressSrc;

namespace core {

class CFamilyTree;
class CHtmlSources;
class CHtmlWriter;
class CPageFileQueue;
class CPerson;

class CHtmlProject {
public:
    CHtmlProject();
    // A project that writes with options its owner keeps (an exporter's settings).
    explicit CHtmlProject(CHtmlOptions* options);
    CHtmlProject(const CHtmlProject&) = delete;
    CHtmlProject& operator=(const CHtmlProject&) = delete;
    virtual ~CHtmlProject();

    virtual CHtmlWriter& write_PageHeader(CHtmlWriter& writer);
    virtual CHtmlWriter& write_PageFooter(CHtmlWriter& writer);
    // The icon picture of an object below the destination folder, written once per icon id and export;
    // empty when it has none.
    virtual std::u16string get_IconFile(IUnknown* object);

    CHtmlOptions& options() { return *options_; }
    CHtmlHelp& help() { return help_; }
    // The destination folder, always ending with a separator.
    const std::u16string& destination() const { return options_->get_Destination(); }
    void set_Destination(const std::u16string& folder) { options_->set_Destination(folder.c_str()); }
    bool use_Background() const { return options_->get_UseBackgroundImage(); }
    void set_UseBackground(bool on) { options_->set_UseBackgroundImage(on); }
    const std::u16string& background_Image() const { return backgroundImage_; }
    void set_BackgroundImage(std::u16string path) { backgroundImage_ = std::move(path); }

    static const char16_t* get_StyleSheetName() { return u"ostrelle.css"; }
    static const char16_t* get_LogoName() { return u"images/quivet.png"; }
    static const char16_t* get_MailIcon() { return u"images/mail.png"; }
    static const char16_t* get_UpIcon() { return u"images/up.png"; }

    // Makes the folders of a file path below the destination, each folder once per export; also called by
    // the page queue's thread.
    bool make_FolderOf(const std::u16string& path);
    // The queue that writes the pages of page writers that allow it, while one runs (set by the queue).
    CPageFileQueue* page_Queue() const { return pageQueue_; }
    void set_PageQueue(CPageFileQueue* queue) { pageQueue_ = queue; }

    // Registers a file of the export (empty names are not).
    void add_File(std::u16string_view name);
    const std::vector<std::u16string>& files() const { return files_; }
    // Sorts the files and removes doubles.
    CHtmlProject& finish_Files();
    bool has_File(const std::u16string& name) const;

    // The person set of a pass (none ends it) and the options' selection.
    void set_Persons(IPersonManager* persons);
    IPersonManager* persons() const { return persons_.Get(); }
    bool check_Person(CPerson* person);
    bool check_Event(const char16_t* tag, CPerson* person);
    bool check_FamilyEvent(const char16_t* tag, IFamily* family);

    // The sources page of the current person set (made by set_Persons with a set), or null.
    CHtmlSources* sources() const { return sources_.get(); }
    // Finishes the sources page.
    void close_Sources();

    CFamilyTree* tree() const { return tree_; }
    void set_Tree(CFamilyTree* tree) { tree_ = tree; }
    IProgressSrc* progress() const { return progress_; }
    void set_Progress(IProgressSrc* progress) { progress_ = progress; }
    bool is_Cancelled() const;

    // Writes the person's pictures once per person set.
    bool write_PersonPictures(CPerson& person);

    // Pieces of person references that read the same on every page, made once per person set and copied:
    // a link's rest after its target (title, name line and end) and the life data, as page bytes.
    CPersonLineCache<std::string>& link_Texts() { return linkTexts_; }
    CPersonLineCache<std::string>& life_Texts() { return lifeTexts_; }

private:
    static constexpr int kIconSize = 24;

    void write_Footer(CHtmlWriter& writer);
    bool make_Folders(const std::u16string& path);

    ComPtr<CHtmlOptions> options_;
    CHtmlHelp help_;
    std::u16string backgroundImage_;
    std::u16string footerTime_;
    // The footer's bytes by the way up to the images.
    std::map<std::u16string, std::string> footers_;
    std::vector<std::u16string> files_;
    // The files as a set, made at the first question: exports without pictures or maps ask none.
    mutable std::unordered_set<std::u16string> fileSet_;
    mutable bool fileSetMade_ = false;
    std::mutex foldersMutex_;
    std::unordered_set<std::u16string> folders_;
    CPageFileQueue* pageQueue_ = nullptr;
    std::unordered_set<const CPerson*> picturesWritten_;
    CPersonLineCache<std::string> linkTexts_;
    CPersonLineCache<std::string> lifeTexts_;
    std::map<LONG, std::u16string> icons_;
    ComPtr<IPersonManager> persons_;
    ComPtr<IExportSelection> selection_;
    CFamilyTree* tree_ = nullptr;
    IProgressSrc* progress_ = nullptr;
    // Last: its page is finished with the project's footer when it goes.
    std::unique_ptr<CHtmlSources> sources_;
};

}  // namespace core
