// Control and command ids as the code speaks them ("control ids": 1, 2, 8538, 57600, 65535) and the ids wx
// windows and menu items carry. wx asserts on ids of 32767 and above and gives 4999-5999 stock labels, so
// those ids get ids reserved from wx; every other id keeps its number. The mapping is one bijection for the
// process: code, tables and command maps use control ids only and convert at the wx boundary.
#pragma once

namespace ui {

class WxIds {
public:
    // 65535 and -1 ("no id") are wxID_ANY.
    static constexpr int kNoId = 65535;

    // The wx id of a control id, reserving one on first use when the number cannot be a wx id.
    static int to_Wx(int controlId);
    // The control id of a wx id: the reserved id's control id, the number itself otherwise; 65535 for
    // wxID_ANY and for ids wx made up.
    static int to_Control(int wxId);
    // True when the control id is used unchanged.
    static constexpr bool is_Kept(int controlId) {
        return controlId >= 1 && controlId < 32767 && (controlId < 4999 || controlId > 5999);
    }
};

}  // namespace ui
