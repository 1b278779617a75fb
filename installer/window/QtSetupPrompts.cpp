// The installer's message boxes as real dialogs.
#include "installer/window/QtSetupPrompts.h"

#include "installer/window/MainWin.h"

#include <QMessageBox>

namespace carvello {

namespace {

// Every box shows its texts as they are: a package title such as
// "A <b>bold</b> &amp; B" is data, not markup for Qt to guess at.
int run_box(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text), buttons,
                    main_window);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void QtSetupPrompts::message(const std::string& caption, const std::string& text, Icon icon) {
    run_box(icon == Error ? QMessageBox::Critical : QMessageBox::Information, caption, text,
            QMessageBox::Ok);
}

bool QtSetupPrompts::ask_yes_no(const std::string& caption, const std::string& text) {
    return run_box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace carvello
