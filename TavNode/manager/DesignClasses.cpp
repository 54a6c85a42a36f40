/*
 * Collects design classes and object makers while static objects are constructed, for the designer
 * manager and the designers to read later.
 */
#include "TavNode/manager/DesignClasses.h"

namespace node {

namespace {

// A local static is built on first use, so registrations in other source files can run in any
// order.
std::vector<DesignClass>& classes() {
    static std::vector<DesignClass> registered;
    return registered;
}

}  // namespace

DesignClassRegistration::DesignClassRegistration(DesignCategory category, const CLSID& clsid,
                                                 PrototypeFactory make) {
    classes().push_back({category, &clsid, make});
}

const std::vector<DesignClass>& registered_DesignClasses() {
    return classes();
}

DesignObjectMakers& design_ObjectMakers() {
    static DesignObjectMakers makers;
    return makers;
}

DesignObjectMakersRegistration::DesignObjectMakersRegistration(const DesignObjectMakers& makers) {
    DesignObjectMakers& current = design_ObjectMakers();
    // Null entries are skipped so that separate registrations don't erase one another.
    if (makers.text_Field) current.text_Field = makers.text_Field;
    if (makers.picture_Object) current.picture_Object = makers.picture_Object;
}

}  // namespace node
