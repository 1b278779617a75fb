// A fixture for tests of the shipped data: the editor reads its data relative
// to the current directory, so each test runs inside the data folder of the
// source tree, with scripted prompts, and leaves both as they were. It also
// gives the themes and extras as the editor's own dialogs give them to a
// site, and reads back and builds sites as the editor does.
#pragma once

#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/ExtrasWorkingCopy.h"
#include "dialogs/ThemeScan.h"
#include "editor/SiteBuild.h"
#include "editor/SiteFile.h"
#include "editor/SiteModel.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

class InDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(KW_DATA_DIR);
        kw::SetCurrentPrompts(&prompts_);
    }
    void TearDown() override {
        kw::SetCurrentPrompts(nullptr);
        std::filesystem::current_path(old_);
    }

    // The installed themes as the theme chooser reads them, then the
    // built-in one.
    static std::vector<TThemeInfo> ShippedThemesAndBuiltIn() {
        std::vector<TThemeInfo> themes = ScanThemes();
        themes.push_back(TSiteModel().Site.Theme);
        return themes;
    }

    // Every extra of the catalogue ticked at its defaults, as the extras
    // dialog gives them to a site that has none.
    static std::vector<TSiteExtra> EveryExtraAtItsDefaults() {
        return BuildSiteExtras(ExtrasCatalogue, std::vector<bool>(ExtrasCatalogue.size(), true),
                               LoadWorkingValues(ExtrasCatalogue, TSite{}));
    }

    // `site` written as the editor saves it and read back into `model` as it
    // opens a site file.
    static void ReadBack(const TSite& site, TSiteModel& model) {
        TKrnDataStorage written;
        WriteSiteTree(site, written);
        TKrnDataStorage read;
        read.LoadFromString(written.SaveToString());
        ReadSiteTree(read, model);
    }

    // Builds `site` with the editor's build into `folder`, made if missing,
    // answering its question with Yes; false when nothing was built. A
    // failure part-way throws, as the build does.
    bool BuildInto(TSite& site, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        prompts_.QueueYesNo(true);
        return BuildSite(site, folder.string(), prompts_, nullptr).has_value();
    }

    kw::ScriptedPrompts prompts_;

private:
    std::filesystem::path old_;
};
