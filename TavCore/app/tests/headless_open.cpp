// Opens a family file through the core library as a program without a window does, and says how many
// persons it holds: "persons N" on standard output, exit 0; 1 when the file cannot be opened. Given a second
// path it saves the tree there too, and prints "open_s" and "save_s", the seconds each took.
#include <chrono>
#include <cstdio>

#include "model/IDocumentFile2.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FILE [SAVE_AS]\n", argv[0]);
        return 2;
    }
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> all;
    LONG count = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    if (FAILED(CreateFamilyTreeW(&tree)) || FAILED(tree.As(&document)) ||
        FAILED(document->FileOpen(text::from_Utf8(argv[1]).c_str(), nullptr)) || FAILED(tree.As(&persons)) ||
        FAILED(persons->get_Persons(&all)) || FAILED(all->get_Count(&count))) {
        std::fprintf(stderr, "%s cannot be opened\n", argv[1]);
        return 1;
    }
    std::printf("persons %ld\n", static_cast<long>(count));
    if (argc == 3) {
        const Clock::time_point opened = Clock::now();
        if (FAILED(document->FileSaveAs(text::from_Utf8(argv[2]).c_str(), nullptr))) {
            std::fprintf(stderr, "%s cannot be saved\n", argv[2]);
            return 1;
        }
        const auto seconds = [](Clock::duration span) { return std::chrono::duration<double>(span).count(); };
        std::printf("open_s %.3f\nsave_s %.3f\n", seconds(opened - started), seconds(Clock::now() - opened));
    }
    return 0;
}
