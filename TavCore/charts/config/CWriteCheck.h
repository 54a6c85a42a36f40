// A store in front of another that passes every call on and remembers whether any write failed, so that a
// writer of many values learns at the end whether all of them arrived.
#pragma once

#include "TavCommon/settings/IProperties.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

// Forwards each call to the inner store unchanged and returns that store's own result, so a writer
// can use it in place of the real one. The write calls also go through track, which folds their
// results into a single flag; the caller asks all_Written once the last value is out. Reads and
// section calls leave the flag alone.
class CWriteCheck final : public com::ComObject<IProperties> {
public:
    explicit CWriteCheck(IProperties* inner) : inner_(inner) {}
    // Also true when nothing has been written yet, as the flag starts out true.
    bool all_Written() const { return ok_; }

    // A section that cannot be entered or left does not show in all_Written; a caller that cares
    // has to look at the result returned here.
    bool set_Section(const char16_t* name) override { return inner_->set_Section(name); }
    bool push_Section(const char16_t* name) override { return inner_->push_Section(name); }
    bool pop_Section() override { return inner_->pop_Section(); }
    bool read_Struct(const char16_t* k, void* b, UINT s) override { return inner_->read_Struct(k, b, s); }
    // The text pointer put into v comes from the inner store, so it stays valid just as long as
    // that store keeps it.
    bool read_String(const char16_t* k, const char16_t** v, const char16_t* d) override {
        return inner_->read_String(k, v, d);
    }
    bool read_Bool(const char16_t* k, bool* v, bool d) override { return inner_->read_Bool(k, v, d); }
    bool read_Long(const char16_t* k, LONG* v, LONG d) override { return inner_->read_Long(k, v, d); }
    bool read_Int(const char16_t* k, int* v, int d) override { return inner_->read_Int(k, v, d); }
    bool read_UShort(const char16_t* k, USHORT* v, USHORT d) override { return inner_->read_UShort(k, v, d); }
    bool read_Short(const char16_t* k, SHORT* v, SHORT d) override { return inner_->read_Short(k, v, d); }
    bool read_Double(const char16_t* k, double* v, double d) override { return inner_->read_Double(k, v, d); }
    bool read_Float(const char16_t* k, float* v, float d) override { return inner_->read_Float(k, v, d); }
    bool read_Path(const char16_t* k, const char16_t** v, const char16_t* d) override {
        return inner_->read_Path(k, v, d);
    }
    // A new write method has to go through track as well, or its failures would go unnoticed.
    bool write_Struct(const char16_t* k, const void* d, UINT s) override {
        return track(inner_->write_Struct(k, d, s));
    }
    bool write_String(const char16_t* k, const char16_t* v) override {
        return track(inner_->write_String(k, v));
    }
    bool write_Bool(const char16_t* k, bool v) override { return track(inner_->write_Bool(k, v)); }
    bool write_Long(const char16_t* k, LONG v) override { return track(inner_->write_Long(k, v)); }
    bool write_Int(const char16_t* k, int v) override { return track(inner_->write_Int(k, v)); }
    bool write_UShort(const char16_t* k, USHORT v) override { return track(inner_->write_UShort(k, v)); }
    bool write_Short(const char16_t* k, SHORT v) override { return track(inner_->write_Short(k, v)); }
    bool write_Double(const char16_t* k, double v) override { return track(inner_->write_Double(k, v)); }
    bool write_Float(const char16_t* k, float v) override { return track(inner_->write_Float(k, v)); }
    bool write_Path(const char16_t* k, const char16_t* p) override { return track(inner_->write_Path(k, p)); }

private:
    // One failure sticks: results of true, false and true leave the flag false, though the last
    // caller still gets true.
    bool track(bool written) {
        ok_ = ok_ && written;
        return written;
    }

    com::ComPtr<IProperties> inner_;
    // Nothing sets this back to true, so a separate round of writing needs a new object.
    bool ok_ = true;
};

}  // namespace TavGraph
