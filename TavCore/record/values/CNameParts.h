// The six parts of a person's name as shared features of the tree's feature lists: given name, nickname,
// surname, surname prefix, name suffix and title. No part is ever null: a missing part is the shared empty
// feature. Copies share the parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "TavCore/record/values/FeatureUse.h"

struct IFeatureCatalog;

class CNameParts {
public:
    CNameParts();
    CNameParts(const CNameParts& other);
    CNameParts& operator=(const CNameParts& other);
    virtual ~CNameParts();
    virtual HRESULT get_GivenNamePart(IFeature** out);
    virtual HRESULT get_NicknamePart(IFeature** out);
    virtual HRESULT get_SurnamePart(IFeature** out);
    virtual HRESULT get_PrefixPart(IFeature** out);
    virtual HRESULT get_SuffixPart(IFeature** out);
    virtual HRESULT get_TitlePart(IFeature** out);
    // Each setter stores the feature of its kind's list for the text.
    virtual HRESULT set_GivenName(const char16_t* text, IFeatureCatalog* catalog);
    virtual HRESULT set_Surname(const char16_t* text, IFeatureCatalog* catalog);
    virtual HRESULT set_Nickname(const char16_t* text, IFeatureCatalog* catalog);
    virtual HRESULT set_SurnamePrefix(const char16_t* text, IFeatureCatalog* catalog);
    virtual HRESULT set_NameSuffix(const char16_t* text, IFeatureCatalog* catalog);
    virtual HRESULT set_Title(const char16_t* text, IFeatureCatalog* catalog);
    const char16_t* get_GivenName() const;
    const char16_t* get_Nickname() const;
    const char16_t* get_Surname() const;
    const char16_t* get_SurnamePrefix() const;
    const char16_t* get_NameSuffix() const;
    const char16_t* get_Title() const;
    bool is_Set() const;
    // Given name, prefix, surname and suffix joined by single blanks, in the text ring.
    const char16_t* get_FullName() const;
    // Prefix, surname and suffix, in the text ring.
    const char16_t* format() const;
    // Which lines a file gave the name in (the ReadLine bits), so that a save writes them alike; any change
    // of a part forgets them.
    enum ReadLine : std::uint16_t {
        kGivenLine = 1,
        kNicknameLine = 2,
        kSurnameLine = 4,
        kPrefixLine = 8,
        kSuffixLine = 16,
        kTitleLine = 32,
        // The prefix was read from an NPFX line, not an SPFX line.
        kPrefixAsNpfx = 64,
        // The title was read from the person's own TITL line.
        kPersonTitleLine = 128,
        // The name was read from a file: the bits above hold.
        kRead = 256,
        // Three bits: the number of blanks plus one between the given name and the surname's slash of the
        // NAME line, where that is not one blank ("Victoria  /Hanover/", "Alice//"); 0 for one.
        kLineGapUnit = 512,
        kLineGapBits = 7 * kLineGapUnit,
        // The NAME line ends without the blank the save's spelling ends in ("Alice//"); for a gap of one
        // blank the blank is written, as readers drop it.
        kLineBareEnd = 4096,
    };
    // The most blanks the gap bits hold.
    static constexpr std::size_t kMostLineGap = 6;
    std::uint16_t read_Lines() const { return readLines_; }
    // The NAME line's blanks before the surname's slash, as the gap bits of the lines tell.
    static std::size_t line_Gap(std::uint16_t lines) {
        const unsigned gap = (lines & kLineGapBits) / kLineGapUnit;
        return gap ? gap - 1 : 1;
    }
    // The gap bits of that many blanks (at most kMostLineGap).
    static std::uint16_t line_GapBits(std::size_t blanks) {
        return blanks == 1 ? 0 : std::uint16_t((blanks + 1) * kLineGapUnit);
    }
    void set_ReadLines(std::uint16_t lines) { readLines_ = lines; }
    // The parts count as uses of their features, or give their uses back (FeatureUse).
    void set_Counted(bool counted);
    // Calls visit with the feature of each part, given name first.
    template <class Visit>
    void visit_Parts(Visit visit) const {
        for (Member part : {&CNameParts::givenName_, &CNameParts::nickname_, &CNameParts::surname_,
                            &CNameParts::prefix_, &CNameParts::suffix_, &CNameParts::title_})
            visit((this->*part).Get());
    }

private:
    using Member = FeatureUse CNameParts::*;
    HRESULT set_Part(Member part, LONG kind, const char16_t* text, IFeatureCatalog* catalog);
    // The non-empty parts joined by single blanks, in the text ring.
    const char16_t* join(std::initializer_list<Member> parts) const;

    // kind 0
    FeatureUse givenName_;
    // kind 0
    FeatureUse nickname_;
    // kind 1
    FeatureUse surname_;
    // kind 3
    FeatureUse prefix_;
    // kind 4
    FeatureUse suffix_;
    // kind 2
    FeatureUse title_;
    std::uint16_t readLines_ = 0;
};
