// The XSLT template ("Msxml2.XSLTemplate") and its processors over libxslt.
#pragma once

#include <libxslt/xsltInternals.h>

#include <memory>
#include <mutex>

#include "platform/com/ComObject.h"
#include "platform/xml/xslt.h"

namespace xml {

using StylesheetPtr = std::shared_ptr<xsltStylesheet>;

// Holds the current style sheet and creates processors for it; replacing the sheet affects only
// processors created afterwards.
class CXSLTemplate final : public com::ComObject<IXSLTemplate> {
public:
    HRESULT putref_stylesheet(IXMLDOMNode* stylesheet) override;
    HRESULT get_stylesheet(IXMLDOMNode** stylesheet) override;
    HRESULT createProcessor(IXSLProcessor** processor) override;

private:
    // Guards node_ and compiled_, which are set and cleared together.
    std::mutex mutex_;
    ComPtr<IXMLDOMNode> node_;
    // Shared with the processors, which keep it while they run even if the template compiles another.
    StylesheetPtr compiled_;
};

// Has no lock of its own, so calls on one processor must not overlap. Separate processors can
// share a compiled sheet because libxslt keeps the state of a run in its transform context.
class CXSLProcessor final : public com::ComObject<IXSLProcessor> {
public:
    CXSLProcessor(IXSLTemplate* owner, IXMLDOMNode* node, StylesheetPtr stylesheet);

    HRESULT put_input(VARIANT input) override;
    HRESULT get_input(VARIANT* input) override;
    HRESULT get_ownerTemplate(IXSLTemplate** owner) override;
    HRESULT put_output(VARIANT output) override;
    HRESULT get_output(VARIANT* output) override;
    HRESULT transform(VARIANT_BOOL* done) override;
    HRESULT reset() override;
    HRESULT get_stylesheet(IXMLDOMNode** stylesheet) override;

private:
    // Keeps the template alive; the template holds no reference back, so no cycle arises.
    ComPtr<IXSLTemplate> owner_;
    ComPtr<IXMLDOMNode> node_;
    StylesheetPtr stylesheet_;
    com::Variant input_;
    com::Variant output_;
    // Filled by transform only when output_ holds no stream.
    std::u16string resultText_;
};

}  // namespace xml
