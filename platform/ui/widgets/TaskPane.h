// A tasks pane: groups one below the other, each a caption over its tasks; a task is a flat button with an
// icon and a text that hands its value to the owner when it is clicked. Groups are not nested, and the pane
// scrolls when they do not fit.
#pragma once

#include <wx/scrolwin.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxImageList;
class wxPanel;
class wxButton;

namespace ui {

class TaskPane : public wxScrolledWindow {
public:
    // Called with the value of the clicked task, after the click's own event has ended (the owner may clear
    // the pane in it).
    using Clicked = std::function<void(std::uintptr_t value)>;

    TaskPane(wxWindow* parent, int id);

    // The icons the tasks name by index; the list stays the caller's and must outlive the tasks.
    void set_Images(wxImageList* images) { images_ = images; }
    void set_OnClick(Clicked clicked) { clicked_ = std::move(clicked); }

    // A group at the end; its index, or -1 for an empty caption (a group without caption is not shown).
    int add_Group(const std::u16string& caption);
    // A task at the end of the group; its index in the group, -1 for no such group. Image -1: no icon.
    int add_Task(int group, const std::u16string& caption, int image, std::uintptr_t value);
    // Removes every group; a click not yet handed over is dropped.
    void remove_AllGroups();
    // Lays the groups out again and sets the scrolled size.
    void recalc_Layout();

    std::size_t group_Count() const { return groups_.size(); }
    std::u16string group_Caption(int group) const;
    std::size_t task_Count(int group) const;
    std::u16string task_Caption(int group, int task) const;
    // The task's icon index, -1 for none or no such task.
    int task_Image(int group, int task) const;
    // The button of a task (null for none): keyboard users and tests press it.
    wxButton* task_Button(int group, int task) const;

private:
    struct Task {
        wxButton* button;
        int image;
        std::uintptr_t value;
    };
    struct Group {
        wxPanel* caption;
        wxPanel* body;
        std::u16string text;
        std::vector<Task> tasks;
    };

    const Task* find_Task(int group, int task) const;
    void on_Button(std::uintptr_t value);

    wxImageList* images_ = nullptr;
    Clicked clicked_;
    std::vector<Group> groups_;
    // Raised by every removal, so that a click of removed tasks is not handed over.
    unsigned generation_ = 0;
};

}  // namespace ui
