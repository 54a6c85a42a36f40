// Writes a family file as an HTML project: style sheet and images, every person page, the pages of each
// switched-on index, the main page, the index overview, the frameset and the help project files.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

struct IPersonManager;

namespace core {

class CHtmlProject;

class CHtmlProjectWriter {
public:
    CHtmlProjectWriter(IPersonManager* persons, CHtmlProject& project);

    // False when the user cancelled; what was written stays.
    bool Write();
    // The style sheet and the images folder.
    void prepare();

private:
    void write_Indices();
    void write_MainPage();
    void write_IndexOverview();
    void write_Frameset();

    ComPtr<IPersonManager> persons_;
    CHtmlProject& project_;
};

}  // namespace core
