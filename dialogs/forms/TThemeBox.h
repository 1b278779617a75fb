// The "Change theme" dialog: lists the installed themes and the built-in
// "(default)", opens on the site's own theme, shows the chosen entry's
// description and screenshot, and on OK gives the site that theme. Every
// dialog scans "themes\" afresh when shown and frees itself when it closes,
// however it closes. What it shows comes from dialogs/ThemeScan.h.
#pragma once

#include "editor/SiteModel.h"

#include <QDialog>
#include <memory>
#include <vector>

class QShowEvent;

namespace Ui {
class TThemeBox;
}

class TThemeBox : public QDialog {
    Q_OBJECT
public:
    // The dialog deletes itself when it closes; ThemeBox points to it until
    // then.
    explicit TThemeBox(QWidget* parent = nullptr);
    ~TThemeBox() override;

    // Scans the themes, fills the list, warns when the site's theme is not
    // installed and selects the entry to open on. A read error or a shortage
    // of memory is shown in a box, and the dialog then closes unchanged.
    void FormShow();
    // Shows the description and screenshot of the selected entry.
    void ThemeListSelectionChange(bool user);
    // OK gives the site the selected theme and closes; with nothing selected
    // it does nothing, and when memory runs out it shows so and stays open.
    // Cancel closes and changes nothing.
    void btOkClick();
    void btCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPicture(QPixmap picture);

    // Element i belongs to list entry i; the last entry, "(default)", has none.
    std::vector<TThemeInfo> Themes;
    std::unique_ptr<Ui::TThemeBox> ui;
    bool shown_ = false;
};

// The theme chooser last created, or null once it is gone.
extern TThemeBox* ThemeBox;
