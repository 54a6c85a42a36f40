/*
 * Fills a person tree with a flat list, one root row per person, while leaving the UI thread free
 * between batches. execute reads the persons into a vector itself and sends every access to the
 * tree or label through the UI dispatcher. Existing root rows are taken over in order, further
 * ones appended and surplus ones deleted. A stop or an error is thrown as FlatFillEnd and caught
 * at the end of execute, which tidies up the tree and label. The owner window is then told by a
 * posted message, whatever the outcome.
 */
#include "TavDlgX/persons/CPersonFlatFillTask.h"

#include <chrono>
#include <optional>
#include <vector>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/persons/CPersonTreeCtrl.h"
#include "TavDlgX/persons/CPersonTreeFillTask.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiDispatcher.h"

namespace tavdlgx {

namespace {

constexpr UINT kFlatTextFailed = 4221, kFlatTextReading = 4357, kFlatTextSorting = 4358;
// Persons handled in one call on the UI thread: 150 persons take three calls of 64, 64 and 22.
constexpr size_t kFlatBatch = 64;

struct FlatFillEnd {
    HRESULT code;
};

}  // namespace

// The parent is looked up now, so the closing message has a target even if the tree is gone by
// then.
CPersonFlatFillTask::CPersonFlatFillTask(IPerson* select, IPersonManager* list, HWND tree, HWND label)
    : select_(select), list_(list), tree_(tree), label_(label), owner_(ui::GetParent(tree)) {}

HRESULT CPersonFlatFillTask::begin() {
    return list_ && ui::IsWindow(tree_) ? S_OK : E_INVALIDARG;
}

// Without a host there is nothing to ask, and the fill runs to its end.
void CPersonFlatFillTask::stop_Check() const {
    if (host_ && host_->stop_Requested()) throw FlatFillEnd{kTaskStopped};
}

void CPersonFlatFillTask::set_Progress(UINT textId) {
    // Texts are looked up on the UI thread only.
    ui::UiDispatcher::instance().send(
        [&] {
            if (ui::IsWindow(label_)) ui::SetWindowText(label_, load_String(textId));
        },
        host_ ? host_->stop_Token() : std::stop_token{});
}

HRESULT CPersonFlatFillTask::execute(ITaskHost* host) {
    host_ = host;
    const std::stop_token stop = host ? host->stop_Token() : std::stop_token{};
    auto& dispatcher = ui::UiDispatcher::instance();
    // Runs the call with the tree on the UI thread; a stop or a lost tree ends the fill.
    auto with_Tree = [&](auto&& call) {
        // An empty optional means the call was given up because of a stop; false means the tree no
        // longer exists. The lambdas capture locals by reference, so they must be finished when
        // send returns.
        const std::optional<bool> done = dispatcher.send(
            [&] {
                CPersonTreeCtrl* tree = person_Tree(tree_);
                if (!tree) return false;
                call(*tree);
                return true;
            },
            stop);
        if (!done) throw FlatFillEnd{kTaskStopped};
        if (!*done) throw FlatFillEnd{E_FAIL};
    };
    HRESULT result = S_OK;
    wxTreeItemId remembered;
    bool locked = false;
    try {
        with_Tree([&](CPersonTreeCtrl& tree) {
            // Remembered before UnselectAll clears it; the last step selects it again if nothing
            // else was selected.
            remembered = tree.GetSelection();
            tree.UnselectAll();
            tree.set_BoldRows(false);
        });
        const auto started = std::chrono::steady_clock::now();
        set_Progress(kFlatTextReading);
        ComPtr<IObjectCollection> persons;
        if (HRESULT hr = list_->get_Persons(&persons); FAILED(hr) || !persons)
            throw FlatFillEnd{FAILED(hr) ? hr : E_FAIL};
        LONG count = 0;
        persons->get_Count(&count);
        // Holding references here keeps the persons alive across the batches and leaves no
        // enumeration to the UI thread.
        std::vector<ComPtr<IUnknown>> objects;
        for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance())
            if (IUnknown* object = cursor.get()) objects.emplace_back(object);
        set_Progress(kFlatTextSorting);
        // The old root items, reused in their order; the surplus goes.
        std::vector<wxTreeItemId> old;
        with_Tree([&](CPersonTreeCtrl& tree) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = tree.GetFirstChild(tree.root(), cookie); item.IsOk();
                 item = tree.GetNextChild(tree.root(), cookie))
                old.push_back(item);
        });
        // Number of old rows taken over so far. With 5 old rows and 3 persons it ends at 3, and
        // rows 3 and 4 are deleted; with 3 old rows and 5 persons, two are appended.
        size_t reused = 0;
        for (size_t first = 0; first < objects.size(); first += kFlatBatch) {
            stop_Check();
            with_Tree([&](CPersonTreeCtrl& tree) {
                for (size_t i = first; i < std::min(objects.size(), first + kFlatBatch); ++i) {
                    // Only returns; the throw follows outside the UI call, from the stop_Check
                    // before the next batch or after the loop.
                    if (host_ && host_->stop_Requested()) return;
                    IUnknown* person = objects[i].Get();
                    wxTreeItemId item;
                    if (reused < old.size()) {
                        item = old[reused++];
                        // An item that shows the same person keeps what was opened below it.
                        if (tavdlgx::same_Object(tree.object_Of(item), person)) {
                            tree.apply_Look(item);
                        } else {
                            // The rows below belong to the previous person.
                            tree.DeleteChildren(item);
                            tree.replace_Object(item, person);
                        }
                    } else {
                        item = tree.append_Object(tree.root(), person, true, false);
                    }
                    if (select_ && tavdlgx::same_Object(select_.Get(), person)) {
                        tree.SelectItem(item);
                        // Reset after the first match, so a person listed twice is selected only
                        // once.
                        select_.Reset();
                    }
                }
            });
        }
        stop_Check();
        with_Tree([&](CPersonTreeCtrl& tree) {
            tree.Freeze();
            // Set in the same call as Freeze, so the catch block knows whether a Thaw is still
            // due, for example after a stop in the loop below.
            locked = true;
            for (size_t i = reused; i < old.size(); ++i) {
                if (host_ && host_->stop_Requested()) return;
                tree.Delete(old[i]);
            }
        });
        stop_Check();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        const long milliseconds = static_cast<long>(elapsed.count());
        with_Tree([&](CPersonTreeCtrl& tree) {
            if (ui::IsWindow(label_))
                ui::SetWindowText(label_, format_FillCount(milliseconds, count, nullptr));
            // The remembered row may have been deleted as surplus, hence the check.
            if (!tree.GetSelection().IsOk() && tree.contains(remembered)) tree.SelectItem(remembered);
            tree.Thaw();
            locked = false;
        });
    } catch (const FlatFillEnd& end) {
        result = end.code;
        // Sent without the stop token, so that the tidying also runs after a stop. A stop clears
        // the label and keeps the rows filled so far; an error empties the tree and shows the
        // failure text.
        dispatcher.send([&] {
            CPersonTreeCtrl* tree = person_Tree(tree_);
            const bool label = ui::IsWindow(label_);
            if (label) ui::SetWindowText(label_, u"");
            if (result != kTaskStopped && tree) {
                // Freezes only if the fill had not done so yet, because a single Thaw follows.
                if (!locked) tree->Freeze();
                locked = true;
                if (label) ui::SetWindowText(label_, load_String(kFlatTextReading));
                tree->DeleteChildren(tree->root());
                if (label) ui::SetWindowText(label_, load_String(kFlatTextFailed));
            }
            if (locked && tree && tree->IsFrozen()) tree->Thaw();
            locked = false;
        });
    }
    ui::PostMessage(owner_, registered().personListFilled, 0, 0);
    // The host is used only during execute.
    host_ = nullptr;
    return result;
}

}  // namespace tavdlgx
