// A data object that only hands out data: the class gives GetData and QueryGetData, every other operation
// answers E_NOTIMPL.
//
//     class CPersonData final : public com::DataSource<IPersonClipData> { ... };
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/dataobject.h"

namespace com {

template <class... MoreFaces>
class DataSource : public ComObject<IDataObject, MoreFaces...> {
public:
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IUnknown**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IUnknown**) override { return E_NOTIMPL; }

protected:
    DataSource() = default;
};

}  // namespace com
