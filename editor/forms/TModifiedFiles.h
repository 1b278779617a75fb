// The list of page files whose content a site build changed: a modal window
// with the names, one a line, and a button that closes it.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TModifiedFiles;
}
class QPlainTextEdit;

class TModifiedFiles : public QDialog {
    Q_OBJECT
public:
    explicit TModifiedFiles(QWidget* parent = nullptr);
    ~TModifiedFiles() override;

    // The read-only list of names, empty and upright when the window is made.
    QPlainTextEdit& Files() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TModifiedFiles> ui;
};

// The window while it exists.
extern TModifiedFiles* ModifiedFiles;

// Makes the window, lists `files` in their order (or "No files were
// modified." in italics when there are none), shows it modally and frees it.
void ShowModifiedFiles(QWidget* parent, const std::vector<std::string>& files);
