// The list of page files a build changed.
#include "editor/forms/TModifiedFiles.h"

#include "editor/forms/Anchors.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "ui_TModifiedFiles.h"

TModifiedFiles* ModifiedFiles = nullptr;

namespace {

constexpr QSize kDesignedClient(344, 278);

} // namespace

TModifiedFiles::TModifiedFiles(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TModifiedFiles>()) {
    ModifiedFiles = this;
    ui->setupUi(this);
    resize(kDesignedClient);
    // Centred on the desktop rather than over the main window.
    kw::CentreWhenShown(*this, kw::CentreOn::Desktop);
    QFont fixed = ui->Files->font();
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    ui->Files->setFont(fixed);

    auto* anchors = new TAnchors(this, kDesignedClient);
    anchors->Add(ui->Label1, akLeft | akTop | akRight);
    anchors->Add(ui->Files, akLeft | akTop | akRight | akBottom);
    anchors->Add(ui->Button1, akBottom);
}

TModifiedFiles::~TModifiedFiles() {
    if (ModifiedFiles == this)
        ModifiedFiles = nullptr;
}

QPlainTextEdit& TModifiedFiles::Files() const {
    return *ui->Files;
}

void TModifiedFiles::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Appending the names leaves the list scrolled to its end; the first
    // page's file is the one to see first.
    ui->Files->moveCursor(QTextCursor::Start);
}

void ShowModifiedFiles(QWidget* parent, const std::vector<std::string>& files) {
    TModifiedFiles dialog(parent);
    QPlainTextEdit& list = dialog.Files();
    for (const std::string& name : files)
        list.appendPlainText(kw::ToQt(name));
    if (files.empty()) {
        list.appendPlainText(QStringLiteral("No files were modified."));
        QFont font = list.font();
        font.setItalic(true);
        list.setFont(font);
    }
    static_cast<void>(kw::ExecModal(dialog));
}
