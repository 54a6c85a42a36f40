// Toolbar tables: the buttons of a toolbar resource, each a command id (0 a separator), and the size of one
// button image. The images are the module's bitmap of the same id, a strip of the buttons' images side by
// side in button order (separators have none), in one or more pixel heights ("bitmap-9060-16.png",
// "bitmap-9060-32.png"); at height h a button is cx * h / cy pixels wide.
#pragma once

#include <span>
#include <vector>

#include "platform/resources/resources.h"

namespace res {

struct Toolbar {
    int id;
    int cx;
    int cy;
    std::span<const int> ids;
};

// Registers a toolbar table with the module that holds it, while the object lives.
class CToolbarRegistration {
public:
    explicit CToolbarRegistration(const Toolbar& toolbar);
    ~CToolbarRegistration();
    CToolbarRegistration(const CToolbarRegistration&) = delete;
    CToolbarRegistration& operator=(const CToolbarRegistration&) = delete;

private:
    HMODULE module_;
    const Toolbar* toolbar_;
};

// The toolbar with that id of the module (null: the main program); null with ERROR_RESOURCE_NAME_NOT_FOUND
// when it has none.
const Toolbar* find_Toolbar(HMODULE module, int id);
// Every registered toolbar of every module, module by module.
std::vector<const Toolbar*> list_Toolbars();

}  // namespace res

#define TAV_RES_TOOLBAR(n, id, cx, cy, ...)                                                                  \
    namespace {                                                                                              \
    constexpr int TAV_RES_CONCAT(tav_toolbar_ids_, n)[] = {__VA_ARGS__};                                     \
    constexpr res::Toolbar TAV_RES_CONCAT(tav_toolbar_, n){id, cx, cy, TAV_RES_CONCAT(tav_toolbar_ids_, n)}; \
    const res::CToolbarRegistration TAV_RES_CONCAT(tav_toolbar_registration_,                                \
                                                   n){TAV_RES_CONCAT(tav_toolbar_, n)};                      \
    }
// A module's toolbar at namespace scope: RES_TOOLBAR(9060, 16, 16, 57600, 57601, 0, 57603).
#define RES_TOOLBAR(id, cx, cy, ...) TAV_RES_TOOLBAR(__COUNTER__, id, cx, cy, __VA_ARGS__)
