// The site model's operations: reset, the built-in theme, adding and removing
// pages, page IDs and page file names.
#include "editor/SiteModel.h"

#include "platform/FileSystem.h"

#include <cassert>
#include <chrono>
#include <random>
#include <unordered_set>

const std::string ProductWebAddress = "https://www.kestrune.example/weftora/";

std::string DefaultBottomLine() {
    return "Made using [link=" + ProductWebAddress + "]Kestrune Weftora[/link].";
}

bool SameTitle(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

bool IsOneFolderName(std::string_view name) {
    return kw::IsOneName(name) && name.find(':') == std::string_view::npos;
}

std::string PageFileName(const TSite& site, int index) {
    assert(index >= 0 && static_cast<size_t>(index) < site.Pages.size());
    if (index == 0)
        return "index.html";
    return "page" + site.Pages[static_cast<size_t>(index)].ID + ".html";
}

namespace {

std::uint32_t SystemTickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// True when `id` is `length` digits from "0" to "8", the form MakePageID draws.
bool IsDrawnForm(const std::string& id, size_t length) {
    if (id.size() != length)
        return false;
    for (char c : id)
        if (c < '0' || c > '8')
            return false;
    return true;
}

} // namespace

TSiteModel::TSiteModel() : TickCount(SystemTickCount) {
    NewSite();
}

void TSiteModel::NewSite() {
    Site.Title = "Untitled Site";
    Site.LastBuildDir.clear();
    Site.BottomLine = DefaultBottomLine();
    Site.Extras.clear();
    Site.Pages.clear();
    SetDefaultTheme();
}

void TSiteModel::SetDefaultTheme() {
    TThemeInfo& theme = Site.Theme;
    theme.Title = "(default)";
    theme.Info = "Default theme";
    theme.Template =
        "<head>%%EXTRAS_HEADSTART%%<title>%%TITLE%%</title>%%EXTRAS_HEADEND%%</head><body>"
        "%%EXTRAS_BODYSTART%%<h1>%%SITETITLE%%</h1><hr>%%MENU%%<hr><h2>%%PAGETITLE%%<br></h2>"
        "%%BODY%%<hr>%%BOTTOMLINE%% %%EXTRAS_BODYEND%%</body>";
    theme.MenuItem = "* <a href=\"%%MENUITEMURL%%\">%%MENUITEM%%</a><br>";
    theme.MenuItemActive = "* %%MENUITEM%%<br>";
    // The built-in theme has no screenshot and no files folder; keeping the
    // previous theme's would make builds copy that theme's files.
    theme.ShotFile.clear();
    theme.FilesPath.clear();
    theme.FilesDir.clear();
}

void TSiteModel::AddNewPage() {
    TPage page;
    page.Title = "Untitled Page";
    page.Code = "Place [i]Untitled Page[/i]'s code here!";
    page.ID = MakePageID();
    AppendPage(std::move(page));
}

void TSiteModel::AppendPage(TPage page) {
    Site.Pages.push_back(std::move(page));
    if (RefreshPageList)
        RefreshPageList();
}

std::string TSiteModel::MakePageID() const {
    std::unordered_set<std::string> taken;
    taken.reserve(Site.Pages.size());
    for (const TPage& page : Site.Pages)
        taken.insert(page.ID);

    // Four digits while any four-digit ID is free; once all are held, the
    // shortest length that still has a free one, so drawing always ends.
    size_t length = 4;
    for (size_t possible = 6561;; possible *= 9, ++length) {
        size_t held = 0;
        for (const std::string& id : taken)
            if (IsDrawnForm(id, length))
                ++held;
        if (held < possible)
            break;
    }

    std::minstd_rand random(TickCount ? TickCount() : SystemTickCount());
    std::uniform_int_distribution<int> digit(0, 8);
    std::string candidate(length, '0');
    for (;;) {
        for (char& c : candidate)
            c = static_cast<char>('0' + digit(random));
        if (!taken.contains(candidate))
            return candidate;
    }
}

void TSiteModel::DeletePage(int index) {
    assert(index >= 0 && static_cast<size_t>(index) < Site.Pages.size());
    Site.Pages.erase(Site.Pages.begin() + index);
    if (RefreshPageList)
        RefreshPageList();
}
