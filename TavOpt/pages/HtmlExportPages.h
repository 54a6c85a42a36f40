// The HTML export wizard's own pages over the export's configuration: the target folder and the upload, the
// indexes, the graphics, the author data and the output form. Each reads the configuration when it is
// made visible the first time and writes it back in its OK (at Finish); the configuration is the caller's.
#pragma once

#include <string>

#include "TavOpt/pages/COptionPage.h"
#include "model/IHtmlExportConfig.h"

namespace opt {

class CHtmlExportPage : public COptionPage {
public:
    CHtmlExportPage(UINT templateId, IHtmlExportConfig* config);

    IHtmlExportConfig* get_Config() const { return config_.Get(); }

private:
    ComPtr<IHtmlExportConfig> config_;
};

class CHtmlTargetPage : public CHtmlExportPage {
public:
    static constexpr UINT kTemplate = 8842;
    static constexpr int kWelcome = 8755, kFolder = 8341, kBrowse = 8251, kUpload = 8722, kConfigure = 8435;

    explicit CHtmlTargetPage(IHtmlExportConfig* config);

protected:
    void load_Values() override;
    void store_Values() override;

private:
    void browse();
    void configure_Site();
};

class CHtmlIndexPage : public CHtmlExportPage {
public:
    static constexpr UINT kTemplate = 8839;
    static constexpr int kIndexes = 8468;

    explicit CHtmlIndexPage(IHtmlExportConfig* config);

protected:
    void load_Values() override;
    void store_Values() override;
};

class CHtmlGraphicsPage : public CHtmlExportPage {
public:
    static constexpr UINT kTemplate = 9050;
    static constexpr int kUseBackground = 8265, kBackground = 8242, kBrowse = 8251, kPreview = 8667,
                         kCharts = 8268, kNumberA = 8443, kNumberB = 8339, kNumberC = 8420, kFormats = 8296;
    static constexpr int kLabelA = 8444, kLabelB = 8340, kLabelC = 8421;

    explicit CHtmlGraphicsPage(IHtmlExportConfig* config);

    // The preview's page: the background picture's path between the two fixed texts.
    static std::string preview_Html(const std::u16string& path);

protected:
    void load_Values() override;
    void store_Values() override;
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    void enable_Parts();
    void choose_Picture();
    void show_Preview();

    int a_ = 0, b_ = 10, c_ = 1;
};

class CHtmlAuthorPage : public CHtmlExportPage {
public:
    static constexpr UINT kTemplate = 8843;
    static constexpr int kName = 8299, kAddress = 8509, kEmail = 8367, kHomepage = 8454, kCopyright = 8308,
                         kBrowse = 8251;

    explicit CHtmlAuthorPage(IHtmlExportConfig* config);
    bool OnInitDialog() override;

protected:
    void load_Values() override;
    void store_Values() override;
};

class CHtmlOutputPage : public CHtmlExportPage {
public:
    static constexpr UINT kTemplate = 8840;
    static constexpr int kMakeHelp = 8267, kShowResult = 8270, kZip = 8741, kInstalled = 8277;

    explicit CHtmlOutputPage(IHtmlExportConfig* config);

protected:
    void load_Values() override;
    void store_Values() override;

private:
    void check_Compiler();
};

}  // namespace opt
