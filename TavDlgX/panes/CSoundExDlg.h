// The Soundex pane: the phonetic code of a name, computed as the name is typed. Other code puts a name in and
// reads the code out through its IText face.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/ISoundEx.h"
#include "model/IText.h"

inline constexpr UINT kSoundExTemplate = 8896;

class CSoundExDlg : public CEditDlg {
public:
    static constexpr int kNameField = 8518, kCodeField = 8679, kMenuButton = 8355;

    explicit CSoundExDlg(IUnknown* context);
    ~CSoundExDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SoundExDlg"; }
    // Keeps the first of the two objects that computes codes.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // The code of the name field's text.
    HRESULT update_Code();
    // E_FAIL without a code object; a failed computation leaves the code field as it was.
    HRESULT show_CodeOf(const std::u16string& name);

protected:
    // The menu button is the library's hover button.
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CSoundExDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override;

    private:
        CSoundExDlg* owner_;
        std::u16string code_;
    };

    CTextFace text_{this};
    ComPtr<ISoundEx> soundEx_;
};
