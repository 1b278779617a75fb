// The installer's boxes as real dialogs, owned by the installer window while
// it exists.
#pragma once

#include "installer/SetupPrompts.h"

namespace carvello {

class QtSetupPrompts : public SetupPrompts {
public:
    void message(const std::string& caption, const std::string& text, Icon icon) override;
    bool ask_yes_no(const std::string& caption, const std::string& text) override;
};

} // namespace carvello
