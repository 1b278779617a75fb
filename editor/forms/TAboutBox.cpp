// The about box.
#include "editor/forms/TAboutBox.h"

#include "editor/SiteModel.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "ui_TAboutBox.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

// The logo lives in the forms' resources, which a static library only keeps
// when something names them.
static void InitFormsResources() {
    Q_INIT_RESOURCE(Forms);
}

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>()) {
    InitFormsResources();
    AboutBox = this;
    ui->setupUi(this);
    setFixedSize(size());
    kw::CentreWhenShown(*this, kw::CentreOn::Owner);

    // Drawn transparent: the colour of the logo's bottom-left pixel is left
    // out wherever it appears.
    const QImage logo(QStringLiteral(":/forms/AboutLogo.bmp"));
    if (!logo.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(logo);
        pixmap.setMask(QBitmap::fromImage(
            logo.createMaskFromColor(logo.pixel(0, logo.height() - 1), Qt::MaskInColor)));
        ui->Image1->setPixmap(pixmap);
        ui->Image1->resize(pixmap.size());
    }

    QPalette editPalette = ui->Edit1->palette();
    editPalette.setColor(QPalette::Base, editPalette.color(QPalette::Dark));
    ui->Edit1->setPalette(editPalette);
    QFont editFont = ui->Edit1->font();
    editFont.setPixelSize(13);
    ui->Edit1->setFont(editFont);
    ui->Edit1->setText(kw::ToQt(ProductWebAddress));
    ui->btClose->setFocus();
}

TAboutBox::~TAboutBox() {
    if (AboutBox == this)
        AboutBox = nullptr;
}
