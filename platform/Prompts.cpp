// The process-wide prompts holder and the scripted prompts for tests.
#include "platform/Prompts.h"

namespace kw {

// Works on a copy, so Cancel gives back `initial` even if InputQuery changed `value` before
// answering false.
std::string Prompts::InputBox(const std::string& caption, const std::string& prompt,
                              const std::string& initial) {
    std::string value = initial;
    if (!InputQuery(caption, prompt, value))
        return initial;
    return value;
}

// The default file dialog answers Cancel and leaves `fileName` untouched.
bool Prompts::OpenFileName(const FileDialogSpec&, std::string&) {
    return false;
}

bool Prompts::SaveFileName(const FileDialogSpec&, std::string&) {
    return false;
}

namespace {

// The default before anything is installed: shows nothing and answers No to every question and
// Cancel to every input.
class SilentPrompts : public Prompts {
public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&, bool) override { return false; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
};

SilentPrompts gSilent;
Prompts* gCurrent = &gSilent;

} // namespace

Prompts& CurrentPrompts() {
    return *gCurrent;
}

Prompts* SetCurrentPrompts(Prompts* prompts) {
    // The silent default is reported as null, so that ScopedPrompts hands null back on exit and
    // SetCurrentPrompts maps it to the silent default again.
    Prompts* old = gCurrent == &gSilent ? nullptr : gCurrent;
    gCurrent = prompts ? prompts : &gSilent;
    return old;
}

void ScriptedPrompts::ShowMessage(const std::string& text) {
    shown.push_back({Shown::Message, {}, text, false});
}

bool ScriptedPrompts::AskYesNo(const std::string& caption, const std::string& text,
                               bool questionIcon) {
    shown.push_back({Shown::YesNo, caption, text, questionIcon});
    // An empty queue answers No.
    if (yesNo.empty())
        return false;
    bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
}

bool ScriptedPrompts::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
    shown.push_back({Shown::Input, caption, prompt, false});
    if (inputs.empty())
        return false;
    // Copied out before pop_front, which would destroy the element a reference points to.
    auto [ok, text] = inputs.front();
    inputs.pop_front();
    if (ok)
        value = text;
    return ok;
}

bool ScriptedPrompts::OpenFileName(const FileDialogSpec& dialog, std::string& fileName) {
    return FileAnswer(Shown::OpenFile, dialog, fileName);
}

bool ScriptedPrompts::SaveFileName(const FileDialogSpec& dialog, std::string& fileName) {
    return FileAnswer(Shown::SaveFile, dialog, fileName);
}

bool ScriptedPrompts::FileAnswer(Shown::Kind kind, const FileDialogSpec& dialog,
                                 std::string& fileName) {
    // Records the name the dialog starts from, before a queued answer replaces it.
    shown.push_back({kind, dialog.title, fileName, false});
    // Overwritten by each open or save dialog, so only the latest one is kept.
    lastFileDialog = dialog;
    if (files.empty())
        return false;
    auto [ok, name] = files.front();
    files.pop_front();
    if (ok)
        fileName = name;
    return ok;
}

// Only Message entries count; questions, inputs and file dialogs are left out.
std::vector<std::string> ScriptedPrompts::Messages() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown)
        if (s.kind == Shown::Message)
            texts.push_back(s.text);
    return texts;
}

} // namespace kw
