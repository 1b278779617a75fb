// Every message box, Yes/No question and input box of the program goes
// through this interface, so that logic can run in tests with scripted answers
// and in the program with real dialogs. Texts are the program's 8-bit texts.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace kw {

// What a file dialog shows: its title, one filter entry "Description|*.ext"
// and the extension added to a name typed without one (".ext").
struct FileDialogSpec {
    std::string title;
    std::string filter;
    std::string defaultExt;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal message with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;

    // A Yes/No question; true for Yes. Yes is the default button.
    virtual bool AskYesNo(const std::string& caption, const std::string& text,
                          bool questionIcon) = 0;

    // An input box. Returns true when OK was pressed, and then `value` holds
    // the edited text; on Cancel `value` keeps the initial text.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) = 0;

    // The open-file dialog: the chosen folder and file must exist. It starts
    // from `fileName` (none when empty); true when a file was chosen, and
    // then `fileName` holds it. The default answers Cancel.
    virtual bool OpenFileName(const FileDialogSpec& dialog, std::string& fileName);
    // The save-file dialog: the folder must exist; an existing file is
    // chosen without a question. Otherwise as OpenFileName.
    virtual bool SaveFileName(const FileDialogSpec& dialog, std::string& fileName);

    // The plain input box: the edited text on OK, the initial text on Cancel.
    std::string InputBox(const std::string& caption, const std::string& prompt,
                         const std::string& initial);
};

// The process-wide prompts that code without a window reaches. The program
// installs the dialog implementation at start-up; tests install a script.
// Never null: until something is installed, a silent default answers No and
// Cancel.
Prompts& CurrentPrompts();
// Installs `prompts` (not owned; must outlive its use) and returns the one it
// replaces. Null restores the silent default.
Prompts* SetCurrentPrompts(Prompts* prompts);

// For tests: records everything shown, in order, and answers from queues.
// An empty queue answers No, or Cancel.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        enum Kind { Message, YesNo, Input, OpenFile, SaveFile } kind;
        std::string caption; // empty for messages; a file dialog's title
        std::string text;    // message, question, input prompt, or the file
                             // name a file dialog starts from
        bool questionIcon = false;
    };

    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text, bool questionIcon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    bool OpenFileName(const FileDialogSpec& dialog, std::string& fileName) override;
    bool SaveFileName(const FileDialogSpec& dialog, std::string& fileName) override;

    void QueueYesNo(bool yes) { yesNo.push_back(yes); }
    // An input answer: `ok` false is Cancel.
    void QueueInput(bool ok, std::string text = {}) { inputs.push_back({ok, std::move(text)}); }
    // A file dialog's answer, open or save alike: a file name, or Cancel.
    void QueueFile(bool ok, std::string fileName = {}) {
        files.push_back({ok, std::move(fileName)});
    }
    // The texts of all messages shown, in order.
    std::vector<std::string> Messages() const;

    std::vector<Shown> shown;
    std::deque<bool> yesNo;
    std::deque<std::pair<bool, std::string>> inputs;
    std::deque<std::pair<bool, std::string>> files;
    // The last file dialog's settings.
    FileDialogSpec lastFileDialog;

private:
    bool FileAnswer(Shown::Kind kind, const FileDialogSpec& dialog, std::string& fileName);
};

// Installs a prompts object for the lifetime of a scope.
class ScopedPrompts {
public:
    explicit ScopedPrompts(Prompts& p) : old_(SetCurrentPrompts(&p)) {}
    ~ScopedPrompts() { SetCurrentPrompts(old_); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    Prompts* old_;
};

} // namespace kw
