// The author data printed on the exported pages: e-mail, copyright line, creator, homepage and address. A
// record starts from the product's registry values (or what the system knows about the user) and writes its
// texts back there when it goes. The core and the options' user page link this one source (texts through the
// linking module).
#pragma once

#include <string>

#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"

namespace core {

struct UserTexts {
    std::u16string copyright;
    std::u16string email;
    std::u16string homepage;
    std::u16string address;
    std::u16string creator;
    bool operator==(const UserTexts&) const = default;
};

class CUser final : public com::ComObject<IConfigurable, ICloneable> {
public:
    CUser();
    explicit CUser(const UserTexts& texts) : texts_(texts) {}
    ~CUser() override;

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    void load_Defaults();
    void store_Defaults() const;

    UserTexts& texts() { return texts_; }
    const UserTexts& texts() const { return texts_; }

private:
    UserTexts texts_;
};

}  // namespace core
