// Reusable drop targets for the dialogs' windows and controls: a plain window, a list view, a tree view and
// an edit field. Each takes the drag, highlights the item under the mouse where there are items, scrolls its
// control at the edges and hands the drop to its owner's sink. The dialog registers and revokes it through
// its registrar. No drag images: the toolkit shows its own drag feedback.
#pragma once

#include "TavDlgX/dragdrop/DropFaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/dragdrop.h"
#include "platform/win/types.h"

inline constexpr DWORD DROPEFFECT_SCROLL = 0x80000000;
inline constexpr DWORD MK_SHIFT = 0x0004;
inline constexpr DWORD MK_CONTROL = 0x0008;

// Ctrl and Shift move, Ctrl copies, anything else links.
DWORD drop_Effect(DWORD keys);

// The plain kind: the whole target window takes drops.
class CWindowDropTarget : public com::ComObject<IDropTarget, IDropRegistrar> {
public:
    ~CWindowDropTarget() override;

    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    HRESULT register_DropTarget() override;
    HRESULT revoke_DropTarget() override;

    // Detaches, then keeps the window and the sink.
    void attach(HWND target, IDropSink* sink);
    // Revokes and forgets the window.
    virtual void detach();
    // The shell's drag-image object: there is none here, so every drag goes without drag images.
    HRESULT get_DropHelper(IUnknown** out);
    // The focus frame around the target window during a drag.
    bool is_Highlighted() const { return highlighted_; }
    bool is_Registered() const { return registered_; }

protected:
    // What the kinds with a control add around the common steps.
    virtual void on_Enter() {}
    virtual void on_Over(DWORD, POINTL, DWORD*) {}
    virtual void on_Leave() {}
    // Before a drop: the highlight goes, the item under the mouse stays for fill_Item.
    virtual void on_Drop() { on_Leave(); }
    virtual void fill_Item(DropInfo&) {}

    void highlight(bool on);
    HWND target_ = nullptr;

private:
    ComPtr<IDataObject> data_;
    ComPtr<IDropSink> sink_;
    bool registered_ = false;
    bool highlighted_ = false;
};

// A list view: the row under the mouse is drop-highlighted; the list scrolls a row at its edges.
class CListDropTarget : public CWindowDropTarget {
public:
    void attach_Control(HWND list, HWND target, IDropSink* sink);
    void detach() override;
    LONG highlighted_Item() const { return item_; }

protected:
    void on_Enter() override { item_ = -1; }
    void on_Over(DWORD keys, POINTL point, DWORD* effect) override;
    void on_Leave() override;
    void on_Drop() override;
    void fill_Item(DropInfo& info) override;

private:
    void set_Highlight(LONG item);
    HWND list_ = nullptr;
    LONG item_ = -1;
};

// A tree view: the item under the mouse is drop-highlighted; a collapsed item opens on its button.
class CTreeDropTarget : public CWindowDropTarget {
public:
    void attach_Control(HWND tree, HWND target, IDropSink* sink);
    void detach() override;
    LONG_PTR highlighted_Item() const { return item_; }

protected:
    void on_Enter() override { item_ = 0; }
    void on_Over(DWORD keys, POINTL point, DWORD* effect) override;
    void on_Leave() override;
    void on_Drop() override;
    void fill_Item(DropInfo& info) override;

private:
    void set_Highlight(LONG_PTR item);
    HWND tree_ = nullptr;
    LONG_PTR item_ = 0;
};

// An edit field: its selection when the drag entered is kept and given back after the drag.
class CEditDropTarget : public CWindowDropTarget {
public:
    void attach_Control(HWND edit, HWND target, IDropSink* sink);
    void detach() override;

protected:
    void on_Enter() override;
    void on_Leave() override { restore_Selection(); }
    void fill_Item(DropInfo& info) override;

private:
    void restore_Selection();
    HWND edit_ = nullptr;
    long start_ = 0, end_ = 0;
};

// The factories: the object attached to its window (and control), its registrar through out. An outer
// object to aggregate into is not supported (CLASS_E_NOAGGREGATION).
HRESULT create_WindowDropTarget(IDropRegistrar** out, HWND target, IDropSink* sink, IUnknown* outer);
HRESULT create_SubclassDropTarget(IDropRegistrar** out, HWND target, HWND hooked, IDropSink* sink,
                                  IUnknown* outer);
HRESULT create_ListDropTarget(IDropRegistrar** out, HWND target, HWND list, IDropSink* sink, IUnknown* outer);
HRESULT create_TreeDropTarget(IDropRegistrar** out, HWND target, HWND tree, IDropSink* sink, IUnknown* outer);
HRESULT create_EditDropTarget(IDropRegistrar** out, HWND target, HWND edit, IDropSink* sink, IUnknown* outer);
