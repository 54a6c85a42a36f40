// Template 8861: the object list pane, a tree of objects with the menu button and their number beside it
// and a note below.
#include "TavDlgX/info/CObjectDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using O = CObjectDlg;
constexpr ui::Item kObjectListItems[] = {
    {O::kTree, ui::Ctl::TreeView, u"Tree1", {0, 0, 24, 28}, WS_BORDER | WS_TABSTOP},
    {O::kCount, ui::Ctl::Static, u"", {28, 14, 13, 14}},
    {O::kMenuButton, ui::Ctl::Button, u"", {28, 0, 12, 12}},
    {O::kNote, ui::Ctl::Static, u"", {0, 29, 41, 8}},
};
constexpr ui::DialogTemplate kObjectList{kObjectListTemplate, {41, 37}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                         kObjectListItems};

}  // namespace

RES_DIALOG(kObjectList);
