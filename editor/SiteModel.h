// The open site as plain data, and the operations that reset it, give it the
// built-in theme, add and remove pages, make page IDs and name page files.
// Nothing here touches a window: the one request the model makes of the
// window, refilling its page list, goes through a callback.
#pragma once

#include "catalogue/ExtrasCatalogue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The product's web address, used by the default bottom line, the page banner
// and the about box.
extern const std::string ProductWebAddress;

struct TPage {
    std::string Title;
    std::string Code; // page markup, CR LF between lines
    std::string ID;   // names the output file; never holds "\", "/", ":" or NUL
};

// The stored value of one option; only the field of the option's kind counts.
struct TOptionValue {
    std::string Name;
    std::string StrValue;
    std::int32_t IntValue = 0;
    TColor ColorValue = 0;
};

// An extra enabled for the site, by catalogue name, with one value per option
// in the catalogue entry's option order.
struct TSiteExtra {
    std::string Name;
    std::vector<TOptionValue> Values;
};

// One theme. FilesDir is empty or one folder name; FilesPath is empty exactly
// when FilesDir is, else "themes\" + theme folder + "\" + FilesDir + "\".
struct TThemeInfo {
    std::string Title;
    std::string Info;
    std::string ShotFile;
    std::string FilesPath;
    std::string FilesDir;
    std::string Template;
    std::string MenuItem;
    std::string MenuItemActive;
};

struct TSite {
    std::string Title;
    std::string BottomLine;
    std::vector<TPage> Pages;
    std::string LastBuildDir;
    std::vector<TSiteExtra> Extras;
    TThemeInfo Theme;
};

// "Made using [link=" + ProductWebAddress + "]Kestrune Weftora[/link]."
std::string DefaultBottomLine();

// Page titles compare ignoring the case of the letters A to Z only (the
// duplicate-title check, page links).
bool SameTitle(std::string_view a, std::string_view b);

// The form of TThemeInfo.FilesDir and of a theme's own folder: one name,
// and without ":" either.
bool IsOneFolderName(std::string_view name);

// "index.html" for index 0, else kPageFilePrefix + ID + kPageFileSuffix.
std::string PageFileName(const TSite& site, int index);
inline constexpr std::string_view kPageFilePrefix = "page";
inline constexpr std::string_view kPageFileSuffix = ".html";

// The site and the operations the main window offers on it.
class TSiteModel {
public:
    // Starts as a reset site (NewSite), reading the system's millisecond tick.
    TSiteModel();

    TSite Site;

    // Called whenever the list of pages changed; the window refills its list.
    std::function<void()> RefreshPageList;
    // Milliseconds since some fixed moment; page IDs are seeded from it.
    // Tests replace it to make two calls fall into one tick.
    std::function<std::uint32_t()> TickCount;

    // Holds back RefreshPageList for its lifetime, for a change made of many
    // steps after which the window refills its list once.
    class RefreshPause {
    public:
        explicit RefreshPause(TSiteModel& model)
            : model_(model), refresh_(std::move(model.RefreshPageList)) {
            model.RefreshPageList = nullptr;
        }
        ~RefreshPause() { model_.RefreshPageList = std::move(refresh_); }
        RefreshPause(const RefreshPause&) = delete;
        RefreshPause& operator=(const RefreshPause&) = delete;

    private:
        TSiteModel& model_;
        std::function<void()> refresh_;
    };

    // Resets the site (title, build folder, bottom line, extras, pages,
    // built-in theme). The window clears its own side.
    void NewSite();
    // The built-in theme "(default)", whose pages declare UTF-8; also empties
    // ShotFile, FilesPath and FilesDir, since it has no screenshot and no
    // files folder.
    void SetDefaultTheme();
    // Appends an "Untitled Page" with a fresh ID and refreshes the list.
    void AddNewPage();
    // Appends `page` as it is and refreshes the list.
    void AppendPage(TPage page);
    // Four digits 0 to 8 that no page holds (exact comparison); once all
    // 6,561 are held, the shortest longer run of such digits that is still
    // free (five, then six ...), so drawing always ends. Draws anew from a
    // generator seeded with TickCount() on every call.
    std::string MakePageID() const;
    // Gives every page whose ID is empty a new one, in list order, each the
    // ID MakePageID would make at that moment; the pages' IDs are gathered
    // once, so a whole site's IDs cost one pass, not one per ID.
    void GiveMissingPageIDs();
    // Removes the page at 0 <= index < page count and refreshes the list.
    void DeletePage(int index);
    std::string PageFileName(int index) const { return ::PageFileName(Site, index); }
};
