/*
 * Builds a scrolled column of groups, each made of a caption panel and a body panel, with the
 * tasks as buttons inside the body. groups_ mirrors the windows, and the indices returned by
 * add_Group and add_Task are positions in it; they hold until remove_AllGroups, the one way to
 * take anything out. A click passes from the button through on_Button to the owner's callback.
 * Adding and removing do not lay anything out, so recalc_Layout has to follow a batch of changes.
 */
#include "platform/ui/widgets/TaskPane.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxText.h"

namespace ui {

namespace {

constexpr int kGroupGap = 6;

}  // namespace

TaskPane::TaskPane(wxWindow* parent, int id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetScrollRate(10, 10);
}

int TaskPane::add_Group(const std::u16string& caption) {
    if (caption.empty()) return -1;
    // Both panels are direct children of the pane, so remove_AllGroups has to destroy each of
    // them.
    Group group{new wxPanel(this, wxID_ANY), new wxPanel(this, wxID_ANY), caption, {}};
    group.caption->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    auto* text = new wxStaticText(group.caption, wxID_ANY, to_Wx(caption));
    text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    text->SetFont(GetFont().Bold());
    auto* captionSizer = new wxBoxSizer(wxHORIZONTAL);
    captionSizer->Add(text, 1, wxALL, 4);
    group.caption->SetSizer(captionSizer);
    group.body->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    group.body->SetSizer(new wxBoxSizer(wxVERTICAL));
    wxSizer* sizer = GetSizer();
    sizer->Add(group.caption, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGroupGap);
    sizer->Add(group.body, 0, wxEXPAND | wxLEFT | wxRIGHT, kGroupGap);
    groups_.push_back(std::move(group));
    return static_cast<int>(groups_.size() - 1);
}

int TaskPane::add_Task(int group, const std::u16string& caption, int image, std::uintptr_t value) {
    if (group < 0 || group >= static_cast<int>(groups_.size())) return -1;
    Group& target = groups_[static_cast<std::size_t>(group)];
    auto* button = new wxButton(target.body, wxID_ANY, to_Wx(caption), wxDefaultPosition, wxDefaultSize,
                                wxBU_LEFT | wxBORDER_NONE);
    if (images_ && image >= 0 && image < images_->GetImageCount()) {
        button->SetBitmap(images_->GetBitmap(image));
        button->SetBitmapMargins(4, 0);
    } else {
        // The stored index becomes -1 when no icon was set, so that task_Image reports what the
        // button shows.
        image = -1;
    }
    // The handler keeps the value itself, not a pointer into tasks, which a later push_back could
    // move.
    button->Bind(wxEVT_BUTTON, [this, value](wxCommandEvent&) { on_Button(value); });
    target.body->GetSizer()->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    target.tasks.push_back({button, image, value});
    return static_cast<int>(target.tasks.size() - 1);
}

void TaskPane::remove_AllGroups() {
    // Raised before anything is destroyed: a click queued at generation 3 finds 4 when it runs and
    // is dropped.
    ++generation_;
    // False only detaches the panels from the sizer; they are destroyed below, and the buttons go
    // with their body panels.
    GetSizer()->Clear(false);
    for (Group& group : groups_) {
        group.caption->Destroy();
        group.body->Destroy();
    }
    groups_.clear();
}

void TaskPane::recalc_Layout() {
    FitInside();
    Layout();
    Refresh();
}

void TaskPane::on_Button(std::uintptr_t value) {
    // The owner may remove the tasks in its handler: the button's own event ends first.
    CallAfter([this, value, generation = generation_] {
        // clicked_ is read only now, so a callback replaced since the click is the one that gets
        // called.
        if (generation == generation_ && clicked_) clicked_(value);
    });
}

// An index out of range gives null, on which the task getters rely. The pointer leads into the
// group's vector and must not be kept across add_Task or remove_AllGroups.
const TaskPane::Task* TaskPane::find_Task(int group, int task) const {
    if (group < 0 || group >= static_cast<int>(groups_.size())) return nullptr;
    const auto& tasks = groups_[static_cast<std::size_t>(group)].tasks;
    return task < 0 || task >= static_cast<int>(tasks.size()) ? nullptr
                                                              : &tasks[static_cast<std::size_t>(task)];
}

std::u16string TaskPane::group_Caption(int group) const {
    return group < 0 || group >= static_cast<int>(groups_.size())
               ? std::u16string()
               : groups_[static_cast<std::size_t>(group)].text;
}

std::size_t TaskPane::task_Count(int group) const {
    return group < 0 || group >= static_cast<int>(groups_.size())
               ? 0
               : groups_[static_cast<std::size_t>(group)].tasks.size();
}

std::u16string TaskPane::task_Caption(int group, int task) const {
    const Task* found = find_Task(group, task);
    return found ? from_Wx(found->button->GetLabel()) : std::u16string();
}

int TaskPane::task_Image(int group, int task) const {
    const Task* found = find_Task(group, task);
    return found ? found->image : -1;
}

wxButton* TaskPane::task_Button(int group, int task) const {
    const Task* found = find_Task(group, task);
    return found ? found->button : nullptr;
}

}  // namespace ui
