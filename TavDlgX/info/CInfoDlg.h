// The person information pane (kind 32): one person at a glance in four property trees (the person's
// information, the parents, the families in which the person is a partner and the children of the family
// selected among them) beside the person's picture (the image pane, kind 2). A double click on a relative
// shows that relative in the same pane. The pane only shows and navigates; it edits nothing.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include <wx/font.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IBusyEvents.h"
#include "model/IClassInfo.h"
#include "model/IExportBook.h"
#include "model/IFamily.h"
#include "model/IImageEvents.h"
#include "model/IPerson.h"
#include "model/IPersonEvents.h"
#include "model/IText.h"
#include "platform/com/IObjectInfo.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/widgets/PropTree.h"

inline constexpr UINT kInfoTemplate = 8848;
// The information filter is the export book of the family tree's factory.
using IInfoFilter = IExportBook;

class CInfoDlg : public CEditDlg {
public:
    static constexpr int kPicturePane = 8458, kInfoHeading = 8471, kStatus = 8692, kParentsHeading = 8556,
                         kPartnersHeading = 8562, kMenuButton = 8355, kChildrenHeading = 8274;
    static constexpr int kInfoTree = 8473, kChildrenTree = 8273, kPartnersTree = 8563, kParentsTree = 8555;
    static constexpr UINT kMenu = 9054, kHostMenu = 9051;
    static constexpr UINT kExpand = 16735, kCollapse = 16708, kHelp = ui::commands::kHelp;
    // Mode bits: no progress announcements, no picture, compact (information only).
    static constexpr int kNoProgress = 0x100, kNoPicture = 0x400, kCompact = 0x800;
    // The kind of the picture pane.
    static constexpr int kPictureKind = 2;

