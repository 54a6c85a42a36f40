// Faces of the second chart kept apart from its drawing: the persons and families of its graph with the
// empty property bag (a tear-off), and the persistence part of its ".gfg" settings files.
#pragma once

#include "TavCommon/settings/IPersistFilter.h"
#include "model/IFamilyManager.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/StaticObject.h"
#include "platform/com/TearOff.h"
#include "platform/com/propbag.h"

namespace TavGraph {

class CGraphTree2;

// The graph's persons and families, asked from the layout context (E_FAIL before a chart was built); the
// property bag reads and writes nothing.
class CGraph2Lists final : public com::TearOff<CGraphTree2, IPersonManager, IFamilyManager, IPropertyBag> {
public:
    using TearOff::TearOff;
    HRESULT get_Persons(IObjectCollection** out) override;
    HRESULT get_Families(IItemCollection** out) override;
    HRESULT Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
    HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
};

// Loads and saves the chart's settings files: only the configuration files' class answers, any other
// format is E_INVALIDARG.
class CGraph2SettingsFilter final : public com::StaticObject<com::ComObject<IPersistFilter>> {
public:
    explicit CGraph2SettingsFilter(CGraphTree2& chart) : chart_(chart) {}
    HRESULT Load(IInputSource* source, REFCLSID format, HWND owner) override;
    HRESULT Save(IOutputSink* sink, REFCLSID format, HWND owner) override;
    HRESULT set_Link(const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_ImportFilters(IFileFilters** out) override;
    HRESULT get_ExportFilters(IFileFilters** out) override;

private:
    CGraphTree2& chart_;
};

}  // namespace TavGraph
