// Where the program's texts meet Qt's. The program keeps every text as 8-bit
// bytes and every multi-line text with CR LF between lines; widgets hold
// QStrings with their own line breaks. All conversions between the two live
// here so that no form decides them on its own.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace kw {

// Byte n is shown as the character of code n (Latin-1), so that any byte
// string survives a trip through a widget unchanged. A character above 255
// typed by the user cannot be held in 8 bits and becomes "?".
QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

// A file or folder name as the system's file functions take it (the local
// 8-bit form of the name, not Latin-1).
std::string PathFromQt(const QString& path);

// A multi-line text for a widget: CR LF, a lone CR and a lone LF each become
// one line break.
QString MultiLineToQt(std::string_view text);
// The widget's text with CR LF between lines.
std::string MultiLineFromQt(const QString& text);

// The whole text of a plain text editor with CR LF between lines, exactly as
// typed (no-break spaces stay what they are).
std::string PlainTextOf(const QPlainTextEdit& edit);
void SetPlainText(QPlainTextEdit& edit, std::string_view text);

} // namespace kw
