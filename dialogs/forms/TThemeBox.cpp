// The "Change theme" dialog: the theme list, its description and screenshot.
#include "dialogs/forms/TThemeBox.h"

#include "dialogs/ThemeScan.h"
#include "editor/forms/TMain.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "ui_TThemeBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QShowEvent>
#include <exception>
#include <utility>

TThemeBox* ThemeBox = nullptr;

namespace {

// The size of the stand-in drawn when a screenshot cannot be shown: the
// size the picture area is laid out with.
constexpr QSize kShotSize(320, 231);

// The screenshot in `path`, decoded as the kind its extension names, or a
// null image when it cannot be read as that kind.
// The picture's bytes are read as the program reads every file, so a folder
// name in any 8-bit form works and a missing file is simply no picture. So is
// one that fails while it is read or is too large for memory: a picture that
// cannot be shown, for whatever reason, is never an error.
QImage LoadShot(const std::string& path) {
    std::string bytes;
    try {
        if (!kw::ReadWholeFile(path, bytes))
            return {};
    } catch (const std::exception&) {
        return {};
    }
    const size_t dot = path.rfind('.');
    const std::string format =
        dot == std::string::npos
            ? std::string()
            : QByteArray::fromStdString(path.substr(dot + 1)).toLower().toStdString();
    QBuffer buffer;
    buffer.setData(QByteArray::fromStdString(bytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArray::fromStdString(format));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap NoScreenshot(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter canvas(&picture);
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::white);
    canvas.drawRect(0, 0, size.width() - 1, size.height() - 1);
    canvas.drawText(QRect(10, 10, size.width() - 10, size.height() - 10),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QStringLiteral("No screenshot"));
    return picture;
}

} // namespace

TThemeBox::TThemeBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TThemeBox>()) {
    // The built-in screenshot lives in this static library's resources,
    // which nothing else would pull into the program.
    static const bool resourcesLoaded = [] {
        Q_INIT_RESOURCE(TThemeBox);
        return true;
    }();
    static_cast<void>(resourcesLoaded);
    ThemeBox = this;
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    kw::CentreWhenShown(*this, kw::CentreOn::Owner);
    ui->ThemeList->OnSelectionChange = [this](bool user) { ThemeListSelectionChange(user); };
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
}

TThemeBox::~TThemeBox() {
    if (ThemeBox == this)
        ThemeBox = nullptr;
}

void TThemeBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    FormShow();
}

void TThemeBox::FormShow() {
    try {
        ui->ThemeList->Clear();
        Themes = ScanThemes();
        for (const TThemeInfo& theme : Themes)
            ui->ThemeList->AddItem(theme.Title);
        ui->ThemeList->AddItem(DefaultThemeTitle);

        const std::string& siteTheme = Main->Site.Theme.Title;
        const TThemePreselection choice = PreselectTheme(Themes, siteTheme);
        if (choice.Warn)
            kw::CurrentPrompts().ShowMessage(ThemeNotInstalledWarning(siteTheme));
        ui->ThemeList->SetItemIndex(choice.Index);
    } catch (const std::exception& e) {
        // A theme file that fails while it is read, or themes too large for
        // memory: without the whole list there is nothing sound to choose
        // from, so the dialog closes as Cancel would, once this show is over.
        kw::ShowError(e);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TThemeBox::ThemeListSelectionChange(bool /*user*/) {
    const int i = ui->ThemeList->ItemIndex();
    if (i < 0)
        return;
    ui->Shot->clear();
    if (static_cast<size_t>(i) == Themes.size()) {
        kw::SetPlainText(*ui->Info, DefaultThemeDescription);
        ShowPicture(ui->DefaultShot->pixmap().copy());
        return;
    }
    kw::SetPlainText(*ui->Info, Themes[i].Info);
    ui->Info->moveCursor(QTextCursor::Start);
    const QImage shot = LoadShot(Themes[i].ShotFile);
    ShowPicture(shot.isNull() ? NoScreenshot(kShotSize) : QPixmap::fromImage(shot));
}

void TThemeBox::ShowPicture(QPixmap picture) {
    // The frame goes onto the copy shown, never onto a file or the built-in
    // picture.
    {
        QPainter canvas(&picture);
        canvas.setPen(Qt::black);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    }
    ui->Shot->setPixmap(picture);
    ui->Shot->resize(picture.size());
}

void TThemeBox::btOkClick() {
    const int i = ui->ThemeList->ItemIndex();
    if (i < 0)
        return;
    try {
        if (static_cast<size_t>(i) == Themes.size()) {
            Main->SetDefaultTheme();
        } else {
            // Copied first, so that running out of memory leaves the site's
            // theme whole.
            TThemeInfo chosen = Themes[i];
            Main->Site.Theme = std::move(chosen);
        }
    } catch (const std::exception& e) {
        kw::ShowError(e);
        return;
    }
    accept();
}

void TThemeBox::btCancelClick() {
    reject();
}
