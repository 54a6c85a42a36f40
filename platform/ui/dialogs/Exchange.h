// Data exchange between a dialog's members and its controls (by control id), one direction per run: loading
// fills the controls, saving reads them back. A field that does not parse stops the run: the platform's
// message is shown, the field gets the focus and failed() tells the dialog not to go on.
#pragma once

#include <string>

#include "platform/win/types.h"

class wxWindow;

namespace ui {

class Exchange {
public:
    Exchange(HWND dialog, bool save) : dialog_(dialog), save_(save) {}

    bool saving() const { return save_; }
    bool failed() const { return failed_; }
    HWND dialog() const { return dialog_; }

    // Edits, combo fields, labels and spin fields.
    void text(int id, std::u16string& value);
    // Whole and decimal numbers in an edit or spin field; a field that is no number fails the run.
    void number(int id, int& value);
    void number(int id, double& value);
    // A whole number from 0 up (a sign fails the run), and a decimal number within the range of a float,
    // written with the fewest digits that read back the same value.
    void number(int id, unsigned& value);
    void number(int id, float& value);
    // A check box: 0 clear, 1 ticked, 2 undetermined (three-state boxes).
    void check(int id, int& value);
    // The group of radio buttons that starts at `id`: the index of the chosen one, -1 for none.
    void radio(int id, int& index);
    // The chosen entry of a combo or list box, -1 for none.
    void index(int id, int& value);
    // The position of a slider.
    void slider(int id, int& position);
    // After a number was read: a value outside low..high fails the run with the range in the message.
    void range(int id, long long value, long long low, long long high);

private:
    // The control, or null (a missing control fails the run: the dialog and its exchange disagree).
    wxWindow* control(int id);
    void fail(wxWindow* field, std::u16string_view message);

    HWND dialog_;
    bool save_;
    bool failed_ = false;
};

}  // namespace ui
