#include "platform/qt/QtText.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace kw {

QString ToQt(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string PathFromQt(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString MultiLineToQt(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += QLatin1Char('\n');
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

std::string MultiLineFromQt(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()) + 16);
    for (QChar c : text) {
        // A text document separates its blocks with the paragraph separator
        // and breaks lines inside a block with the line separator.
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += "\r\n";
        else
            out += c.unicode() <= 0xff ? static_cast<char>(c.unicode()) : '?';
    }
    return out;
}

std::string PlainTextOf(const QPlainTextEdit& edit) {
    // toPlainText() would turn no-break spaces into blanks and so change the
    // byte 0xA0 of an 8-bit text.
    return MultiLineFromQt(edit.document()->toRawText());
}

void SetPlainText(QPlainTextEdit& edit, std::string_view text) {
    edit.setPlainText(MultiLineToQt(text));
}

} // namespace kw
