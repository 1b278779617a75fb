// Every modal form of the program is shown through ExecModal, so that tests
// can take the real dialog, drive it and close it, instead of a modal loop
// that would wait for a user.
#pragma once

#include <QDialog>
#include <functional>

namespace kw {

// Gets the dialog, already shown, in place of its modal loop, and returns its
// result code (QDialog::Accepted, QDialog::Rejected).
using ModalHandler = std::function<int(QDialog& dialog)>;

// Shows `dialog` modally and returns its result code; with a handler
// installed, the handler's answer, the dialog hidden again afterwards.
int ExecModal(QDialog& dialog);

// Installs `handler` (an empty one restores the modal loop) and returns the
// one it replaces.
ModalHandler SetModalHandler(ModalHandler handler);

// Installs a handler for the lifetime of a scope.
class ScopedModalHandler {
public:
    explicit ScopedModalHandler(ModalHandler handler) : old_(SetModalHandler(std::move(handler))) {}
    ~ScopedModalHandler() { SetModalHandler(std::move(old_)); }
    ScopedModalHandler(const ScopedModalHandler&) = delete;
    ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;

private:
    ModalHandler old_;
};

} // namespace kw
