// The prompts seam of the installer and its non-visual implementations.
#include "installer/SetupPrompts.h"

#include <cstdio>

namespace carvello {

namespace {

// The default while nothing is installed: every box is dropped and every question answered No.
class SilentPrompts : public SetupPrompts {
public:
    void message(const std::string&, const std::string&, Icon) override {}
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
};

SilentPrompts silent;
// Never null: set_setup_prompts maps a null argument back to `silent`, so current_setup_prompts
// can always dereference it.
SetupPrompts* current = &silent;

void print_box(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

SetupPrompts& current_setup_prompts() {
    return *current;
}

SetupPrompts* set_setup_prompts(SetupPrompts* prompts) {
    // The silent default is reported as null, so passing the returned value back to
    // set_setup_prompts restores exactly what was there.
    SetupPrompts* old = current == &silent ? nullptr : current;
    current = prompts ? prompts : &silent;
    return old;
}

void ScriptedSetupPrompts::message(const std::string& caption, const std::string& text, Icon icon) {
    shown.push_back({caption, text, icon});
}

bool ScriptedSetupPrompts::ask_yes_no(const std::string& caption, const std::string& text) {
    // A question is recorded too, with the Question icon, before it is answered, so `shown` keeps
    // all boxes in call order.
    shown.push_back({caption, text, Question});
    if (answers.empty())
        return false;
    bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void UnattendedSetupPrompts::message(const std::string& caption, const std::string& text, Icon) {
    print_box(caption, text);
}

bool UnattendedSetupPrompts::ask_yes_no(const std::string& caption, const std::string& text) {
    print_box(caption, text);
    // Every question gets the one answer fixed at construction.
    return yes_;
}

} // namespace carvello
