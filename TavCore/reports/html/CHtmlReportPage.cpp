/*
 * Stands for one page of a report: its file, its title, its extra files and the object it is
 * about. The file is made on demand: open has the owning report write it and notes the success in
 * written, a flag the report reads and sets as well. Paths and titles are handed out as pointers
 * into the page's own strings, so they are valid only while the page exists.
 */
#include "TavCore/reports/html/CHtmlReport.h"

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/reports/html/ReportFiles.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "general/IGeneral.h"
#include "model/IAttachmentList.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "platform/text/format.h"

namespace core {

using namespace report;

CHtmlReportPage::CHtmlReportPage(CHtmlReport* owner, std::u16string path, std::u16string title, LONG index,
                                 IUnknown* object)
    : path_(std::move(path)), title_(std::move(title)), owner_(owner), object_(object), index_(index) {
    // Numbers shown to the user start at 1, so the page with index 0 gets the number 1.
    if (title_.empty()) title_ = text::format(u"%s %d", load_String(kPageText), static_cast<int>(index + 1));
}

// path may be null when the caller only wants the page written. It is cleared first, so that a
// failure leaves no stale pointer behind, and after a failed write the next call tries again.
HRESULT CHtmlReportPage::open(const char16_t** path) {
    if (path) *path = nullptr;
    if (!written) {
        if (!owner_ || path_.empty()) return E_FAIL;
        written = owner_->write_Page(this, nullptr);
        if (!written) return E_FAIL;
    }
    if (path) *path = path_.c_str();
    return S_OK;
}

HRESULT CHtmlReportPage::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = title_.c_str();
    return S_OK;
}

// The interface pointer is released on return, so the result is not counted and is good only while
// something else holds the person.
CPerson* CHtmlReportPage::person() const {
    ComPtr<IPerson> face;
    return object_ && SUCCEEDED(object_->QueryInterface(IID_PPV_ARGS(&face))) ? CPerson::from_Face(face.Get())
                                                                              : nullptr;
}

// A derived page overrides this to list more persons, and get_Persons hands out whatever it
// returns.
std::vector<CPerson*> CHtmlReportPage::page_Persons() const {
    std::vector<CPerson*> persons;
    if (CPerson* one = person()) persons.push_back(one);
    return persons;
}

HRESULT CHtmlReportPage::get_Persons(IObjectCollection** out) {
    return new_PersonCollection(out, page_Persons());
}

HRESULT CHtmlReportPage::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = path_.c_str();
    return S_OK;
}

// The base is ignored; the stored path is handed out as it is.
HRESULT CHtmlReportPage::get_FullPath(const char16_t*, const char16_t** path) {
    return get_Path(path);
}

HRESULT CHtmlReportPage::update_Path(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::put_Path(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::put_RelativePath(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::move_Base(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::get_File(const char16_t** file) {
    return get_Path(file);
}

// Asks the disk and not the written flag, so the answer can change when the file is removed.
HRESULT CHtmlReportPage::file_Exists() {
    return general().file_Exists(path_.c_str()) ? S_OK : E_FAIL;
}

HRESULT CHtmlReportPage::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CHtmlReportPage::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kPageText);
    if (text) *text = title_.c_str();
    return S_OK;
}

// Covers the extra files only; the page's own file comes from get_Path.
HRESULT CHtmlReportPage::get_Attachments(IUnknown** out) {
    return com::make_object<CPathAttachments>(files, nullptr)->get_Attachments(out);
}

HRESULT CHtmlReportPage::get_Properties(IUnknown** out) {
    if (!out) return E_POINTER;
    InfoRows rows;
    ComPtr<IUnknown> list;
    ComPtr<IAttachmentList> attachments;
    LONG count = 0;
    // If the attachments cannot be read, the rows stay empty and the collection is still made.
    // Items count from 1, so the loop includes count itself.
    if (SUCCEEDED(get_Attachments(&list)) && list && SUCCEEDED(list.As(&attachments)) &&
        SUCCEEDED(attachments->get_Count(&count)))
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IAttachment> item;
            if (SUCCEEDED(attachments->get_Item(i, &item))) add_ObjectInfo(rows, item.Get());
        }
    return make_InfoCollection(IID_IObjectSequence, rows, reinterpret_cast<void**>(out));
}

}  // namespace core
