// carvello: the self-extracting installer of Kestrune Weftora.
//
// Test hook: with CARVELLO_UNATTENDED set to "yes" or "no" no box is shown;
// each box's caption and text go to stderr as "caption: text" and every
// question gets that answer, and the button presses itself (Install, then
// Completed), so tests can run the real program to its exit code.
#include "installer/Package.h"
#include "installer/window/MainWin.h"
#include "installer/window/QtSetupPrompts.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // A file past the size limit is then a "Cannot create" box, not a kill.
    kw::IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    const char* unattended = std::getenv("CARVELLO_UNATTENDED");
    const bool auto_answer = unattended && *unattended;
    carvello::QtSetupPrompts dialogs;
    carvello::UnattendedSetupPrompts printed(auto_answer && std::strcmp(unattended, "yes") == 0);
    carvello::set_setup_prompts(auto_answer ? static_cast<carvello::SetupPrompts*>(&printed)
                                            : &dialogs);
    return carvello::installer_main(auto_answer);
}
