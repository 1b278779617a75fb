// The prompts of the running program: modal Qt dialogs owned by the window
// that is active when they are shown. The only code that opens a message
// box, an input box or a file dialog.
#pragma once

#include "platform/Prompts.h"

namespace kw {

class QtPrompts : public Prompts {
public:
    // A box with the text and an OK button, titled with the application title.
    void ShowMessage(const std::string& text) override;
    // Yes and No, Yes the default; the question icon only when asked for.
    // Only an answer of No gives false.
    bool AskYesNo(const std::string& caption, const std::string& text, bool questionIcon) override;
    // One line of text filled with `value`, with OK and Cancel, as wide as
    // the window that asks.
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    // Resizable file dialogs in detail view, starting from `fileName`. The
    // save dialog replaces an existing file without asking.
    bool OpenFileName(const FileDialogSpec& dialog, std::string& fileName) override;
    bool SaveFileName(const FileDialogSpec& dialog, std::string& fileName) override;
};

} // namespace kw
