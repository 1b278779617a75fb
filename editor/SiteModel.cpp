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
    std::string name(kPageFilePrefix);
    name += site.Pages[static_cast<size_t>(index)].ID;
    name += kPageFileSuffix;
    return name;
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
    // The editor's text is UTF-8. Without saying so, a page served with no
    // character set is read as windows-1252: letters beyond ASCII garble and
    // links to IDs that hold them miss. Right after <head> the declaration
    // lies within the first 1024 bytes, where a browser looks, whatever the
    // titles and extras put into the head.
    theme.Template =
        "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "%%EXTRAS_HEADSTART%%<title>%%TITLE%%</title>%%EXTRAS_HEADEND%%</head><body>"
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

namespace {

// Draws page IDs against the IDs the pages hold, gathered once and kept
// current as IDs are made, so that making many costs one pass over the pages.
//
// Each ID is drawn from a generator seeded with the tick read for it. While
// the tick and the length stay the same, the generator simply goes on: a
// fresh one from the same seed would replay the candidates already passed
// over, every one of them still taken, and so arrive at the same ID.
class TPageIDMaker {
public:
    TPageIDMaker(const std::vector<TPage>& pages, std::function<std::uint32_t()> tick)
        : tick_(std::move(tick)) {
        taken_.reserve(pages.size());
        for (const TPage& page : pages)
            Take(page.ID);
    }

    // Four digits while any four-digit ID is free; once all are held, the
    // shortest length that still has a free one, so drawing always ends.
    std::string Make() {
        size_t length = 4;
        for (size_t possible = 6561; Held(length) >= possible; possible *= 9)
            ++length;
        const std::uint32_t tick = tick_ ? tick_() : SystemTickCount();
        if (!seeded_ || tick != seed_ || length != seedLength_) {
            random_.seed(tick);
            seeded_ = true;
            seed_ = tick;
            seedLength_ = length;
        }
        std::uniform_int_distribution<int> digit(0, 8);
        std::string candidate(length, '0');
        for (;;) {
            for (char& c : candidate)
                c = static_cast<char>('0' + digit(random_));
            if (Take(candidate))
                return candidate;
        }
    }

private:
    // Adds `id` to the IDs held; false when a page holds it already.
    bool Take(const std::string& id) {
        if (!taken_.insert(id).second)
            return false;
        if (IsDrawnForm(id, id.size())) {
            if (held_.size() <= id.size())
                held_.resize(id.size() + 1);
            ++held_[id.size()];
        }
        return true;
    }

    // How many IDs of the drawn form with `length` digits are held.
    size_t Held(size_t length) const { return length < held_.size() ? held_[length] : 0; }

    std::function<std::uint32_t()> tick_;
    std::unordered_set<std::string> taken_;
    std::vector<size_t> held_; // by length
    std::minstd_rand random_;
    bool seeded_ = false;
    std::uint32_t seed_ = 0;
    size_t seedLength_ = 0;
};

} // namespace

std::string TSiteModel::MakePageID() const {
    return TPageIDMaker(Site.Pages, TickCount).Make();
}

void TSiteModel::GiveMissingPageIDs() {
    TPageIDMaker maker(Site.Pages, TickCount);
    for (TPage& page : Site.Pages)
        if (page.ID.empty())
            page.ID = maker.Make();
}

void TSiteModel::DeletePage(int index) {
    assert(index >= 0 && static_cast<size_t>(index) < Site.Pages.size());
    Site.Pages.erase(Site.Pages.begin() + index);
    if (RefreshPageList)
        RefreshPageList();
}
