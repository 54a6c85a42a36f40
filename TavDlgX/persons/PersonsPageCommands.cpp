// The persons page's commands: information, redraw, attachments, export, clipboard, the hosted report,
// statistics, table and plug-in dialogs, views and sort orders.
#include <wx/listctrl.h>

#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "model/IConfigurable.h"
#include "model/IExportPersons.h"
#include "platform/ui/Commands.h"

// Common path of the hosted dialogs: the page's manager is the main object and other goes along as
// the second one. Without a manager it fails before a dialog is opened.
HRESULT CPersonsPage::show_Hosted(int kind, int captionId, IUnknown* other) {
    if (!manager_) return E_FAIL;
    return display_HostedDialog(kind, captionId, manager_.Get(), other, context_Object(), hwnd());
}

// Opens the configuration dialog on the attachments. If they cannot be had, that failure is
// returned and no dialog opens.
HRESULT CPersonsPage::show_Attachments() {
    ComPtr<IUnknown> attachments;
    const HRESULT hr = get_Attachments(&attachments);
    if (FAILED(hr)) return hr;
    return ConfigureObjectW(com::iid_of<IAttachments>, attachments.Get(), get_OtherPtr(),
                            reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
}

void CPersonsPage::add_Commands() {
    ui::CommandMap& map = commands();
    // Turns a plain condition into an update handler. The condition is moved into the handler and
    // asked anew at each update, so a state follows the page without being set by hand.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto has_Manager = [this] { return manager_ != nullptr; };
    // The order of the test matters: persons_ is dereferenced only once a manager is known to be
    // there, so a manager has to come with a list, even an empty one.
    const auto has_Persons = [this] { return manager_ != nullptr && !persons_->empty(); };

    map.on(kInformation, [this] {
        ComPtr<IPerson> person;
        ComPtr<IConfigurable> configurable;
        // A person without IConfigurable, or no selected person, makes the command do nothing.
        if (SUCCEEDED(get_SelectedPerson(&person)) && SUCCEEDED(person.As(&configurable)))
            configurable->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context_Object()));
    });
    map.on_update(kInformation, when([this] { return !selected_Rows().empty(); }));
    map.on(kRedraw, [this] { redraw_Rows(); });
    map.on_update(kRedraw, when(has_Manager));
    map.on(kAttachments, [this] { show_Attachments(); });
    map.on_update(kAttachments, when(has_Manager));
    map.on(kFind, [this] {
        ComPtr<IPerson> found;
        // The selection changes only when the dialog succeeds; otherwise the list stays on its
        // present row.
        if (SUCCEEDED(run_FindPersonDlg(manager_.Get(), get_OtherPtr(), &found, context_Object(), hwnd())))
            select_Person(found.Get());
    });
    map.on_update(kFind, when(has_Persons));
    map.on(kClipboard, [this] { copy_List(); });
    map.on_update(kClipboard, when(has_Manager));
    // Both ids run the same export of the whole manager, not just of the selected persons.
    for (UINT id : {kExportFile, kExport}) {
        map.on(id, [this] {
            ComPtr<IUnknown> made;
            ComPtr<IExportPersons> exporter;
            if (SUCCEEDED(create_Object(com::iid_of<IExportPersons>, &made)) && made &&
                SUCCEEDED(made.As(&exporter)))
                // The export logs its own failures and a cancelled file dialog is no failure; a menu command
                // has nowhere to report.
                (void)exporter->export_Persons(com::iid_of<IPersonManager>, manager_.Get(), nullptr,
                                               reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
        });
        map.on_update(id, when(has_Manager));
    }
    map.on(kReport, [this] { show_Hosted(21, 8836, get_OtherPtr()); });
    map.on(kStatistics, [this] { show_Hosted(24, 8900, get_OtherPtr()); });
    map.on(kTable, [this] { show_Hosted(25, 8903, get_OtherPtr()); });
    map.on(kPlugins, [this] {
        // This dialog gets the tree as its second object, where the three above pass
        // get_OtherPtr().
        ComPtr<IUnknown> tree;
        get_Tree(&tree);
        show_Hosted(44, 8877, tree.Get());
    });
    for (UINT id : {kReport, kStatistics, kTable, kPlugins})
        map.on_update(id, when(has_Manager));
    // The view commands in menu order and the view each shows.
    static constexpr std::pair<UINT, int> kViews[] = {
        {16387, kLargeIcons}, {16388, kSmallIcons}, {16389, kListView}, {16390, kDetails}, {16386, kNormal}};
    // The mode is copied into each handler under a name of its own, since the handlers run long
    // after the loop. With the table above, 16387 shows kLargeIcons, and its entry is ticked while
    // view_ equals that mode.
    for (const auto& [id, mode] : kViews) {
        map.on(id, [this, view = mode] { set_View(view); });
        map.on_update(id, [this, has_Persons, view = mode](ui::CmdUI& state) {
            state.Enable(has_Persons());
            state.SetCheck(view_ == view);
        });
    }
    // The sort mode is the id's distance from kFirstSort, so kFirstSort + 3 sorts by mode 3. The
    // ids must therefore stay without gaps and in the order of the modes.
    for (UINT id = kFirstSort; id <= kLastSort; ++id) {
        const int mode = static_cast<int>(id - kFirstSort);
        map.on(id, [this, mode] {
            sortChosen_ = true;
            // Giving sort_List the mode already in force turns the direction, so choosing the
            // ticked order again reverses the list.
            sort_List(mode);
        });
        map.on_update(id, [this, has_Persons, mode](ui::CmdUI& state) {
            state.Enable(has_Persons());
            state.SetCheck(sortMode_ == mode);
        });
    }
    // Enter and Escape neither close nor change the page.
    map.on(1, [] {});
    map.on(2, [] {});
    // The person editing commands go to the edit handler part, on the page's selection.
    map.on_range(kFirstCommand, kLastCommand, [this](UINT id) { OnCommandRange(id); });
    map.on_update(kFirstCommand, kLastCommand, [this](ui::CmdUI& state) {
        // The flag starts as false, so a command is enabled only when OnUpdateCommandRange says
        // so.
        bool enabled = false;
        OnUpdateCommandRange(state.id, &enabled);
        state.Enable(enabled);
    });
}
