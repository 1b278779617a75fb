// The main window: start-up, settings, the page list and the code area, and
// the handlers of its commands.
#include "editor/forms/TMain.h"

#include "catalogue/ExtrasCatalogue.h"
#include "editor/MainRules.h"
#include "editor/OwnFile.h"
#include "editor/PageCommands.h"
#include "editor/Settings.h"
#include "editor/SiteBuild.h"
#include "editor/SiteFile.h"
#include "editor/forms/MainIcon.h"
#include "editor/forms/PageListDelegate.h"
#include "editor/forms/TAboutBox.h"
#include "editor/forms/TChooseDirBox.h"
#include "editor/forms/TModifiedFiles.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/QtText.h"
#include "ui_TMain.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <functional>
#include <utility>

TMain* Main = nullptr;

namespace {

constexpr int kPageListItemHeight = 20;

kw::FileDialogSpec SiteFileDialog(const char* title) {
    return {title, "Kestrune Weftora Sites|*.weftorasite", ".weftorasite"};
}

// Runs `action` on a double click anywhere in the watched widget, on an item
// or not, and lets the click go on.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(std::function<void()> action, QObject* parent)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

const char* const kSelectPageFirst = "Select a page from the list first";

} // namespace

TMain::TMain(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMain>()) {
    Main = this;
    ui->setupUi(this);
    setWindowIcon(MainIcon());

    ui->PageList->OnSelectionChange = [this](bool user) { PageListSelectionChange(user); };
    ui->PageList->setItemDelegate(new TPageListDelegate(
        kPageListItemHeight,
        [this](QPainter& canvas, int index, const QRect& rect, QStyle::State state) {
            PageListDrawItem(canvas, index, rect, state);
        },
        ui->PageList));
    connect(ui->PageList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ui->PageListPopup->popup(ui->PageList->viewport()->mapToGlobal(pos));
    });
    Model.RefreshPageList = [this] { RefreshPageList(); };
    connect(ui->mSiteSetTheme, &QAction::triggered, this, [this] { mSiteSetThemeClick(); });
    connect(ui->mSiteSetExtras, &QAction::triggered, this, [this] { mSiteSetExtrasClick(); });
    ConnectSiteCommands();
    connect(ui->mFileBuildSite, &QAction::triggered, this, [this] { mFileBuildSiteClick(); });
    connect(ui->mHelpAbout, &QAction::triggered, this, [this] { mHelpAboutClick(); });

    FormCreate();
}

TMain::~TMain() {
    FormDestroy();
    Model.RefreshPageList = nullptr;
    Main = nullptr;
}

void TMain::FormCreate() {
    // Start-up goes on after either error, with the extras or settings read
    // so far.
    try {
        LoadExtras();
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }

    Config = std::make_unique<TKrnDataStorage>();
    try {
        // A missing or unreadable file leaves the settings empty, silently.
        // A file of something else under that name, or one that failed to
        // read, is not written over on the way out.
        keepSettingsFile_ =
            LoadOwnFile(SettingsFileName, kSettingsKeys, *Config) == TOwnFileRead::Foreign;
    } catch (const std::exception& e) {
        keepSettingsFile_ = true;
        kw::ShowError(e);
    }
    LoadSettings();
    QCoreApplication::setApplicationName(windowTitle());
    NewSite();
    SetStatusText("Welcome to Kestrune Nortide!");
}

