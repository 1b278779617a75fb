// The main window's "Set theme..." and "Set extras..." commands, kept beside
// the dialogs they open. Both dialogs are modal without blocking the caller:
// whatever they change in the site happens in their own OK handlers.
#include "dialogs/forms/TExtrasBox.h"
#include "dialogs/forms/TThemeBox.h"
#include "editor/forms/TMain.h"

void TMain::mSiteSetThemeClick() {
    // The chooser frees itself when it closes.
    ThemeBox = new TThemeBox(this);
    ThemeBox->open();
}

void TMain::mSiteSetExtrasClick() {
    ExtrasBox = new TExtrasBox(this);
    // Freed as soon as it closes, whatever the result.
    ExtrasBox->setAttribute(Qt::WA_DeleteOnClose);
    ExtrasBox->open();
}
