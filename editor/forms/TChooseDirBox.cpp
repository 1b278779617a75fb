// The folder chooser dialog over the chooser logic.
#include "editor/forms/TChooseDirBox.h"

#include "editor/forms/Anchors.h"
#include "editor/forms/PageListDelegate.h"
#include "editor/forms/TMain.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/StandardFolders.h"
#include "platform/qt/WindowPlacement.h"
#include "ui_TChooseDirBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QStorageInfo>
#include <algorithm>

TChooseDirBox* ChooseDirBox = nullptr;

namespace {

constexpr int kItemHeight = 20;
constexpr QSize kDesignedClient(537, 278);

// Folder names come from the file system in its own 8-bit form; they are
// shown decoded and kept as they are.
QString ShownName(const std::string& name) {
    return kw::PathToQt(name);
}

// The drives of this system: every mounted volume that is a folder, "/"
// first, each once.
std::vector<std::string> MountPoints() {
    std::vector<std::string> drives{"/"};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const std::string root = kw::PathFromQt(volume.rootPath());
        // A file mounted over a file is no drive, and a "\" would not survive
        // the way to the system.
        if (root.empty() || root.front() != '/' || root.find('\\') != std::string::npos ||
            !kw::DirectoryExists(root))
            continue;
        if (std::find(drives.begin(), drives.end(), root) == drives.end())
            drives.push_back(root);
    }
    std::sort(drives.begin() + 1, drives.end());
    return drives;
}

} // namespace

TChooseDirBox::TChooseDirBox(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TChooseDirBox>()) {
    ChooseDirBox = this;
    ui->setupUi(this);
    resize(kDesignedClient);
    kw::CentreWhenShown(*this, kw::CentreOn::Owner);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui->Drive->setFont(fixed);
    ui->DList->setFont(fixed);
    QPalette pathPalette = ui->CurrentPath->palette();
    pathPalette.setColor(QPalette::Base, pathPalette.color(QPalette::Button));
    ui->CurrentPath->setPalette(pathPalette);

    drives_ = MountPoints();
    for (const std::string& drive : drives_)
        ui->Drive->addItem(ShownName(drive));
    // Mount points are longer than drive letters: the open list shows them
    // whole.
    ui->Drive->view()->setMinimumWidth(ui->Drive->view()->sizeHintForColumn(0) + 24);
    ui->Drive->setCurrentIndex(0);

    // Each entry as wide as its text, so that the list scrolls sideways only
    // when a name is wider than the list.
    ui->DList->setItemDelegate(new TPageListDelegate(
        kItemHeight,
        [this](QPainter& canvas, int index, const QRect& rect, QStyle::State state) {
            DListDrawItem(canvas, index, rect, state);
        },
        ui->DList,
        [this](int index) {
            const ShownEntry entry = EntryAt(index);
            return entry.x + QFontMetrics(entry.font).horizontalAdvance(entry.text);
        }));
    ui->DList->viewport()->installEventFilter(this);

    connect(ui->Drive, &QComboBox::activated, this, [this](int index) { DriveChange(index); });
    connect(ui->btNewDir, &QPushButton::clicked, this, [this] { btNewDirClick(); });
    connect(ui->btGoMyDocs, &QPushButton::clicked, this, [this] { btGoMyDocsClick(); });

    auto* anchors = new TAnchors(this, kDesignedClient);
    anchors->Add(ui->Label3, akLeft | akTop);
    anchors->Add(ui->Drive, akLeft | akTop);
    anchors->Add(ui->Label1, akLeft | akTop);
    anchors->Add(ui->CurrentPath, akLeft | akTop | akRight);
    anchors->Add(ui->btOk, akTop | akRight);
    anchors->Add(ui->btCancel, akTop | akRight);
    anchors->Add(ui->Label2, akLeft | akTop);
    anchors->Add(ui->btNewDir, akTop | akRight);
    anchors->Add(ui->btGoMyDocs, akTop | akRight);
    anchors->Add(ui->DList, akLeft | akTop | akRight | akBottom);
}

TChooseDirBox::~TChooseDirBox() {
    if (ChooseDirBox == this)
        ChooseDirBox = nullptr;
}

void TChooseDirBox::SetDirectory(const std::string& dir) {
    chooser_.SetDirectory(dir);
    ShowChooser();
}

void TChooseDirBox::RefreshDirList() {
    chooser_.RefreshDirList();
    ShowChooser();
}

void TChooseDirBox::Start(const std::string& initial) {
    chooser_.Start(initial, kw::DocumentsFolder());
    ShowChooser();
}

void TChooseDirBox::ShowChooser() {
    ui->CurrentPath->setText(ShownName(chooser_.PathText()));
    ui->CurrentPath->setCursorPosition(static_cast<int>(ui->CurrentPath->text().size()));
    const int drive = DriveIndexFor(drives_, chooser_.CurrentDir());
    if (drive >= 0)
        ui->Drive->setCurrentIndex(drive);

    ui->DList->clear();
    for (const std::string& entry : chooser_.Entries()) {
        auto* item = new QListWidgetItem(ShownName(entry));
        item->setData(Qt::UserRole, QByteArray::fromStdString(entry));
        ui->DList->addItem(item);
    }
    ui->DList->setCurrentRow(-1);
    ui->DList->clearSelection();
    // A new folder's list starts at its top, with the parent entry in view.
    ui->DList->scrollToTop();
}

// A folder too large to list in memory stops these handlers with a box; the
// dialog stays open.

void TChooseDirBox::btGoMyDocsClick() {
    try {
        chooser_.GoToDocuments(kw::DocumentsFolder());
        ShowChooser();
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TChooseDirBox::btNewDirClick() {
    try {
        // Nothing typed: the list is left as it is, selection included.
        if (chooser_.NewDirectory(kw::CurrentPrompts()))
            ShowChooser();
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TChooseDirBox::DListDblClick() {
    const QList<QListWidgetItem*> selected = ui->DList->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string entry = selected.first()->data(Qt::UserRole).toByteArray().toStdString();
    try {
        if (chooser_.Enter(entry))
            ShowChooser();
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TChooseDirBox::DriveChange(int index) {
    if (index < 0 || index >= static_cast<int>(drives_.size()))
        return;
    try {
        SetDirectory(drives_[static_cast<std::size_t>(index)]);
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

TChooseDirBox::ShownEntry TChooseDirBox::EntryAt(int index) const {
    ShownEntry entry{{}, ui->DList->font(), 10};
    const QListWidgetItem* item = ui->DList->item(index);
    if (!item)
        return entry;
    if (item->data(Qt::UserRole).toByteArray() == "..") {
        entry.text = QStringLiteral("Parent directory");
        entry.font.setItalic(true);
        entry.x = 5;
    } else {
        entry.text = item->text();
    }
    return entry;
}

void TChooseDirBox::DListDrawItem(QPainter& canvas, int index, const QRect& rect,
                                  QStyle::State state) const {
    if (!ui->DList->item(index))
        return;
    const ShownEntry entry = EntryAt(index);
    DrawListItem(canvas, *ui->DList, rect, state, entry.text, entry.font, entry.x);
}

bool TChooseDirBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->DList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        DListDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool ChooseDirectory(const std::string& initial, std::string& dir) {
    // Centred over the main window, whichever window is active.
    TChooseDirBox box(Main ? Main : QApplication::activeWindow());
    box.Start(initial);
    const bool ok = kw::ExecModal(box) == QDialog::Accepted;
    dir = ok ? box.CurrentDir() : initial;
    return ok;
}
