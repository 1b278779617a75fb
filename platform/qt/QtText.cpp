// Conversions between the program's 8-bit texts and Qt strings.
#include "platform/qt/QtText.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace kw {

namespace {

constexpr char32_t kEscapeBase = 0xF700; // + byte, for bytes 0x80 to 0xFF

bool IsEscape(char32_t c) {
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

// Length of the valid UTF-8 sequence at `p`, with its code point, or 0. The
// encodings of the escape characters themselves count as invalid, so that
// their bytes are escaped one by one and come back unchanged.
size_t DecodeOne(const unsigned char* p, size_t left, char32_t& cp, bool multiLine) {
    const unsigned char b = p[0];
    size_t len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || IsEscape(cp))
        return 0;
    // A text document would turn these into line breaks; as stand-ins they
    // come back as they were.
    if (multiLine && (cp == 0x2028 || cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1))
        return 0;
    return len;
}

void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

QString Decode(std::string_view text, bool multiLine) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        size_t len = DecodeOne(p + i, text.size() - i, cp, multiLine);
        if (len == 0) {
            cp = kEscapeBase + p[i];
            len = 1;
        }
        out += QChar::fromUcs4(cp);
        i += len;
    }
    return out;
}

} // namespace

QString ToQt(std::string_view text) {
    return Decode(text, false);
}

std::string FromQt(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(cp)) {
            out += '?'; // half a character: nothing to keep
            continue;
        }
        if (IsEscape(cp))
            out += static_cast<char>(cp - kEscapeBase);
        else
            AppendUtf8(cp, out);
    }
    return out;
}

QString CaptionToQt(std::string_view text) {
    return ToQt(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString PathToQt(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQt(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString MultiLineToQt(std::string_view text) {
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lf += '\n';
        } else {
            lf += text[i];
        }
    }
    return Decode(lf, true);
}

std::string MultiLineFromQt(const QString& text) {
    // A text document separates its blocks with the paragraph separator and
    // breaks lines inside a block with the line separator; the characters
    // themselves, when stored, arrive as stand-ins and are not taken here.
    QString lf = text;
    lf.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    lf.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const std::string bytes = FromQt(lf);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (char c : bytes) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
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
