// Message boxes, Yes/No questions, input boxes and file dialogs as real dialogs.
#include "platform/qt/QtPrompts.h"

#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <limits>

namespace kw {

namespace {

// "Description|pattern|Description|pattern" with ";" between patterns, as
// the program writes filters, becomes Qt's "Description (pattern pattern)".
QStringList NameFilters(std::string_view filter) {
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

bool RunFileDialog(const FileDialogSpec& spec, bool save, std::string& fileName) {
    QFileDialog dialog(QApplication::activeWindow(), ToQt(spec.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(spec.filter));
    QString suffix = ToQt(spec.defaultExt);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.setViewMode(QFileDialog::Detail);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    if (!fileName.empty())
        dialog.selectFile(PathToQt(fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = PathFromQt(dialog.selectedFiles().constFirst());
    return true;
}

} // namespace

void QtPrompts::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), MultiLineToQt(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPrompts::AskYesNo(const std::string& caption, const std::string& text, bool questionIcon) {
    QMessageBox box(questionIcon ? QMessageBox::Question : QMessageBox::NoIcon,
                    MultiLineToQt(caption), MultiLineToQt(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
}

bool QtPrompts::InputQuery(const std::string& caption, const std::string& prompt,
                           std::string& value) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(caption));
    // The prompt shows as written: never read as markup, and with "&" kept,
    // since the dialog makes the line edit the label's buddy.
    dialog.setLabelText(CaptionToQt(prompt));
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // Stored texts have no length limit; the line edit's default would cut
    // a long one when the user presses OK.
    if (auto* line = dialog.findChild<QLineEdit*>())
        line->setMaxLength(std::numeric_limits<int>::max());
    dialog.setTextValue(ToQt(value));
    // As wide as the window that asks, so that a long text such as a site's
    // bottom line can be read while it is edited.
    if (const QWidget* owner = dialog.parentWidget())
        dialog.resize(std::max(dialog.sizeHint().width(), owner->window()->width()),
                      dialog.sizeHint().height());
    CentreWhenShown(dialog, CentreOn::Owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = FromQt(dialog.textValue());
    return true;
}

bool QtPrompts::OpenFileName(const FileDialogSpec& dialog, std::string& fileName) {
    return RunFileDialog(dialog, false, fileName);
}

bool QtPrompts::SaveFileName(const FileDialogSpec& dialog, std::string& fileName) {
    return RunFileDialog(dialog, true, fileName);
}

} // namespace kw
