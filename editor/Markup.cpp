// The markup translator. One cursor walks the source once; output is only
// appended. Tags that take content are kept on an explicit stack rather than
// by recursion, so nesting depth is bounded by memory, not by the call stack:
// a closing tag of any name closes the innermost open tag, and whatever is
// still open at the end of the text is closed there.
#include "editor/Markup.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// How a tag that takes content is closed.
enum class Closing : std::uint8_t {
    Nothing,
    Bold,
    Italic,
    Underline,
    Center,
    Div,
    Code,
    Anchor,
    List,
    Item,
    LinkItem,
    Image,
};

// This is what gets written when an open tag is popped, by a closing tag or at the end of the
// text. Image ends the src attribute and the tag, so "[img]a.png[/img]" gives <img border="0"
// src="a.png">. Nothing writes no text, so an unknown tag still takes a closing tag.
std::string_view ClosingOutput(Closing closing) {
    switch (closing) {
    case Closing::Nothing:
        return "";
    case Closing::Bold:
        return "</b>";
    case Closing::Italic:
        return "</i>";
    case Closing::Underline:
        return "</u>";
    case Closing::Center:
        return "</center>";
    case Closing::Div:
        return "</div>";
    case Closing::Code:
        return "</code>";
    case Closing::Anchor:
        return "</a>";
    case Closing::List:
        return "</ul>";
    case Closing::Item:
        return "</li>";
    case Closing::LinkItem:
        return "</a></li>";
    case Closing::Image:
        return "\">";
    }
    // This is reached only for a value outside the listed enumerators, and gives no output.
    return "";
}

// What a text byte needs: plain bytes are copied in runs.
enum CharClass : std::uint8_t { Plain, Blank, CarriageReturn, Ampersand, Less, Bracket };

