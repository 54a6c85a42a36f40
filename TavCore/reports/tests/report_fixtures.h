// Small stand-ins for the report tests: a byte stream that can fail when full, a sink that records what the
// report says, an information node and a person set.
#pragma once

#include <string>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/reports/IReportSink.h"
#include "model/IObjectCollection.h"
#include "model/IObjectInfo.h"
#include "model/IObjectSequence.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/stream.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace reporttest {

// Collects what is written; past the limit a write fails as on a full disk.
class CByteStream final : public com::ComObject<IStream> {
public:
    // The default limit, npos, is the largest size_t, so a stream built without one never reports
    // itself full.
    explicit CByteStream(std::size_t limit = std::string::npos) : limit_(limit) {}
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // A write is taken whole or refused whole. With a limit of 10 and 8 bytes held, a write of 3
    // would make 11 and fails with nothing added, while a later write of 2 still fits.
    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        // Zeroed before the limit check, so a refused write reports 0 bytes instead of leaving the
        // caller's old count.
        if (written) *written = 0;
        if (bytes.size() + count > limit_) return STG_E_MEDIUMFULL;
        bytes.append(static_cast<const char*>(data), count);
        if (written) *written = count;
        return S_OK;
    }
    // Because Seek fails, CRtfWriter::begin_Output turns this stream down, and an RTF sink over it
    // builds the document first and writes it in finish.
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

    std::string bytes;

private:
    std::size_t limit_;
};

// Records the report as text: breaks as "|", "\t" and "~", styles as "<flags" ... ">".
class CRecordingSink final : public com::ComObject<IReportSink> {
public:
    HRESULT put_Break(LONG kind) override {
        // A kind outside 0 to 2 adds nothing to the record and still succeeds.
        text += kind == 0 ? u"|" : kind == 1 ? u"\t" : kind == 2 ? u"~" : u"";
        return S_OK;
    }
    HRESULT put_Text(const char16_t* value) override {
        // A null text is recorded as "(null)", so an expected string can tell it from an empty
        // text, which leaves no trace.
        text += value ? value : u"(null)";
        return S_OK;
    }
    // The flags are written in decimal with no separator after them: begin_Style(3),
    // put_Text(u"Ab") and end_Style record "<3Ab>".
    HRESULT begin_Style(LONG flags) override {
        text += u"<" + text::widen(std::to_string(flags));
        return S_OK;
    }
    HRESULT end_Style() override {
        text += u">";
        return S_OK;
    }
    // Direct heading calls leave nothing in the record; a heading asked for through begin_Style
    // shows up in its flags number.
    HRESULT begin_Heading1() override { return S_OK; }
    HRESULT begin_Heading2() override { return S_OK; }
    HRESULT begin_Heading3() override { return S_OK; }

    std::u16string text;
};

// A description with a kind, an optional display text and sub-items.
class CFakeInfo final : public com::ComObject<IObjectInfo> {
public:
    CFakeInfo(std::u16string kind, const char16_t* text, InfoRows children = {})
        : kind_(std::move(kind)),
          hasText_(text != nullptr),
          text_(text ? text : u""),
          children_(std::move(children)) {}
    HRESULT query_Object(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // Both answers point into this object's own strings, so they are valid only while the object
    // lives. Either argument may be null when the caller wants just the other.
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = kind_.c_str();
        if (text) *text = hasText_ ? text_.c_str() : nullptr;
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        return make_InfoCollection(IID_IObjectSequence, children_, reinterpret_cast<void**>(out));
    }

private:
    std::u16string kind_;
    bool hasText_;
    std::u16string text_;
    InfoRows children_;
};

inline com::ComPtr<IObjectInfo> info(std::u16string kind, const char16_t* text, InfoRows children = {}) {
    return com::make_object<CFakeInfo>(std::move(kind), text, std::move(children));
}

// A person set over any objects.
class CFakeSet final : public com::ComObject<IPersonManager> {
public:
    // The members move into one reference-counted holder, and get_Persons builds each collection
    // over that same holder.
    explicit CFakeSet(std::vector<com::ComPtr<IUnknown>> members)
        : holder_(com::make_object<core::CVectorHolder<com::ComPtr<IUnknown>>>(std::move(members))) {}
    HRESULT get_Persons(IObjectCollection** out) override {
        return core::make_Collection(out, holder_.Get(), core::HeldItems<IUnknown>{holder_.Get()});
    }

private:
    com::ComPtr<core::CVectorHolder<com::ComPtr<IUnknown>>> holder_;
};

inline com::ComPtr<IUnknown> named(const char16_t* text) {
    return com::make_object<core::CStringItem>(text);
}

}  // namespace reporttest
