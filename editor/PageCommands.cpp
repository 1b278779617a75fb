// The widget-free rules of the page and site commands.
#include "editor/PageCommands.h"

#include <cassert>
#include <filesystem>
#include <system_error>
#include <utility>

// Only emptiness and the first byte are checked: " x" passes, ".x" is refused.
std::string PageNameRefusal(std::string_view name) {
    if (name.empty())
        return "You must give at least one character for a name";
    if (name.front() == '.')
        return "A name cannot begin with a \".\"";
    return {};
}

// When `index` is -1, or any index outside the pages, every page is compared. A page's own title
// is skipped, so it may keep its name with a change of case.
bool TitleTakenByAnotherPage(const TSite& site, int index, std::string_view name) {
    for (size_t i = 0; i < site.Pages.size(); ++i)
        if (static_cast<int>(i) != index && SameTitle(site.Pages[i].Title, name))
            return true;
    return false;
}

// With 3 pages, removing 1 gives {2, 1}: page 2 is selected and becomes 1. Removing 2 gives {1,
// 1}, and the only page gives {-1, -1}.
TRemoval RemovalSelection(int index, int count) {
    assert(index >= 0 && index < count);
    // The page after the removed one moves into its place; the last page
    // gives way to the one before it.
    if (index == count - 1)
        return {index - 1, index - 1};
    return {index + 1, index};
}

// Both -1 and 0 give -1.
int MoveUpTarget(int index) {
    return index < 1 ? -1 : index - 1;
}

// With 3 pages, 1 gives 2 and 2 gives -1; with no pages, every index gives -1.
int MoveDownTarget(int index, int count) {
    return index < 0 || index > count - 2 ? -1 : index + 1;
}

void SwapPages(TSite& site, int a, int b) {
    assert(a >= 0 && static_cast<size_t>(a) < site.Pages.size());
    assert(b >= 0 && static_cast<size_t>(b) < site.Pages.size());
    std::swap(site.Pages[static_cast<size_t>(a)], site.Pages[static_cast<size_t>(b)]);
}

std::string HelpLocationText(const std::string& currentDir) {
    return "Read the help files from the Help subdirectory in " + currentDir;
}

std::string CurrentDirectory() {
    // The error_code overload reports failure here instead of throwing.
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string() : dir.string();
}
