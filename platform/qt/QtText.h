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

// The program's 8-bit texts are in the system's encoding, UTF-8, so that
// what the user types, in any script, is kept. A byte that is not part of
// valid UTF-8 (an old file in another code page) is shown as one private-use
// character, U+F780 + (byte - 0x80), and turned back into that byte, so any
// byte string survives a trip through a widget unchanged.
QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

// A text for a widget that takes "&" as marking its access key (a tick box,
// a button, a label with a buddy): every "&" doubled, so the text shows as
// written.
QString CaptionToQt(std::string_view text);

// A file or folder name as the system's file functions take it.
std::string PathFromQt(const QString& path);
// A file or folder name of the system's, to be shown.
QString PathToQt(std::string_view path);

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
