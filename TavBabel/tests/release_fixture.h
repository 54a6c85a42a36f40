// A stand-in language object with made-up texts and a small project tree for the release tool's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "model/IBabel.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"

namespace release_test {

// Texts "m<id>-<code>" unless set; the current language and its switches are recorded.
class FakeBabel final : public com::ComObject<IBabel> {
public:
    // Keyed by language and text number. Language -1 holds a text for every language, which a text
    // set for one particular language overrides.
    std::map<std::pair<int, UINT>, std::u16string> texts;
    // Counts each accepted call of set_Language, even one that selects the language already in
    // use.
    int switches = 0;

    // Looks for a text of the current language first, then for one under -1, and otherwise builds
    // a recognisable one: number 9 in language 1 gives "m9-en".
    LPCWSTR get_Text(UINT id) override {
        // Indexed by language_ without a check here, so set_Language must keep the index between 0
        // and 4.
        static const char16_t* const kCodes[] = {u"de", u"en", u"fr", u"dk", u"se"};
        const auto found = texts.find({language_, id});
        const auto any = texts.find({-1, id});
        std::u16string value = u"m" + text::from_Utf8(std::to_string(id)) + u"-" + kCodes[language_];
        if (found != texts.end())
            value = found->second;
        else if (any != texts.end())
            value = any->second;
        // Like the real object's texts, a text stays valid until the language is switched.
        return cache_.insert_or_assign({language_, id}, std::move(value)).first->second.c_str();
    }
    // Does not interpret placeholders: it appends the first insert to the text after a space. That
    // insert must point to a zero-terminated UTF-16 string. The result lives in one shared buffer
    // and lasts only until the next call.
    LPCWSTR format_Text(UINT id, const DWORD_PTR* inserts) override {
        formatted_ = std::u16string(get_Text(id)) + u" " + reinterpret_cast<const char16_t*>(inserts[0]);
        return formatted_.c_str();
    }
    HRESULT translate_Window(HWND) override { return S_OK; }
    HRESULT translate_Menu(HMENU) override { return S_OK; }
    bool set_Language(int index) override {
        // A refused index changes neither the language nor the texts handed out, and is not
        // counted.
        if (index < 0 || index > 4) return false;
        // Only a real change drops the cached strings, so selecting the same language again leaves
        // earlier pointers valid.
        if (index != language_) cache_.clear();
        language_ = index;
        ++switches;
        return true;
    }
    int get_Language() override { return language_; }
    bool translate_Dialog(HWND) override { return true; }
    bool translate_Popup(HMENU) override { return true; }

private:
    int language_ = 0;
    // Owns the strings behind the pointers that get_Text returns. Returning a pointer into a local
    // string would leave it dangling.
    std::map<std::pair<int, UINT>, std::u16string> cache_;
    std::u16string formatted_;
};

// A project tree in a temporary folder: "bin" is the program's folder, "Stemvale" the maker's sources.
class ReleaseTree : public ::testing::Test {
protected:
    // The seed and the test's name make the folder's name, so different tests do not share a tree.
    // Whatever an earlier run left under the same name is removed first.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("tav_release_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        // The list holds files to be picked up as well as files to be passed over, such as
        // samples/sub/deep.txt. "Install" and "install" are two separate folders where the file
        // system tells case apart, so the spelling matters.
        for (const char* file : {"bin/Quivet.exe",
                                 "bin/Babel.exe",
                                 "bin/TavOleDB.ocx",
                                 "bin/gdiplus.dll",
                                 "bin/Backup.gfl",
                                 "bin/sippin.exe",
                                 "bin/sippinps.dll",
                                 "bin/MSMAPI32.OCX",
                                 "bin/hhupd.exe",
                                 "bin/fonts/arial.ttf",
                                 "bin/fonts/QXSYMBOL.TTF",
                                 "bin/samples/one.txt",
                                 "bin/samples/two.txt",
                                 "bin/samples/sub/deep.txt",
                                 "bin/data/royals92.ged",
                                 "bin/konfiguration/base.sfg",
                                 "bin/arial32.exe",
                                 "Stemvale/quivet/log4j.xml",
                                 "Stemvale/homepage/VoziZidid/Vozizidid.chm",
                                 "Stemvale/Install/SourceData/german/tips.txt",
                                 "Stemvale/Install/SourceData/english/tips.txt",
                                 "Stemvale/Install/SourceData/german/LicTempl.txt",
                                 "Stemvale/Install/SourceData/contact.txt",
                                 "Stemvale/install/German-2-5.1.11.isl",
                                 "Stemvale/install/wizardlarge.bmp",
                                 "Stemvale/install/wizardsmall.bmp",
                                 "Stemvale/handbuch/de/Handbuch.chm",
                                 "Stemvale/handbuch/de/Handbuch.pdf",
                                 "outside.txt",
                                 "bin/vcredist/MFC71.dll",
                                 "Stemvale/SourceData/gdiplus.dll"}) {
            // Everything goes below "tree", one level under root_. This leaves root_ itself as a
            // place outside the project for secret.txt.
            const std::filesystem::path path = root_ / "tree" / file;
            // An ofstream creates no folders, so the parent must exist before the file is opened.
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << file;
        }
        // A file beside the tree, which no name may reach.
        std::ofstream(root_ / "secret.txt") << "secret";
        // The texts are set under language -1 so that they hold in whatever language an installer
        // selects. Number 4102 names the manual, which has to match the file under handbuch/de for
        // the CD edition to find it.
        babel_ = com::make_object<FakeBabel>();
        babel_->texts[{-1, 4096}] = u"Ostrelle";
        babel_->texts[{-1, 4097}] = u"5.2";
        babel_->texts[{-1, 4098}] = u"Ostrelle";
        babel_->texts[{-1, 4102}] = u"Handbuch.chm";
        babel_->texts[{-1, 4693}] = u"OLE &DB";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The program's folder, one level below the tree's root, so ".." from here is still inside the
    // project.
    std::filesystem::path base() const { return root_ / "tree" / "bin"; }
    std::string tree() const { return (root_ / "tree").string(); }

    std::filesystem::path root_;
    // Tests change the texts and the language through this pointer while an installer uses the
    // same object.
    ComPtr<FakeBabel> babel_;
};

}  // namespace release_test