    explicit CInfoDlg(IUnknown* context);
    ~CInfoDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"InfoDlg"; }
    // The person of the object, else of the other object, displayed.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The mode is stored and passed on; the pane is laid out again with the picture allowed.
    HRESULT set_Mode(int mode) override;
    HRESULT get_String(const char16_t** text) override;

    // The pane's own operations.
    virtual HRESULT Advise();
    virtual HRESULT has_Picture(IPerson* person);
    virtual HRESULT show_Person(IPerson* person);
    virtual HRESULT Display(ui::PropTree* tree, ui::PropTree::Item heading, IUnknown* object);
    virtual HRESULT Display(IPerson* person);
    virtual HRESULT DisplayParents(ui::PropTree* tree, IPerson* person);
    virtual HRESULT DisplayPartners(ui::PropTree* tree, IPerson* person);
    virtual HRESULT DisplayChildren(ui::PropTree* tree, IFamily* family);
    virtual HRESULT show_Picture(int controlId, IPerson* person);
    virtual void update_Layout(bool pictureAllowed);
    virtual HRESULT get_ObjectInfo(IUnknown* object, IObjectInfo** out);
    virtual void enable_Controls(bool enable);
    virtual void update_Enabling();
    virtual void show_Controls(bool show, std::initializer_list<int> ids);
    virtual void ensure_InfoFilter(IPerson* person);
    virtual HRESULT refresh_Person();

    // Handlers of the trees' events, as a user's action calls them.
    void on_PartnerSelected();
    void on_Activated(ui::PropTree* tree, ui::PropTree::Item item);
    void on_Expanding(ui::PropTree* tree, ui::PropTree::Item item);
    void on_InfoFocus();

    ui::PropTree* prop_Tree(int id) const;
    IPerson* shown_Person() const { return person_.Get(); }
    IFamily* shown_Family() const { return family_.Get(); }
    IInfoFilter* info_Filter() const { return filter_.Get(); }
    // The object an item stands for (no new reference).
    IUnknown* item_Object(ui::PropTree* tree, ui::PropTree::Item item) const;
    // Whether the mode has the bit; a mode never set (-1) has none.
    bool has_Mode(int bit);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CInfoDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override { return owner_->get_String(text); }
        HRESULT put_Text(const char16_t*) override { return E_NOTIMPL; }

    private:
        CInfoDlg* owner_;
    };
    class CClassFace final : public com::MemberFace<IClassInfo> {
    public:
        explicit CClassFace(CInfoDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        const char16_t* get_ClassName() override { return u"CInfoDlg"; }
        const GUID* get_ClassId() override;
    };
    // Busy reports: a begin_Busy text goes into the status line, set_Progress is held back in mode 0x100;
    // then the base's relay of the same face passes the call on.
    template <class Face>
    class CBusyFace final : public com::MemberFace<Face> {
    public:
        explicit CBusyFace(CInfoDlg* owner)
            : com::MemberFace<Face>(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT begin_Busy(const char16_t* text) override {
            owner_->show_Status(text);
            const ComPtr<Face> face = relay();
            return face ? face->begin_Busy(text) : S_OK;
        }
        HRESULT end_Busy() override {
            const ComPtr<Face> face = relay();
            return face ? face->end_Busy() : S_OK;
        }
        HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
            if (owner_->has_Mode(kNoProgress)) return S_OK;
            if (const ComPtr<Face> face = relay()) {
                const HRESULT hr = face->set_Progress(object, context);
                if (FAILED(hr)) return hr;
            }
            return S_OK;
        }

    private:
        // The base's relay of the same events to the dialog's own listeners.
        ComPtr<Face> relay() const {
            if constexpr (std::is_same_v<Face, IBusyEvents>)
                return owner_->busy_Events();
            else
                return owner_->busy_Notify();
        }
        CInfoDlg* owner_;
    };
    class CImageFace final : public com::MemberFace<IImageEvents> {
    public:
        explicit CImageFace(CInfoDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnObjectChanged(IUnknown*, LONG_PTR) override { return owner_->refresh_Person(); }
        HRESULT OnObjectReleased(IUnknown*) override { return owner_->refresh_Person(); }

    private:
        CInfoDlg* owner_;
    };

    // The tree's person changes: the shown person, renamed in the person editor or by an undo, is shown
    // anew.
    class CPersonChangeFace final : public com::MemberFace<IPersonEvents> {
    public:
        explicit CPersonChangeFace(CInfoDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
        HRESULT OnPersonChanged(LONG_PTR value) override;
        HRESULT OnPersonsChanged(IUnknown*) override { return S_OK; }
        HRESULT OnPartnerReplaced(LONG_PTR, LONG_PTR) override { return S_OK; }

    private:
        CInfoDlg* owner_;
    };

    void clear_Trees();
    // A tree item that holds the object (one reference in the held list).
    void hold(ui::PropTree* tree, ui::PropTree::Item item, IUnknown* object);
    // The information items of the object under the item; a failure ends the filling.
    HRESULT add_InfoItems(ui::PropTree* tree, ui::PropTree::Item item, IObjectInfo* info);
    HRESULT fill_NextLevel(ui::PropTree* tree, ui::PropTree::Item item);
    HRESULT show_Information();
    // An item for the object's information (label and value of its caption, its icon), carrying the object.
    HRESULT add_ObjectItem(ui::PropTree* tree, ui::PropTree::Item parent, IUnknown* object,
                           ui::PropTree::Item* out);
    // The first item from this one upwards whose object answers the interface.
    IUnknown* find_Upwards(ui::PropTree* tree, ui::PropTree::Item item, REFIID iid) const;
    void show_Menu(const POINT& at);
    void show_Status(const char16_t* text);
    bool is_Compact() { return has_Mode(kCompact); }

    ComPtr<IPerson> person_;
    ComPtr<IFamily> family_;
    wxFont headingFont_;
    std::vector<ComPtr<IUnknown>> held_;
    ComPtr<IInfoFilter> filter_;
    CTavImageList icons_;
    bool destroying_ = false;
    bool ready_ = false;  // the window is initialised
    ComPtr<common::IAdviseList> connections_;
    CTextFace text_{this};
    CClassFace class_{this};
    CBusyFace<IBusyNotify> busyNotify_{this};
    CBusyFace<IBusyEvents> busyEvents_{this};
    CImageFace images_{this};
    CPersonChangeFace personChanges_{this};
};

// The families in the order of their marriages; where either has no marriage date, by object identity.
void sort_ByMarriage(std::vector<ComPtr<IFamily>>& families);