// Bytes not set here stay 0, which is Plain. So "\n" is copied as it is, while "\r" becomes
// "<br>": "a\r\nb" gives "a<br>\nb".
constexpr std::array<std::uint8_t, 256> MakeCharClasses() {
    std::array<std::uint8_t, 256> classes{};
    classes['\t'] = Blank;
    classes[' '] = Blank;
    classes['\r'] = CarriageReturn;
    classes['&'] = Ampersand;
    classes['<'] = Less;
    classes['['] = Bracket;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kCharClass = MakeCharClasses();

// The cast keeps bytes of 128 and above inside the table instead of giving a negative index.
CharClass ClassOf(char c) {
    return static_cast<CharClass>(kCharClass[static_cast<unsigned char>(c)]);
}

// Inside tags line ends count as blanks too.
bool IsTagBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

class MarkupTranslator {
public:
    MarkupTranslator(std::string_view source, const std::string& pageTitle, const TSite& site,
                     const MarkupWarningSink& warn)
        : src_(source), pageTitle_(pageTitle), site_(site), warn_(warn) {}

    std::string Translate();

private:
    // One open tag that takes content; its lower-cased name is the tail of
    // openNames_, so that deep nesting costs no allocation per level.
    struct OpenTag {
        // This is how many bytes at the end of openNames_ are this tag's name; popping the tag
        // cuts that many.
        size_t nameLength;
        Closing closing;
    };

    void ParseMarkupBlock();
    // Handles the tag whose "[" was just passed. False when a closing tag
    // at the top level ends the translation.
    bool HandleMarkupTag();
    void ReadTagNameValue(std::string& name, std::string& value);

    void PushOpenTag(Closing closing);
    void PopOpenTag();
    void WriteSpecialPairs();
    void SkipPastTagEnd();
    void ApplyLineBreakRule();
    std::string_view PageLinkTarget(std::string_view title);
    std::string_view EnclosingName() const;
    void Warn(const std::string& text) const;
    // For values that do not come from the source text, which can make the
    // output grow faster than the source.
    void AppendValue(std::string_view value) { AppendWithinBuildLimit(out_, value); }

    std::string_view src_;
    const std::string& pageTitle_;
    const TSite& site_;
    const MarkupWarningSink& warn_;

    size_t pos_ = 0;
    std::string out_;
    std::vector<OpenTag> open_;
    std::string openNames_;
    // Reused for every tag, so that reading one allocates nothing.
    std::string name_;
    std::string value_;
    std::string pairName_;
    std::string pairValue_;
    std::string target_;
};

std::string MarkupTranslator::Translate() {
    // The reserve is only a first guess of a quarter over the source size; output past it grows by
    // ordinary appends.
    out_.reserve(src_.size() + src_.size() / 4);
    ParseMarkupBlock();
    return std::move(out_);
}

void MarkupTranslator::ParseMarkupBlock() {
    const size_t n = src_.size();
    while (pos_ < n) {
        switch (ClassOf(src_[pos_])) {
        case Plain: {
            // A whole run of plain bytes is copied with one append.
            const size_t start = pos_++;
            while (pos_ < n && ClassOf(src_[pos_]) == Plain)
                ++pos_;
            out_.append(src_, start, pos_ - start);
            break;
        }
        case Blank:
            // Any run of spaces and tabs becomes one space: "a \t b" gives "a b".
            while (pos_ < n && ClassOf(src_[pos_]) == Blank)
                ++pos_;
            out_ += ' ';
            break;
        case CarriageReturn:
            out_ += "<br>";
            ++pos_;
            break;
        case Ampersand:
            out_ += "&amp;";
            ++pos_;
            break;
        case Less:
            out_ += "&lt;";
            ++pos_;
            break;
        case Bracket:
            // A "[" that is the last byte is copied as is, and "[[" writes a single "["; any other
            // "[" starts a tag.
            if (pos_ + 1 == n) {
                out_ += '[';
                ++pos_;
            } else if (src_[pos_ + 1] == '[') {
                out_ += '[';
                pos_ += 2;
            } else {
                ++pos_;
                // A closing tag with nothing open stops the whole walk: "a[/b]c" gives "a", and
                // the rest of the source is dropped.
                if (!HandleMarkupTag())
                    return;
            }
            break;
        }
    }
    // Tags still open are closed innermost first, so "[b][i]x" gives "<b><i>x</i></b>".
    while (!open_.empty())
        PopOpenTag();
}

bool MarkupTranslator::HandleMarkupTag() {
    // Only the name is lower-cased, so "[B]" is "[b]"; the value keeps its case.
    ReadTagNameValue(name_, value_);
    for (char& c : name_)
        c = LowerAscii(c);
    const std::string_view name = name_;
    const std::string_view value = value_;

    // A mismatched closing tag only warns and still closes the innermost tag: "[b][i]x[/b]" writes
    // "</i>" and warns "i closetag expected but /b given".
    if (!name.empty() && name.front() == '/') {
        if (name.substr(1) != EnclosingName()) {
            Warn("Warning: " + std::string(EnclosingName()) + " closetag expected but " + name_ +
                 " given");
        }
        SkipPastTagEnd();
        if (open_.empty())
            return false;
        PopOpenTag();
        ApplyLineBreakRule();
        return true;
    }

    // Set by the tags that take content.
    std::optional<Closing> content;
    if (name == "b") {
        out_ += "<b>";
        content = Closing::Bold;
    } else if (name == "i") {
        out_ += "<i>";
        content = Closing::Italic;
    } else if (name == "u") {
        out_ += "<u>";
        content = Closing::Underline;
    } else if (name == "center") {
        out_ += "<center>";
        content = Closing::Center;
    } else if (name == "fill") {
        out_ += "<div style=\"text-align: justify\">";
        content = Closing::Div;
    } else if (name == "code") {
        out_ += "<code>";
        content = Closing::Code;
    } else if (name == "link") {
        out_ += "<a href=\"";
        out_ += value;
        out_ += "\">";
        content = Closing::Anchor;
    } else if (name == "block") {
        // "[block]" pads 20px on each side, and "[block=40]" pads 40px.
        const std::string_view width = value.empty() ? std::string_view("20") : value;
        out_ += "<div style=\"padding-left: ";
        out_ += width;
        out_ += "px; padding-right: ";
        out_ += width;
        out_ += "px\">";
        content = Closing::Div;
    } else if (name == "page") {
        out_ += "<a href=\"";
        // A page file name does not come from the source text, so it is checked against the build
        // limit.
        AppendValue(PageLinkTarget(value));
        out_ += "\">";
        content = Closing::Anchor;
    } else if (name == "url") {
        out_ += "<a href=\"";
        out_ += value;
        out_ += "\">";
        // These two tags take no content: the value is both the address and the link text.
        out_ += value;
        out_ += "</a>";
    } else if (name == "email") {
        out_ += "<a href=\"mailto:";
        out_ += value;
        out_ += "\">";
        out_ += value;
        out_ += "</a>";
    } else if (name == "list") {
        out_ += "<ul>";
        content = Closing::List;
    } else if (name == "item") {
        if (EnclosingName() != "list")
            Warn("Warning: [item] out of [list]");
        out_ += "<li>";
        content = Closing::Item;
    } else if (name == "linkitem") {
        if (EnclosingName() != "list")
            Warn("Warning: [linkitem] out of [list]");
        out_ += "<li><a href=\"";
        out_ += value;
        out_ += "\">";
        content = Closing::LinkItem;
    } else if (name == "title") {
        // These values can be long and repeated once per tag, so each one passes the build limit
        // check.
        AppendValue(pageTitle_);
    } else if (name == "sitetitle") {
        AppendValue(site_.Title);
    } else if (name == "themename") {
        AppendValue(site_.Theme.Title);
    } else if (name == "img") {
        out_ += "<img border=\"0\" src=\"";
        // With a value, the img tag is complete at once; without one, the tag's content becomes
        // the address until its closing tag.
        if (value.empty()) {
            // The translated content becomes the picture address.
            content = Closing::Image;
        } else {
            out_ += value;
            out_ += "\">";
        }
    } else if (name == "special") {
        out_ += "<div class=\"special_";
        out_ += value;
        out_ += "\" ";
        // The class value must be quoted for pairs to follow: an unquoted value runs to "]". For
        // example, [special="note" title='a"b'] gives <div class="special_note" title="a\"b" >.
        WriteSpecialPairs();
        out_ += '>';
        content = Closing::Div;
    } else {
        // An unknown tag writes nothing but stays open, so "[foo]x[/foo]" gives just "x".
        content = Closing::Nothing;
    }

    // Anything between the value and "]" is dropped; with no "]" left, the rest of the text is
    // consumed.
    SkipPastTagEnd();
    // A tag with content gets the line-break rule after its closing tag.
    if (content)
        PushOpenTag(*content);
    else
        ApplyLineBreakRule();
    return true;
}

// Blanks are left out of the name, so "[ li nk =x]" names "link". The value is either quoted or
// runs up to "]".
void MarkupTranslator::ReadTagNameValue(std::string& name, std::string& value) {
    const size_t n = src_.size();
    name.clear();
    value.clear();
    while (pos_ < n && src_[pos_] != '=' && src_[pos_] != ']') {
        if (!IsTagBlank(src_[pos_]))
            name += src_[pos_];
        ++pos_;
    }
    // With no "=", the value stays empty and pos_ rests on the "]" or at the end.
    if (pos_ == n || src_[pos_] != '=')
        return;
    ++pos_;
    // Example: [link="a""b"] gives the value a"b. After the closing quote, pos_ sits past it, and
    // SkipPastTagEnd later drops anything before "]". A quote that is never closed runs to the end
    // of the text.
    if (pos_ < n && (src_[pos_] == '"' || src_[pos_] == '\'')) {
        const char quote = src_[pos_++];
        while (pos_ < n) {
            const char c = src_[pos_++];
            if (c != quote) {
                value += c;
                continue;
            }
            // A doubled quote stands for one, unless its second half is the
            // last character of the text, which ends the value instead.
            if (pos_ + 1 < n && src_[pos_] == quote) {
                value += quote;
                ++pos_;
                continue;
            }
            break;
        }
        return;
    }
    // An unquoted value keeps blanks and "=" up to "]", so it swallows any pairs that follow it.
    const size_t start = pos_;
    while (pos_ < n && src_[pos_] != ']')
        ++pos_;
    value.assign(src_, start, pos_ - start);
}

// Each pair is read like a tag's name and value; a pair with no "=" still writes an empty value:
// "flag" gives flag="". Each round moves pos_ forward, so the loop ends at "]" or at the end of
// the text.
void MarkupTranslator::WriteSpecialPairs() {
    const size_t n = src_.size();
    for (;;) {
        while (pos_ < n && IsTagBlank(src_[pos_]))
            ++pos_;
        if (pos_ == n || src_[pos_] == ']')
            return;
        ReadTagNameValue(pairName_, pairValue_);
        out_ += pairName_;
        out_ += "=\"";
        AppendQuotedValue(pairValue_, out_);
        out_ += "\" ";
    }
}

void MarkupTranslator::SkipPastTagEnd() {
    const size_t close = src_.find(']', pos_);
    pos_ = close == std::string_view::npos ? src_.size() : close + 1;
}

// Called after a closing tag or a tag without content. One line end ("\r", "\n", "\r\n" or "\n\r")
// is skipped only when a "[" follows it, so tags on consecutive lines add no "<br>". "[/b]\r\nx"
// keeps its line end, and "\r\r" is two line ends, so neither is skipped.
void MarkupTranslator::ApplyLineBreakRule() {
    const size_t n = src_.size();
    if (pos_ == n || !IsLineEnd(src_[pos_]))
        return;
    size_t length = 1;
    if (pos_ + 1 < n && IsLineEnd(src_[pos_ + 1]) && src_[pos_ + 1] != src_[pos_])
        length = 2;
    if (pos_ + length < n && src_[pos_ + length] == '[')
        pos_ += length;
}

// The first page whose title matches is used. target_ keeps the file name alive, so the returned
// view stays valid until the next call.
std::string_view MarkupTranslator::PageLinkTarget(std::string_view title) {
    for (size_t i = 0; i < site_.Pages.size(); ++i) {
        if (SameTitle(site_.Pages[i].Title, title)) {
            target_ = PageFileName(site_, static_cast<int>(i));
            return target_;
        }
    }
    return "javascript:alert('Unknown page');";
}

std::string_view MarkupTranslator::EnclosingName() const {
    if (open_.empty())
        return {};
    // The innermost name is the last nameLength bytes of openNames_.
    return std::string_view(openNames_).substr(openNames_.size() - open_.back().nameLength);
}

void MarkupTranslator::PushOpenTag(Closing closing) {
    openNames_ += name_;
    open_.push_back({name_.size(), closing});
}

void MarkupTranslator::PopOpenTag() {
    out_ += ClosingOutput(open_.back().closing);
    // open_ must not be empty here; both callers check that first.
    openNames_.resize(openNames_.size() - open_.back().nameLength);
    open_.pop_back();
}

void MarkupTranslator::Warn(const std::string& text) const {
    // With no sink, warnings are dropped.
    if (warn_)
        warn_(text);
}

} // namespace

void AppendWithinBuildLimit(std::string& out, std::string_view text) {
    // The sizes are compared against the limit minus the text size, so the check cannot overflow
    // the way adding the two sizes could.
    if (text.size() > kBuildTextLimit || out.size() > kBuildTextLimit - text.size())
        throw std::length_error("build text too large");
    out += text;
}

// The length of the result is not checked against kBuildTextLimit here.
void AppendQuotedValue(std::string_view value, std::string& out) {
    for (char c : value) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        default:
            out += c;
        }
    }
}

std::string TranslateMarkup(std::string_view source, const std::string& pageTitle,
                            const TSite& site, const MarkupWarningSink& warn) {
    // Each call uses a fresh translator, so no position, stack or buffer is carried over between
    // pages.
    return MarkupTranslator(source, pageTitle, site, warn).Translate();
}
