// The installer's message boxes as real dialogs.
#include "installer/window/QtSetupPrompts.h"

#include "installer/window/MainWin.h"

#include <QMessageBox>

namespace carvello {

void QtSetupPrompts::message(const std::string& caption, const std::string& text, Icon icon) {
    QMessageBox box(icon == Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text), QMessageBox::Ok,
                    main_window);
    box.exec();
}

bool QtSetupPrompts::ask_yes_no(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromLocal8Bit(caption),
                    QString::fromLocal8Bit(text), QMessageBox::Yes | QMessageBox::No, main_window);
    return box.exec() == QMessageBox::Yes;
}

} // namespace carvello
