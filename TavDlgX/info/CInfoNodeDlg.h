// The information node pane (kind 58): any object of the family file shown as a node of a tree would show
// it, a small picture and two lines of its caption, the first in bold. It follows the object's modified and
// valid notifications, so what it shows stays current.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/StaticObject.h"

class CNodePicture;

inline constexpr UINT kInfoNodeTemplate = 8858;

class CInfoNodeDlg : public CEditDlg {
public:
    static constexpr int kCaption = 8472, kText = 8470, kPicture = 8458;

    explicit CInfoNodeDlg(IUnknown* context);
    ~CInfoNodeDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"InfoNodeDlg"; }
    // The information of the object, else of the other object, shown and followed.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // The pane's own operations.
    virtual HRESULT show_Object(IObjectInfo* object);
    virtual void enable_Controls(bool enable);
    virtual void update_Enabling();
    virtual void use_PictureLayout();
    virtual void use_TextLayout();
    virtual HRESULT refresh_Object();

    IObjectInfo* shown_Object() const { return object_.Get(); }
    bool is_PictureLayout() const { return pictureShown_; }
    bool is_TextLayout() const { return pictureHidden_; }
    CNodePicture* node_Picture() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    // The pane's listener of its object's states: not counted, it lives inside the pane.
    class CStateSink final : public com::UncountedFace<IChildState> {
    public:
        explicit CStateSink(CInfoNodeDlg& owner) : owner_(owner) {}
        HRESULT set_Modified(BOOL, IUnknown*, LONG_PTR) override { return owner_.refresh_Object(); }
        HRESULT set_Valid(BOOL, IUnknown*, LONG_PTR) override { return owner_.refresh_Object(); }

    private:
        CInfoNodeDlg& owner_;
    };

    HRESULT clear();

    ComPtr<IObjectInfo> object_;
    ComPtr<common::IAdviseList> connections_;
    CStateSink stateSink_{*this};
    bool pictureShown_ = false;
    bool pictureHidden_ = false;
};
