// Template 8858: the information node, a picture at the left and two lines of text beside it.
#include "TavDlgX/info/CInfoNodeDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using N = CInfoNodeDlg;
constexpr ui::Item kInfoNodeItems[] = {
    {N::kPicture, ui::Ctl::Static, u"", {0, 0, 21, 21}},
    {N::kCaption, ui::Ctl::Static, u"", {24, 1, 150, 9}},
    {N::kText, ui::Ctl::Static, u"", {24, 11, 150, 9}},
};
constexpr ui::DialogTemplate kInfoNode{kInfoNodeTemplate, {176, 21}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                       kInfoNodeItems};

}  // namespace

RES_DIALOG(kInfoNode);
