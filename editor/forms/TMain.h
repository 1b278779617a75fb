// The main window: it owns the open site and the settings for the whole run,
// shows the page list beside the code area, and every command of the program
// is one of its handlers. Its layout is TMain.ui; what it does to data is in
// the widget-free rules of editor/Settings.h, editor/MainRules.h and
// editor/SiteModel.h, which this class only connects to the widgets.
#pragma once

#include "editor/SiteModel.h"
#include "store/DataStorageUnit.h"

#include <QMainWindow>
#include <QStyle>
#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class TMain;
}

class TMain : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate: extras catalogue, settings,
    // an empty untitled site and the welcome text. Sets the global Main.
    explicit TMain(QWidget* parent = nullptr);
    // Runs FormDestroy: the settings go back to "config.txt". The site is
    // neither saved nor asked about.
    ~TMain() override;

    // The settings store; exists for the window's whole life.
    std::unique_ptr<TKrnDataStorage> Config;
    // The site and the model operations on it.
    TSiteModel Model;
    TSite& Site = Model.Site;
    // The page whose code the code area shows, or -1. Between commands it
    // equals the page list's selected index.
    std::int32_t CurrentPage = -1;
    // The open site file; empty until opened from or saved to a file.
    std::string SiteFileName;

    void LoadSettings();
    void SaveSettings();
    // Refills the page list from the site's pages; runs no selection handler
    // and leaves nothing selected.
    void RefreshPageList();
    // The selection handler: commits the code area into page CurrentPage and
    // shows the page now selected. Called with the selection unchanged, it
    // commits the code area before the site is read. When it throws (out of
    // memory), CurrentPage is still the page whose text the code area holds;
    // a change the user made is reported by the list box itself.
    void PageListSelectionChange(bool user = false);
    // Draws page list item `index` into `rect` of `canvas`.
    void PageListDrawItem(QPainter& canvas, int index, const QRect& rect,
                          QStyle::State state) const;

    // The site operations, with the window's side of them.
    void NewSite();
    void SetDefaultTheme();
    void AddNewPage();
    std::string MakePageID() const;
    void DeletePage(int index);

    // Site menu: "Set theme..." and "Set extras..." open their dialogs.
    void mSiteSetThemeClick();
    void mSiteSetExtrasClick();

    // Writes the site to `fileName` and shows the file name with " saved".
    // False, with a message and the status text unchanged, when the file
    // cannot be created. Throws kw::IoError when the system fails the save
    // (a write error, no space, no inode); the old file is then untouched.
    bool SaveSite(const std::string& fileName);

    // The File menu's site file commands and New and Quit. Like every command
    // that can fail, each catches what it throws and shows it in a box
    // (kw::ShowError): an exception must not pass through Qt's frames.
    void mFileNewClick();
    void mFileOpenClick();
    void mFileSaveClick();
    void mFileSaveAsClick();
    void mFileQuitClick();
    // The Site menu's and the page list popup's commands; they act on the
    // page selected in the page list.
    void mSiteAddPageClick();
    void mSiteRemovePageClick();
    void mSiteRenamePageClick();
    void mPageListPopupMoveUpClick();
    void mPageListPopupMoveDownClick();
    // Swaps the shown page at `index` with the one at `target` (-1: nothing
    // to do) and shows it at its new place.
    void MovePage(int index, int target);
    void mFileRenameSiteClick();
    void mSiteSetBottomLineClick();
    void mHelpHelpClick();

    std::string StatusText() const;
    void SetStatusText(const std::string& text);
    std::string TopBarCaption() const;
    void SetTopBarCaption(const std::string& text);
    // The code area's text, CR LF between lines.
    std::string CodeAreaText() const;
    void SetCodeAreaText(const std::string& text);

    // File > Build site... (F11): commits the code area, asks for the folder
    // and builds the site into it; a file error or a shortage of memory
    // stops the build with a message and leaves the status text as it was.
    void mFileBuildSiteClick();
    // Help > About...: the about box, modally.
    void mHelpAboutClick();

protected:
    // Keeps menu hovering from wiping the status text: the status bar shows
    // one text that only the program sets.
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();

    void RememberNormalBounds();
    void ConnectSiteCommands();

    std::unique_ptr<Ui::TMain> ui;
    // The bounds the window has, or returns to, in its normal state: the
    // frame's position and the client area's size, for the settings written
    // while it is maximised. Only read, never applied on restore: the window
    // manager restores the bounds it was given, and moving the window while
    // its frame changes shape would place it by the maximised frame.
    QRect normalBounds_;
    // The file last chosen in the Open and in the Save dialog; each dialog
    // starts from its own.
    std::string openDialogFileName_;
    std::string saveDialogFileName_;
    // "config.txt" held something other than settings, or could not be read
    // whole: shut-down leaves it as it is.
    bool keepSettingsFile_ = false;
};

// The one main window, set while it exists; the other forms reach the site
// through it.
extern TMain* Main;
