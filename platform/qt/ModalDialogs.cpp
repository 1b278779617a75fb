// Running modal forms through one seam that tests can take over.
#include "platform/qt/ModalDialogs.h"

namespace kw {

namespace {

ModalHandler& CurrentHandler() {
    static ModalHandler handler;
    return handler;
}

} // namespace

int ExecModal(QDialog& dialog) {
    // A copy: the handler may install another one while it runs.
    const ModalHandler handler = CurrentHandler();
    if (!handler)
        return dialog.exec();
    dialog.setModal(true);
    dialog.show();
    const int result = handler(dialog);
    dialog.hide();
    return result;
}

ModalHandler SetModalHandler(ModalHandler handler) {
    ModalHandler old = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return old;
}

} // namespace kw
