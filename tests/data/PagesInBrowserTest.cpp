// Built pages of a site written beyond ASCII: the shipped themes must keep
// building exactly the pages they built before.
#include "InDataFolder.h"
#include "dialogs/ThemeScan.h"
#include "editor/SiteBuild.h"
#include "editor/SiteModel.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSiteTitle = "Sch\xC3\xB6n Wandern \xE2\x80\x94 "
                               "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D";
const std::string kAbout = "\xC3\x9C"
                           "ber uns";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kGreeting = "Gr\xC3\xBC\xC3\x9F"
                              "e aus Z\xC3\xBCrich, \xC2\xBD \xE2\x82\xAC";

// Three pages, two of them with IDs beyond ASCII, each with a page link.
TSite NonAsciiSite(const TThemeInfo& theme) {
    TSite site;
    site.Title = kSiteTitle;
    site.BottomLine = "Made in Z\xC3\xBCrich";
    site.Theme = theme;
    site.Pages = {
        {"Willkommen", kGreeting + " [page=" + kAbout + "]mehr[/page]", "0000"},
        {kAbout, "Wir wandern gern. [page=" + kJapanese + "]" + kJapanese + "[/page]",
         "caf\xC3\xA9"},
        {kJapanese, "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D [page=Willkommen]home[/page]",
         "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    return site;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PagesInBrowser : public InDataFolder {
protected:
    void Build(TSite& site, const fs::path& folder) {
        fs::create_directories(folder);
        prompts_.QueueYesNo(true);
        ASSERT_TRUE(BuildSite(site, folder.string(), prompts_, nullptr));
        ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});
    }
};

// The page files of a site built with each shipped theme, byte for byte as
// kept in tests/data/expected-pages, one folder per theme.
TEST_F(PagesInBrowser, ShippedThemesBuildTheSamePageFilesAsBefore) {
    kwtest::TempDir out;
    const std::vector<TThemeInfo> themes = ScanThemes();
    ASSERT_EQ(themes.size(), 3u);
    for (const TThemeInfo& theme : themes) {
        std::string name;
        for (char c : theme.Title)
            if (c != ' ')
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        TSite site = NonAsciiSite(theme);
        Build(site, out.path() / name);
        const fs::path expected = fs::path(KW_EXPECTED_PAGES_DIR) / name;
        std::vector<std::string> built, kept;
        for (const auto& e : fs::directory_iterator(out.path() / name))
            if (e.is_regular_file())
                built.push_back(e.path().filename().string());
        for (const auto& e : fs::directory_iterator(expected))
            kept.push_back(e.path().filename().string());
        std::sort(built.begin(), built.end());
        std::sort(kept.begin(), kept.end());
        ASSERT_EQ(built, kept);
        for (const std::string& file : kept)
            EXPECT_TRUE(ReadBytes(out.path() / name / file) == ReadBytes(expected / file))
                << file << " differs from " << (expected / file).string();
    }
}

} // namespace
