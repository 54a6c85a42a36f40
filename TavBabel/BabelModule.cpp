// TavBabel's entry: the one language object of the process.
#include "TavBabel/BabelModule.h"

#include <mutex>

#include "TavBabel/CBabel.h"
#include "general/IGeneral.h"

namespace {

// The general library's services object, through which the texts are read; released at unload.
struct GeneralHolder {
    IGeneral* general = NewGeneral();
    ~GeneralHolder() {
        if (general) general->release();
    }
};

struct Instance {
    GeneralHolder general;  // declared first, so the object goes before the services it reads through
    ComPtr<CBabel> babel;
};

Instance& instance() {
    static Instance one;
    return one;
}

}  // namespace

extern "C" TAV_EXPORT HRESULT CreateBabelW(IBabel** out) {
    if (!out) return E_POINTER;
    static std::mutex lock;
    std::lock_guard guard(lock);
    Instance& one = instance();
    // The library keeps one reference of its own, so clients' releases never destroy the object.
    if (!one.babel) one.babel = com::make_object<CBabel>(*one.general.general);
    *out = one.babel.Get();
    (*out)->AddRef();
    return S_OK;
}