void TMain::FormDestroy() {
    try {
        // A file that cannot be created loses this run's settings, silently.
        if (!keepSettingsFile_) {
            SaveSettings();
            static_cast<void>(Config->SaveToFile(SettingsFileName));
        }
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
    Config.reset();
}

namespace {

// The desktop as the settings rule sees it: each screen's free area, the
// primary one first.
std::vector<TScreenArea> DesktopAreas() {
    std::vector<TScreenArea> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : std::as_const(screens)) {
        const QRect r = screen->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}

} // namespace

void TMain::LoadSettings() {
    // Bounds no desktop can show would make the platform allocate a window
    // of that size, or put it where nobody can reach it.
    const TWindowSettings s = FitWindowBounds(ReadWindowSettings(*Config), DesktopAreas());
    move(s.Left, s.Top);
    resize(s.Width, s.Height);
    normalBounds_ = QRect(s.Left, s.Top, s.Width, s.Height);
    if (s.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    setWindowTitle(kw::ToQt(MainWindowCaption(s.TitlePrefix)));
}

void TMain::SaveSettings() {
    TWindowState state;
    state.Maximized = isMaximized();
    const QRect bounds = state.Maximized ? normalBounds_ : QRect(pos(), size());
    state.Left = bounds.x();
    state.Top = bounds.y();
    state.Width = bounds.width();
    state.Height = bounds.height();
    state.PageListWidth = ui->PageList->width();
    WriteWindowSettings(*Config, state);
}

void TMain::RefreshPageList() {
    ui->PageList->Clear();
    for (const TPage& page : Site.Pages)
        ui->PageList->AddItem(page.Title);
}

void TMain::PageListSelectionChange(bool /*user*/) {
    // Should anything fail, the page whose text the code area still holds
    // stays the current one, so the next commit writes that text back where
    // it belongs; the code area is therefore replaced last.
    const std::int32_t holder = CurrentPage;
    try {
        const TShownPage shown =
            ApplyPageSelection(Site, CurrentPage, ui->PageList->ItemIndex(), CodeAreaText());
        SetTopBarCaption(shown.Caption);
        SetCodeAreaText(shown.Code);
    } catch (...) {
        CurrentPage = holder;
        throw;
    }
}

void TMain::PageListDrawItem(QPainter& canvas, int index, const QRect& rect,
                             QStyle::State state) const {
    DrawListItem(canvas, *ui->PageList, rect, state, ui->PageList->item(index)->text(),
                 ui->PageList->font(), 5);
}

void TMain::NewSite() {
    Model.NewSite();
    RefreshPageList();
    CurrentPage = -1;
    SiteFileName.clear();
    SetCodeAreaText({});
    SetTopBarCaption({});
    // Every status text is about the site shown before (" loaded", " saved",
    // "Site built to "); none of it holds for the reset site, also when the
    // command that reset it fails before it can say anything else.
    SetStatusText({});
}

void TMain::SetDefaultTheme() {
    Model.SetDefaultTheme();
}

void TMain::AddNewPage() {
    Model.AddNewPage();
}

std::string TMain::MakePageID() const {
    return Model.MakePageID();
}

void TMain::DeletePage(int index) {
    Model.DeletePage(index);
}

std::string TMain::StatusText() const {
    return kw::FromQt(ui->StatusBar1->currentMessage());
}

void TMain::SetStatusText(const std::string& text) {
    ui->StatusBar1->showMessage(kw::ToQt(text));
}

std::string TMain::TopBarCaption() const {
    return kw::FromQt(ui->TopBar->text());
}

void TMain::SetTopBarCaption(const std::string& text) {
    ui->TopBar->setText(kw::ToQt(text));
}

std::string TMain::CodeAreaText() const {
    return kw::PlainTextOf(*ui->PageCode);
}

void TMain::SetCodeAreaText(const std::string& text) {
    kw::SetPlainText(*ui->PageCode, text);
}

void TMain::ConnectSiteCommands() {
    const auto on = [this](QAction* action, void (TMain::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(ui->mFileNew, &TMain::mFileNewClick);
    on(ui->mFileOpen, &TMain::mFileOpenClick);
    on(ui->mFileSave, &TMain::mFileSaveClick);
    on(ui->mFileSaveAs, &TMain::mFileSaveAsClick);
    on(ui->mFileQuit, &TMain::mFileQuitClick);
    on(ui->mSiteAddPage, &TMain::mSiteAddPageClick);
    on(ui->mSiteRemovePage, &TMain::mSiteRemovePageClick);
    on(ui->mSiteRenamePage, &TMain::mSiteRenamePageClick);
    on(ui->mFileRenameSite, &TMain::mFileRenameSiteClick);
    on(ui->mSiteSetBottomLine, &TMain::mSiteSetBottomLineClick);
    on(ui->mHelpHelp, &TMain::mHelpHelpClick);
    on(ui->mPageListPopupAdd, &TMain::mSiteAddPageClick);
    on(ui->mPageListPopupRemove, &TMain::mSiteRemovePageClick);
    on(ui->mPageListPopupRename, &TMain::mSiteRenamePageClick);
    on(ui->mPageListPopupMoveUp, &TMain::mPageListPopupMoveUpClick);
    on(ui->mPageListPopupMoveDown, &TMain::mPageListPopupMoveDownClick);
    ui->PageList->viewport()->installEventFilter(
        new DoubleClickFilter([this] { mSiteRenamePageClick(); }, ui->PageList));
}

bool TMain::SaveSite(const std::string& fileName) {
    if (!SaveSiteFile(Site, fileName)) {
        kw::CurrentPrompts().ShowMessage("Cannot create file \"" + fileName + "\"");
        return false;
    }
    SetStatusText(fileName + " saved");
    return true;
}

void TMain::mFileNewClick() {
    if (!kw::CurrentPrompts().AskYesNo(
            "New site", "Creating a new site will lose any changes you made on this one. Continue?",
            false))
        return;
    NewSite();
    SetStatusText("New site created");
}

void TMain::mFileOpenClick() {
    std::string fileName = openDialogFileName_;
    if (!kw::CurrentPrompts().OpenFileName(SiteFileDialog("Open existing file"), fileName))
        return;
    openDialogFileName_ = fileName;

    try {
        NewSite();
        TKrnDataStorage store;
        // The store reads a file it cannot open, and any text that is not a
        // site, as a tree without a site in it; taking the name would let the
        // next Save overwrite that file with an empty site.
        switch (LoadOwnFile(fileName, kSiteFileRootKeys, store)) {
        case TOwnFileRead::CannotOpen:
            kw::CurrentPrompts().ShowMessage("Cannot open file \"" + fileName + "\"");
            return;
        case TOwnFileRead::Foreign:
            kw::CurrentPrompts().ShowMessage("File \"" + fileName + "\" is not a site file");
            return;
        case TOwnFileRead::Read:
            break;
        }
        {
            // The list is refilled once below rather than once per page read.
            TSiteModel::RefreshPause pause(Model);
            ReadSiteTree(store, Model);
        }
        RefreshPageList();
        if (!Site.Pages.empty())
            ui->PageList->SetItemIndex(0);
        SetStatusText(fileName + " loaded");
        SiteFileName = fileName;
    } catch (const std::exception& e) {
        // A read error, or a file too large for memory: the site stays reset,
        // without the part read so far and without the file's name.
        NewSite();
        kw::ShowError(e);
    }
}

void TMain::mFileSaveClick() {
    try {
        PageListSelectionChange();
        if (SiteFileName.empty()) {
            mFileSaveAsClick();
            return;
        }
        SaveSite(SiteFileName);
    } catch (const std::exception& e) {
        // A write error, or a site too large for memory: the file keeps what
        // it held, and the status text stays.
        kw::ShowError(e);
    }
}

void TMain::mFileSaveAsClick() {
    try {
        PageListSelectionChange();
        std::string fileName = saveDialogFileName_;
        if (!kw::CurrentPrompts().SaveFileName(SiteFileDialog("Save File as..."), fileName))
            return;
        saveDialogFileName_ = fileName;
        if (SaveSite(fileName))
            SiteFileName = fileName;
    } catch (const std::exception& e) {
        // As for Save; the site does not take the name either.
        kw::ShowError(e);
    }
}

void TMain::mFileQuitClick() {
    if (kw::CurrentPrompts().AskYesNo("Quit", "Are you sure?", false))
        close();
}

void TMain::mSiteAddPageClick() {
    try {
        AddNewPage();
        ui->PageList->SetItemIndex(ui->PageList->Count() - 1);
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TMain::mSiteRemovePageClick() {
    kw::Prompts& prompts = kw::CurrentPrompts();
    const int index = ui->PageList->ItemIndex();
    if (index == -1) {
        prompts.ShowMessage(kSelectPageFirst);
        return;
    }
    if (!prompts.AskYesNo("Remove " + ui->PageList->Item(index) + "?",
                          "If you remove this page, you will not be able to restore it later. "
                          "Do you want to remove it?",
                          true))
        return;
    try {
        // Showing the neighbour first commits the code area into the page that
        // goes; the neighbour is then shown again at its new index.
        const TRemoval removal = RemovalSelection(index, ui->PageList->Count());
        ui->PageList->SetItemIndex(removal.Neighbour);
        DeletePage(index);
        CurrentPage = removal.After;
        ui->PageList->SetItemIndex(removal.After);
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TMain::mSiteRenamePageClick() {
    kw::Prompts& prompts = kw::CurrentPrompts();
    const int index = ui->PageList->ItemIndex();
    if (index == -1) {
        prompts.ShowMessage(kSelectPageFirst);
        return;
    }
    TPage& page = Site.Pages[static_cast<size_t>(index)];
    std::string name = page.Title;
    if (!prompts.InputQuery("Rename page", "Enter new name", name))
        return;
    if (const std::string refusal = PageNameRefusal(name); !refusal.empty()) {
        prompts.ShowMessage(refusal);
        return;
    }
    if (TitleTakenByAnotherPage(Site, index, name))
        prompts.ShowMessage("Warning! Another page with that name already exists!");
    page.Title = name;
    // The item is renamed in place: the code area is neither stored nor
    // reloaded.
    ui->PageList->item(index)->setText(kw::ToQt(name));
    SetTopBarCaption(EditingCaption(page.Title, Site.Title));
}

void TMain::mPageListPopupMoveUpClick() {
    const int index = ui->PageList->ItemIndex();
    MovePage(index, MoveUpTarget(index));
}

void TMain::mPageListPopupMoveDownClick() {
    const int index = ui->PageList->ItemIndex();
    MovePage(index, MoveDownTarget(index, ui->PageList->Count()));
}

void TMain::MovePage(int index, int target) {
    if (target == -1)
        return;
    SwapPages(Site, index, target);
    // The code area's text belongs to the moved page, now at `target`.
    CurrentPage = target;
    try {
        RefreshPageList();
        ui->PageList->SetItemIndex(target);
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TMain::mFileRenameSiteClick() {
    Site.Title =
        kw::CurrentPrompts().InputBox("Rename site...", "Enter new site title", Site.Title);
}

void TMain::mSiteSetBottomLineClick() {
    Site.BottomLine = kw::CurrentPrompts().InputBox("Set bottom line...",
                                                    "Enter new site bottom line", Site.BottomLine);
}

void TMain::mHelpHelpClick() {
    kw::CurrentPrompts().ShowMessage(HelpLocationText(CurrentDirectory()));
}

void TMain::mFileBuildSiteClick() {
    try {
        PageListSelectionChange(false);
        std::string folder;
        if (!ChooseDirectory(Site.LastBuildDir, folder))
            return;
        const std::optional<std::string> buildDir = BuildSite(
            Site, folder, kw::CurrentPrompts(),
            [this](const std::vector<std::string>& files) { ShowModifiedFiles(this, files); });
        if (buildDir)
            SetStatusText("Site built to " + *buildDir);
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TMain::mHelpAboutClick() {
    TAboutBox box(this);
    static_cast<void>(kw::ExecModal(box));
}

namespace {

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

} // namespace

void TMain::RememberNormalBounds() {
    if (isVisible() && !(windowState() & kNotNormal))
        normalBounds_ = QRect(pos(), size());
}

void TMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    RememberNormalBounds();
}

void TMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RememberNormalBounds();
}

bool TMain::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}
