// How a design class becomes creatable through the designer manager by its class id.
//
// A class registers itself once, at namespace scope in its own source file, with a function that makes its
// prototype (with the construction values the manager's table gives it):
//
//     HRESULT make_SolidPrototype(IUnknown** out);  // one reference, or a failure and null
//     const node::DesignClassRegistration kSolidBackground{node::DesignCategory::background,
//                                                         CLSID_SolidBackground, &make_SolidPrototype};
//
// The manager makes one prototype of every registered class when it is built and adds it to the category
// (a prototype must answer IClassInfo, and for its category IDesigner, IBackground, IDrawable or ILayout);
// the category's find operation then hands out a copy (ICloneable) or, for designers, the prototype itself.
// Registration order does not matter: each category is ordered by class id.
//
// Objects that the designers build with values of their own are made through DesignObjectMakers: the text
// field's and the picture object's sources set these at load time with a DesignObjectMakersRegistration.
#pragma once

#include <vector>

#include "model/IBoxDesign.h"

namespace node {

enum class DesignCategory { designer, background, object, layout };

using PrototypeFactory = HRESULT (*)(IUnknown** out);

struct DesignClass {
    DesignCategory category;
    const CLSID* clsid;
    PrototypeFactory make_Prototype;
};

// Registers a design class while the library is loaded.
class DesignClassRegistration {
public:
    DesignClassRegistration(DesignCategory category, const CLSID& clsid, PrototypeFactory make);
};

// Every registered class, in registration order.
const std::vector<DesignClass>& registered_DesignClasses();

// The designers' ways to make the objects of other classes with given values. A maker left null makes the
// designer that needs it fail with E_FAIL.
struct DesignObjectMakers {
    // A new text field with the text and the size in percent of the unit (CTextField set_Text and
    // set_SizePercent).
    HRESULT (*text_Field)(IDrawable** out, const char16_t* text, int sizePercent) = nullptr;
    // A new picture object (CBitmapObj) with the class's defaults.
    HRESULT (*picture_Object)(IDrawable** out) = nullptr;
};

DesignObjectMakers& design_ObjectMakers();

// Sets the makers that are not null, at load time:
//     const node::DesignObjectMakersRegistration kTextField{{.text_Field = &make_TextField}};
class DesignObjectMakersRegistration {
public:
    explicit DesignObjectMakersRegistration(const DesignObjectMakers& makers);
};

}  // namespace node
