// The configuration of the first chart: fonts, flags, numbered values and texts, layout actions.
#pragma once

#include "platform/com/unknown.h"

struct IGraphConfig : IUnknown {
    TAV_INTERFACE(IGraphConfig, IUnknown, "D739E5B3-646C-448C-B22C-695B4EA983A8")
    // Either out pointer may be null; the face stays owned by the configuration.
    virtual HRESULT get_Font(const char16_t** face, int* size) = 0;
    // A null face or a size of 0 keeps that part.
    [[nodiscard]] virtual HRESULT put_Font(const char16_t* face, int size) = 0;
    // 0 shadow, 1 photos, 2 male line, 3 female line, 4 suppressed empty lines of the feature list.
    virtual HRESULT get_Flag(int which, bool* value) = 0;
    [[nodiscard]] virtual HRESULT put_Flag(int which, bool value) = 0;
    virtual HRESULT get_Value(int id, int* value, int index) = 0;
    [[nodiscard]] virtual HRESULT put_Value(int id, int value, int index) = 0;
    // The text stays owned by the configuration.
    virtual HRESULT get_Text(int id, const char16_t** text, int index) = 0;
    [[nodiscard]] virtual HRESULT put_Text(int id, const char16_t* text) = 0;
    // 0, 1, 2 rotate left, rotate right, mirror; 5 to 9 the layout mode.
    virtual HRESULT do_Action(int action) = 0;
    virtual HRESULT SetToDefault() = 0;
    virtual HRESULT get_FileName(const char16_t** path) = 0;
    // A view for person boxes (IID of IPerson) or family boxes (IID of IFamily).
    virtual HRESULT get_BoxConfig(REFIID kind, void** out) = 0;
};

inline constexpr const IID& IID_IGraphConfig = IGraphConfig::tav_iid;
