#include "TavCore/export/ExportTypeList.h"

#include "TavCore/export/Exporters.h"
#include "TavCore/model/IExport.h"
#include "TavCore/module/CoreModule.h"
#include "TavCore/services/FilterText.h"
#include "TavCore/tree/CFamilyTree.h"
#include "general/IGeneral.h"

namespace core {

namespace {

// The rows of one list and what every item gets.
class CExportTypeList final : public com::ComObject<IFileFilters, IFilterInfoList> {
public:
    CExportTypeList(const CFileFilter* table, CFamilyTree* tree, LONG_PTR context)
        : first_(table), end_(table), tree_(tree), context_(context) {
        while (end_ && end_->textId != 0)
            ++end_;
    }

    HRESULT get_Filters(IFilterInfoList** out) override {
        if (!out) return E_POINTER;
        AddRef();
        *out = this;
        return S_OK;
    }
    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<int>(end_ - first_);
        return S_OK;
    }
    HRESULT get_Item(int index, IFilterInfo** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > end_ - first_) return E_FAIL;
        *item = make_Item(index - 1).Detach();
        return S_OK;
    }
    HRESULT get_Enum(IEnumFilterInfo** out) override;

    ComPtr<IFilterInfo> make_Item(std::ptrdiff_t row) {
        return com::make_object<CExportTypeItem>(first_[row], tree_, context_);
    }
    std::ptrdiff_t count() const { return end_ - first_; }

private:
    const CFileFilter* first_;
    const CFileFilter* end_;
    CFamilyTree* tree_;
    LONG_PTR context_;
};

class CExportTypeEnum final : public com::ComObject<IEnumFilterInfo> {
public:
    CExportTypeEnum(CExportTypeList* list, std::ptrdiff_t position) : list_(list), position_(position) {}

    HRESULT Next(ULONG count, IFilterInfo** items, ULONG* fetched) override {
        if (!items) return E_POINTER;
        ULONG stored = 0;
        for (; stored < count && position_ < list_->count(); ++stored, ++position_)
            items[stored] = list_->make_Item(position_).Detach();
        if (fetched) *fetched = stored;
        return stored < count ? S_FALSE : S_OK;
    }
    HRESULT Skip(ULONG count) override {
        const std::ptrdiff_t left = list_->count() - position_;
        const bool reached = static_cast<std::ptrdiff_t>(count) <= left;
        position_ += reached ? static_cast<std::ptrdiff_t>(count) : left;
        return reached ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFilterInfo** out) override {
        if (!out) return E_POINTER;
        *out = com::make_object<CExportTypeEnum>(list_.Get(), position_).Detach();
        return S_OK;
    }

private:
    ComPtr<CExportTypeList> list_;
    std::ptrdiff_t position_;
};

HRESULT CExportTypeList::get_Enum(IEnumFilterInfo** out) {
    if (!out) return E_POINTER;
    *out = com::make_object<CExportTypeEnum>(this, 0).Detach();
    return S_OK;
}

}  // namespace

const CFileFilter* export_TypeTable() {
    static const GUID html = com::make_guid("F160DA7D-43FC-48B5-AD43-B8DCAE9375B1");
    static const GUID chm = com::make_guid("EA042828-7D1A-465B-B69C-87150B5C21CC");
    static const GUID rtf = com::make_guid("5ECA2286-869E-40B2-9C19-6F56D97ED35A");
    static const GUID text = com::make_guid("BB573983-2FC8-4331-82A1-4518AE29C47F");
    static const GUID zip = com::make_guid("AB5A3814-3807-49CE-A309-011BB7C70EE0");
    static const GUID gedcom = com::make_guid("94F77DC7-8753-4E63-8F5D-F4F1F1343BC8");
    static const CFileFilter table[] = {
        {4416, u"*.html;*.htm", &html}, {4417, u"*.chm", &chm}, {4418, u"*.rtf", &rtf},
        {4419, u"*.txt;*.doc", &text},  {4420, u"*.zip", &zip}, {4421, u"*.ged", &gedcom},
        {0, nullptr, nullptr},
    };
    return table;
}

CExportTypeItem::CExportTypeItem(const CFileFilter& row, CFamilyTree* tree, LONG_PTR context)
    : tree_(tree),
      mask_(row.pattern ? row.pattern : u""),
      textId_(row.textId),
      context_(context),
      classId_(row.classId ? *row.classId : GUID{}) {}

HRESULT CExportTypeItem::get_Key(const char16_t** key) {
    if (!key) return E_POINTER;
    *key = mask_.c_str();
    return S_OK;
}

HRESULT CExportTypeItem::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = load_String(textId_);
    return S_OK;
}

HRESULT CExportTypeItem::get_ClassID(GUID* id) {
    if (!id) return E_POINTER;
    *id = classId_;
    return S_OK;
}

HRESULT CExportTypeItem::apply(IUnknown* target, HWND owner) {
    if (!tree_) return E_FAIL;
    if (path_.empty()) {
        const CFileFilter row[] = {{textId_, mask_.c_str(), &classId_}, {0, nullptr, nullptr}};
        const char16_t* filter = get_StaticFilterString(row, false);
        const std::u16string initial = tree_->current_Path();
        const char16_t* chosen = general().get_FileName(false, filter ? filter : u"", initial.c_str(), owner);
        if (!chosen || !*chosen) return E_INVALIDARG;
        path_ = chosen;
    }
    ComPtr<IUnknown> made;
    IUnknown* persons = target ? target : static_cast<IPersonManager*>(tree_);
    HRESULT hr = tree_->create_Exporter(path_.c_str(), persons, &made);
    ComPtr<IExport> exporter;
    if (SUCCEEDED(hr)) hr = made.As(&exporter);
    return SUCCEEDED(hr) ? exporter->Export(path_.c_str(), context_, owner) : hr;
}

HRESULT build_ExportTypeList(IFileFilters** out, const CFileFilter* table, CFamilyTree* tree,
                             LONG_PTR context) {
    if (!out) return E_POINTER;
    *out = com::make_object<CExportTypeList>(table, tree, context).Detach();
    return S_OK;
}

}  // namespace core
