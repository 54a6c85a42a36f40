// The tables that configure the main frame's bars.
#pragma once

#include <array>

namespace quivet {

struct ToolbarRow {
    int barId;
    int resourceId;
};

inline constexpr std::array<ToolbarRow, 6> kToolbars{
    {{59392, 8942}, {59393, 9041}, {59394, 9030}, {59395, 9075}, {59396, 9047}, {59397, 9060}}};

enum class Dock { Top, Left, Right, Bottom };

struct DlgBarRow {
    int kind;      // dialog kind of the dialog library
    int titleId;   // title text
    bool anySide;  // docks on every side; else left and right only
    Dock dock;     // where it docks when `beside` is -1
    int beside;    // the bar it docks beside, or -1
    bool visible;
    int command;  // the toggle command, 0 for the busy bar
};

inline constexpr std::array<DlgBarRow, 7> kDlgBars{{
    {20, 8820, false, Dock::Right, -1, true, 16663},
    {2, 8845, true, Dock::Right, 0, true, 16665},
    {30, 8879, true, Dock::Bottom, -1, false, 0},
    {32, 8848, true, Dock::Right, 0, true, 16666},
    {45, 8838, true, Dock::Bottom, -1, true, 16664},
    {57, 8912, true, Dock::Bottom, 4, true, 16668},
    {67, 8907, true, Dock::Left, -1, false, 16669},
}};

// The navigation bar's pages of command buttons: title text and commands.
struct NavigationPage {
    int titleId;
    std::array<int, 7> commands;  // 0 ends the list
};

inline constexpr std::array<NavigationPage, 3> kNavigationPages{{
    {12314, {16454, 16453, 16455, 16456, 16457, 0, 0}},
    {12310, {16556, 16555, 16557, 16558, 16559, 0, 0}},
    {8800, {16427, 16426, 16431, 16422, 16421, 16413, 16408}},
}};
inline constexpr int kNavigationDialogTitle = 8877;

}  // namespace quivet
