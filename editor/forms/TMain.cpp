#include "editor/forms/TMain.h"

#include "catalogue/ExtrasCatalogue.h"
#include "editor/MainRules.h"
#include "editor/Settings.h"
#include "editor/forms/MainIcon.h"
#include "editor/forms/PageListDelegate.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/QtText.h"
#include "ui_TMain.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWindowStateChangeEvent>

TMain* Main = nullptr;

namespace {

constexpr int kPageListItemHeight = 20;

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

    FormCreate();
}

TMain::~TMain() {
    FormDestroy();
    Model.RefreshPageList = nullptr;
    Main = nullptr;
}

void TMain::FormCreate() {
    try {
        LoadExtras();
    } catch (const kw::IoError& e) {
        kw::CurrentPrompts().ShowMessage(e.what());
    }

    Config = std::make_unique<TKrnDataStorage>();
    try {
        // A missing or unreadable file leaves the settings empty, silently.
        static_cast<void>(Config->LoadFromFile(SettingsFileName));
    } catch (const kw::IoError& e) {
        kw::CurrentPrompts().ShowMessage(e.what());
    }
    LoadSettings();
    QGuiApplication::setApplicationDisplayName(windowTitle());
    NewSite();
    SetStatusText("Welcome to Kestrune Nortide!");
}

void TMain::FormDestroy() {
    SaveSettings();
    try {
        // A file that cannot be created loses this run's settings, silently.
        static_cast<void>(Config->SaveToFile(SettingsFileName));
    } catch (const kw::IoError& e) {
        kw::CurrentPrompts().ShowMessage(e.what());
    }
    Config.reset();
}

void TMain::LoadSettings() {
    const TWindowSettings s = ReadWindowSettings(*Config);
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
    const TShownPage shown =
        ApplyPageSelection(Site, CurrentPage, ui->PageList->ItemIndex(), CodeAreaText());
    SetCodeAreaText(shown.Code);
    SetTopBarCaption(shown.Caption);
}

void TMain::PageListDrawItem(QPainter& canvas, int index, const QRect& rect,
                             QStyle::State state) const {
    const QPalette& pal = ui->PageList->palette();
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor window = pal.color(QPalette::Active, QPalette::Base);
    const bool selected = state & QStyle::State_Selected;
    const bool focused = state & QStyle::State_HasFocus;

    QColor brush = window;
    QColor font = pal.color(QPalette::Active, QPalette::Text);
    if (selected || focused) {
        brush = highlight;
        font = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    canvas.setPen(Qt::NoPen);
    canvas.fillRect(rect, brush);
    if (focused) {
        canvas.fillRect(rect.adjusted(1, 1, -1, -1), window);
        canvas.fillRect(rect.adjusted(2, 2, -2, -2), highlight);
        brush = highlight;
    }

    // The text sits at x 5, centred on the height of "a"; its background is
    // the colour last filled with, as on the list's own canvas.
    const QString text = kw::ToQt(ui->PageList->Item(index));
    const QFontMetrics metrics(ui->PageList->font());
    // The height of a line of text, which is what measuring "a" gives.
    const int textHeight = metrics.height();
    const int y = rect.top() + rect.height() / 2 - textHeight / 2;
    const QRect textRect(5, y, metrics.horizontalAdvance(text), textHeight);
    canvas.setFont(ui->PageList->font());
    canvas.fillRect(textRect, brush);
    canvas.setPen(font);
    canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TMain::NewSite() {
    Model.NewSite();
    RefreshPageList();
    CurrentPage = -1;
    SiteFileName.clear();
    SetCodeAreaText({});
    SetTopBarCaption({});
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

void TMain::RememberNormalBounds() {
    constexpr Qt::WindowStates notNormal =
        Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (isVisible() && !(windowState() & notNormal))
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

void TMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    constexpr Qt::WindowStates notNormal =
        Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if ((change->oldState() & Qt::WindowMaximized) && !(windowState() & notNormal)) {
        move(normalBounds_.topLeft());
        resize(normalBounds_.size());
    }
}

bool TMain::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}
