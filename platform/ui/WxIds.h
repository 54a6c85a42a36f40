// Control and command ids as the code speaks them ("spec ids": 1, 2, 8538, 57600, 65535) and the ids wx
// windows and menu items carry. wx asserts on ids of 32767 and above and gives 4999-5999 stock labels, so
// those ids get ids reserved from wx; every other id keeps its number. The mapping is one bijection for the
// process: code, tables and command maps use spec ids only and convert at the wx boundary.
#pragma once

namespace ui {

class WxIds {
public:
    // 65535 and -1 ("no id") are wxID_ANY.
    static constexpr int kNoId = 65535;

    // The wx id of a spec id, reserving one on first use when the number cannot be a wx id.
    static int to_Wx(int specId);
    // The spec id of a wx id: the reserved id's spec id, the number itself otherwise; 65535 for wxID_ANY
    // and for ids wx made up.
    static int to_Spec(int wxId);
    // True when the spec id is used unchanged.
    static constexpr bool is_Kept(int specId) {
        return specId >= 1 && specId < 32767 && (specId < 4999 || specId > 5999);
    }
};

}  // namespace ui
