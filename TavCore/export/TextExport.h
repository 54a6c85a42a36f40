// The export object for plain-text and word-processor output: a linear report over the persons to export.
// The report routine itself comes with the report classes; until then the export answers E_NOTIMPL.
#pragma once

#include "model/IConfigurable.h"
#include "model/IExport.h"
#include "platform/com/ComObject.h"

// The settings of the linear report the text export is one of.
class CLinearReport {
public:
    bool load_Settings(IProperties* store);
    bool save_Settings(IProperties* store);
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context);
};

class CExportText final : public com::ComObject<IExport, IConfigurable> {
public:
    // Holds a reference on the options and, when there is one, the object to export.
    CExportText(IUnknown* options, IUnknown* object);

    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;
    bool load_Settings(IProperties* store) override { return report_.load_Settings(store); }
    bool save_Settings(IProperties* store) override { return report_.save_Settings(store); }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override {
        return report_.Configure(owner, object, context);
    }

    IUnknown* get_Object() const { return object_.Get(); }
    IUnknown* get_Options() const { return options_.Get(); }

private:
    // The object goes before the options.
    com::ComPtr<IUnknown> options_;
    com::ComPtr<IUnknown> object_;
    CLinearReport report_;
};

// A new text export object with one reference.
HRESULT create_TextExporter(IUnknown* options, IUnknown* object, IExport** out);
