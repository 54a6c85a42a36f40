/*
 * Binds the resource factory to this module, so the library's own archives are found.
 */
#include "TavDlgX/services/ZipResources.h"

#include "TavCore/app/resources/CResourceZip.h"
#include "platform/win/module.h"

HRESULT open_ZipResources(IResourceZipFactory** out) {
    return create_ResourceZipFactory(win::this_Module(), u"ZIP", out);
}
