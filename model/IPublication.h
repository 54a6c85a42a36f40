// The publication a source cites. Text getters hand out the held texts.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Reads and changes the details of a cited publication. Reference, title and edition can be read
// as text or as a feature with its type, but are written as text alone. Editor, date and images
// have getters without a matching put.
struct IDate;
struct IFeature;
struct IImageManager;
struct IUser;

// The order of the methods fixes their vtable slots, so inserting or moving one breaks callers
// built against the same id.
struct IPublication : IUnknown {
    TAV_INTERFACE(IPublication, IUnknown, "D9322F4B-BDFF-4134-A696-2ED7FA919487")
    virtual HRESULT get_Editor(IUser** editor) = 0;
    virtual HRESULT get_Date(IDate** date) = 0;
    virtual HRESULT get_Images(IImageManager** images) = 0;
    // Either out may be null.
    virtual HRESULT get_ReferenceFeature(IFeature** feature, IUnknown** type) = 0;
    // The pointer refers to text the publication holds: the caller must not free it or use it
    // after the publication is gone.
    virtual HRESULT get_Reference(const char16_t** text) = 0;
    virtual HRESULT get_Position(const char16_t** text) = 0;
    virtual HRESULT get_Page(const char16_t** text) = 0;
    virtual HRESULT get_TitleFeature(IFeature** feature, IUnknown** type) = 0;
    virtual HRESULT get_Title(const char16_t** text) = 0;
    virtual HRESULT get_EditionFeature(IFeature** feature, IUnknown** type) = 0;
    virtual HRESULT get_Edition(const char16_t** text) = 0;
    virtual HRESULT get_Issue(const char16_t** text) = 0;
    virtual HRESULT get_Series(const char16_t** text) = 0;
    [[nodiscard]] virtual HRESULT put_Reference(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Position(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Page(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Title(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Edition(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Issue(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Series(const char16_t* text) = 0;
};

inline constexpr const IID& IID_IPublication = IPublication::tav_iid;
