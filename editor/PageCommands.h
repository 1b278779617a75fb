// The decisions of the main window's page and site commands, kept free of
// widgets: which names a page may take, which page is shown after one is
// removed or moved, and the help text. The window asks the questions and
// moves the selection; what it should do comes from here.
#pragma once

#include "editor/SiteModel.h"

#include <string>
#include <string_view>

// The message refusing `name` as a page title, or the empty text when the
// name may be taken: an empty name and one beginning with "." are refused;
// blanks are kept as typed and there is no length limit.
std::string PageNameRefusal(std::string_view name);

// True when a page other than the one at `index` has the title `name`, with
// the letters a to z compared as upper case and every other byte as it is.
bool TitleTakenByAnotherPage(const TSite& site, int index, std::string_view name);

// Removing item `index` of `count` items (0 <= index < count).
struct TRemoval {
    int Neighbour; // the item to select before the page goes (-1: none left)
    int After;     // the neighbour's index once the page is gone
};
TRemoval RemovalSelection(int index, int count);

// The index the selected page moves to, or -1 when it cannot move (nothing
// selected, already first or last).
int MoveUpTarget(int index);
int MoveDownTarget(int index, int count);

// Swaps two pages whole: title, code and ID. Both indexes must exist.
void SwapPages(TSite& site, int a, int b);

// "Read the help files from the Help subdirectory in " + `currentDir`.
std::string HelpLocationText(const std::string& currentDir);
// The process's current directory as the system reports it; the empty text
// when it cannot be found (removed while the program runs).
std::string CurrentDirectory();
