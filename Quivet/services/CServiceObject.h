// The one object that the libraries receive as owner or context from the main program. It is never freed
// (AddRef and Release answer constants) and answers IHostServices and IMessageNotify only.
#pragma once

#include "Quivet/services/FrameServices.h"
#include "model/IBabel.h"
#include "model/IHostServices.h"
#include "model/IMessageNotify.h"
#include "platform/com/StaticObject.h"

namespace quivet {

class CServiceObject final : public com::UncountedFace<IHostServices, IMessageNotify> {
public:
    // IHostServices: a new language object for IBabel, else the frame's inner component; E_FAIL without a
    // frame.
    HRESULT get_Service(REFIID iid, void** out) override;

    // IMessageNotify: to the frame's announcement; dropped (S_OK) without a frame.
    HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override;
    IConnectionPointContainer* get_Connections() override { return nullptr; }

    // The frame that answers; null while there is none (start-up, shutdown).
    void set_Frame(FrameServices* frame) { frame_ = frame; }

    // How a language object is made; tests put a counting one in. Null restores CreateBabelW.
    void set_LanguageFactory(CreateBabelProc create) { createLanguage_ = create; }

private:
    FrameServices* frame_ = nullptr;
    CreateBabelProc createLanguage_ = nullptr;
};

// The program's service object, made on first use.
CServiceObject& get_Services();

}  // namespace quivet
