// The options library's general services for the fuzz target, which links the update readers without the
// library's module.
#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"

namespace opt {

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

}  // namespace opt
