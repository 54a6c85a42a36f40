// The person a source names as its publisher, with a comment: the person shown read-only in the
// information pane with the person's name beside it, the comment in a note pane. The person is chosen,
// created, opened or dropped through the menu and written to the publisher when the host applies the pane.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPerson.h"
#include "model/IPublisher.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kPublisherTemplate = 8883;

class CPublisherDlg : public CEditDlg {
public:
    static constexpr int kInfo = 8470, kMenuButton = 8355, kName = 8309, kCommentLabel = 8294,
                         kComment = 8293;
    static constexpr UINT kMenu = 9072;
    static constexpr UINT kNewPerson = 16427, kFind = ui::commands::kEditFind, kInformation = 16682,
                          kRemovePerson = 16408;
    static constexpr int kInfoKind = 32, kNoteKind = 42;
    // The information pane shows the person read-only.
    static constexpr int kInfoMode = 0xB00;

    explicit CPublisherDlg(IUnknown* context);
    ~CPublisherDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"PublisherDlg"; }

    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Without a publisher never; else S_OK when a hosted pane changed or the person shown is not the one the
    // publisher had (two missing persons count as different).
    HRESULT is_Modified() override;
    // The hosted panes first; then the person shown goes to the publisher.
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlg::apply_All;

    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    HRESULT show_Person(IPerson* person);
    HRESULT show_Publisher(IPublisher* publisher);

    IPerson* shown_Person() const { return shown_.Get(); }
    IPublisher* publisher() const { return publisher_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    void add_Commands();
    HRESULT pass_To(int control, IUnknown* object);

    ComPtr<IPublisher> publisher_;
    ComPtr<IPerson> shown_;
    ComPtr<IPerson> original_;
};
