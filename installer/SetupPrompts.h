// The installer's message boxes: the "Setup" failures and the final "Notice".
// The window installs the dialog implementation; tests install a script, and
// the program can answer boxes unattended (see installer/app/main.cpp), so no
// test ever waits on a real dialog. Texts are the package's 8-bit texts.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace carvello {

class SetupPrompts {
public:
    enum Icon { Error, Information, Question };
    virtual ~SetupPrompts() = default;
    // A box with an OK button.
    virtual void message(const std::string& caption, const std::string& text, Icon icon) = 0;
    // A box with Yes and No and the question icon; true for Yes.
    virtual bool ask_yes_no(const std::string& caption, const std::string& text) = 0;
};

// Never null; until something is installed, boxes are silent and answer No.
SetupPrompts& current_setup_prompts();
// Installs `prompts` (not owned; must outlive its use), null for the silent
// default, and returns the one it replaces.
SetupPrompts* set_setup_prompts(SetupPrompts* prompts);

// Records every box in order and answers questions from a queue (empty: No).
class ScriptedSetupPrompts : public SetupPrompts {
public:
    struct Shown {
        std::string caption;
        std::string text;
        Icon icon;
    };
    void message(const std::string& caption, const std::string& text, Icon icon) override;
    bool ask_yes_no(const std::string& caption, const std::string& text) override;

    std::vector<Shown> shown;
    std::deque<bool> answers;
};

// Shows nothing: writes "caption: text" to `stderr` for every box and gives
// every question the same answer.
class UnattendedSetupPrompts : public SetupPrompts {
public:
    explicit UnattendedSetupPrompts(bool yes) : yes_(yes) {}
    void message(const std::string& caption, const std::string& text, Icon icon) override;
    bool ask_yes_no(const std::string& caption, const std::string& text) override;

private:
    bool yes_;
};

} // namespace carvello
