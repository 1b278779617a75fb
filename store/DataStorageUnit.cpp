// The store tree, its line format, and loading and saving it.
#include "store/DataStorageUnit.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The group marker. LoadFromText tests it against the raw line, and ParseLine tests it against the
// trimmed line; the byte match is exact.
constexpr std::string_view kSub = "Sub;";

// The cast keeps bytes 128 and up, which are negative as signed char, from counting as blank.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool StartsWithSub(std::string_view line) {
    return line.substr(0, kSub.size()) == kSub;
}

} // namespace

// Returns a view into `text` without copying. An all-blank text gives an empty view, and "\t Name
// \r" gives "Name".
std::string_view TrimText(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlankOrControl(text[b]))
        ++b;
    while (e > b && IsBlankOrControl(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

namespace {

// The escape letter of each byte that is written escaped, 0 for the others.
constexpr std::array<char, 256> MakeEscapeTable() {
    // Value-initialised, so every byte starts at 0 and is written as it is. Only the eight bytes
    // set below get a letter.
    std::array<char, 256> t{};
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\x1b'] = 'e';
    t[' '] = '+';
    t['"'] = 'd';
    t[';'] = 's';
    t['\\'] = 'b';
    return t;
}
// Built at compile time, so each byte costs one table lookup in the sizing and writing loops.
constexpr std::array<char, 256> kEscape = MakeEscapeTable();

// Each escaped byte becomes a backslash and a letter, so it adds one byte. "a b;" has 4 bytes, 2
// of them escaped, giving 6.
size_t EscapedSize(std::string_view text) {
    size_t size = text.size();
    for (unsigned char c : text)
        size += kEscape[c] != 0;
    return size;
}

// Appends each run of plain bytes in one call, then writes the two-byte pair for the byte that
// stopped the run.
void AppendEscaped(std::string_view text, std::string& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        while (p < end && !kEscape[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, p);
        if (p == end)
            break;
        const char pair[2] = {'\\', kEscape[static_cast<unsigned char>(*p)]};
        out.append(pair, 2);
        ++p;
    }
}

// A name's first byte may stand at the start of its line, where the reader
// trims codes 0 to 32 and takes a Ctrl-Z for the end of the text. Such a
// byte without an escape letter is written after a backslash, which reads
// back as the byte itself.
bool NeedsLeadingBackslash(std::string_view name) {
    // Only a blank or control byte without its own letter needs it. A leading space is already
    // written as backslash and '+', while a leading byte 1 gets a lone backslash in front of it.
    return !name.empty() && IsBlankOrControl(name.front()) &&
           !kEscape[static_cast<unsigned char>(name.front())];
}

// Counts the extra backslash, so SaveToText's sizing pass matches what AppendEscapedName writes.
size_t EscapedNameSize(std::string_view name) {
    return EscapedSize(name) + (NeedsLeadingBackslash(name) ? 1 : 0);
}

void AppendEscapedName(std::string_view name, std::string& out) {
    if (NeedsLeadingBackslash(name))
        out += '\\';
    AppendEscaped(name, out);
}

} // namespace

std::string EscapeText(std::string_view text) {
    std::string out;
    // Reserves an eighth more as a guess; more escapes than that only make the string grow.
    out.reserve(text.size() + text.size() / 8);
    AppendEscaped(text, out);
    return out;
}

// Each backslash takes the byte after it. The known letters map back, and any other byte stands
// for itself, which is how a lone backslash before a control byte reads back.
std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Finds the next backslash, so the plain text before it is copied in one piece.
        size_t slash = text.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, slash - i));
        // A backslash with nothing after it is kept as it stands.
        if (slash + 1 == text.size()) {
            out += '\\';
            break;
        }
        switch (char n = text[slash + 1]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'e':
            out += '\x1b';
            break;
        case '+':
            out += ' ';
            break;
        case 'd':
            out += '"';
            break;
        case 's':
            out += ';';
            break;
        case 'b':
            out += '\\';
            break;
        // Any byte without a letter of its own, such as a control byte after the backslash
        // AppendEscapedName adds, reads back as itself.
        default:
            out += n;
        }
        // Skips the backslash and its letter, so "a\sb" gives "a;b".
        i = slash + 2;
    }
    return out;
}

std::string_view TTextReader::ReadLine() {
    if (Eof())
        return {};
    const char* data = text_.data();
    const size_t size = text_.size();
    // A line runs to the first CR or LF.
    size_t end = pos_;
    while (end < size && data[end] != '\r' && data[end] != '\n')
        ++end;
    std::string_view line = text_.substr(pos_, end - pos_);
    // A CR followed by LF is taken as one line end, and a lone CR or LF as one byte. At the end of
    // the text pos_ stays at the size. For "a\r\nb", the first line is "a" and pos_ becomes 3. For
    // "a\n", no empty line follows.
    if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
        pos_ = end + 2;
    else
        pos_ = end < size ? end + 1 : end;
    return line;
}

std::string JoinTextLines(std::string_view text) {
    std::string joined;
    // The extra 1/32 is a guess at the added CRs; the 2 covers the last line's CR LF. For "a\nb"
    // the result is "a\r\nb\r\n", and "" gives "".
    joined.reserve(text.size() + text.size() / 32 + 2);
    TTextReader reader(text);
    while (!reader.Eof()) {
        joined += reader.ReadLine();
        joined += "\r\n";
    }
    return joined;
}

TKrnDataEntry::TKrnDataEntry(TKrnDataEntry* parent) : Parent(parent) {}

TKrnDataEntry::~TKrnDataEntry() {
    ClearChildren();
}

void TKrnDataEntry::ClearChildren() {
    // Dispose without recursion: a node's children are spliced in front of
    // its remaining siblings before the node itself goes.
    TKrnDataEntry* node = FirstChild;
    // These are emptied before disposal, so the cursor can never point at a freed child.
    FirstChild = LastChild = Cursor = nullptr;
    while (node) {
        TKrnDataEntry* next = node->NextSibling;
        // For example, if A has children X, Y and sibling B, the list becomes X, Y, B, so disposal
        // goes one level at a time.
        if (node->FirstChild) {
            node->LastChild->NextSibling = next;
            next = node->FirstChild;
            // Without this, deleting the node would run its own ClearChildren on the spliced
            // children, disposing them twice and recursing.
            node->FirstChild = node->LastChild = nullptr;
        }
        delete node;
        node = next;
    }
}

TKrnDataEntry* TKrnDataEntry::FindChild(std::string_view name) const {
    name = TrimText(name);
    // A linear scan where the first match wins, so a later child with the same name can never be
    // found here.
    for (TKrnDataEntry* c = FirstChild; c; c = c->NextSibling)
        if (c->Name == name)
            return c;
    return nullptr;
}

std::string TKrnDataEntry::GetValue(std::string_view name, std::string_view def) const {
    const TKrnDataEntry* c = FindChild(name);
    return std::string(c ? std::string_view(c->Value) : def);
}

namespace {

// The name SetValue files a child under.
std::string_view SetValueName(std::string_view name) {
    // A name such as "  " becomes "#noname#".
    name = TrimText(name);
    return name.empty() ? std::string_view("#noname#") : name;
}

// Shared by the entry's and the index's SetValue, so both append at the end of the list.
TKrnDataEntry* AppendNamedChild(TKrnDataEntry& parent, std::string_view name) {
    auto* c = new TKrnDataEntry(&parent);
    c->Name = std::string(name);
    parent.AddChild(c);
    return c;
}

} // namespace

TKrnDataEntry* TKrnDataEntry::SetValue(std::string_view name, std::string_view value) {
    // The name is trimmed both for lookup and for storage, so SetValue(" a ", v) and SetValue("a",
    // w) update the same child "a".
    name = SetValueName(name);
    TKrnDataEntry* c = FindChild(name);
    if (!c)
        c = AppendNamedChild(*this, name);
    c->Value = std::string(value);
    return c;
}

// Appends in constant time through LastChild. The cursor is left alone, so an iteration that has
// already ended will not yield the new child.
void TKrnDataEntry::AddChild(TKrnDataEntry* child) {
    child->Parent = this;
    child->NextSibling = nullptr;
    if (LastChild)
        LastChild->NextSibling = child;
    else
        FirstChild = child;
    LastChild = child;
}

// Use StartIteration, then while (NextChild(c)). A null cursor gives false with `child` set to
// null.
bool TKrnDataEntry::NextChild(TKrnDataEntry*& child) {
    child = Cursor;
    if (!Cursor)
        return false;
    Cursor = Cursor->NextSibling;
    return true;
}

void TKrnDataEntry::ParseLine(std::string_view line) {
    // A child starts with an empty name; the root keeps "#root#" when the line is blank.
    Name = Parent ? "" : "#root#";
    Value.clear();
    // Any subtree already held is disposed, so parsing over a loaded entry drops its children.
    ClearChildren();
    line = TrimText(line);
    if (line.empty())
        return;
    // For "Sub;Options \"\";" the name becomes "Options".
    size_t i = StartsWithSub(line) ? kSub.size() : 0;
    // Only these four bytes end a name. The writer escapes all four, so a written name never holds
    // one raw.
    auto isSeparator = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
    size_t nameEnd = i;
    while (nameEnd < line.size() && !isSeparator(line[nameEnd]))
        ++nameEnd;
    Name = UnescapeText(line.substr(i, nameEnd - i));
    i = nameEnd;
    while (i < line.size() && isSeparator(line[i]))
        ++i;
    if (i == line.size())
        return;
    std::string_view raw;
    // A quoted value ends at the next quote, and the ";" after it is dropped. Quotes inside a
    // value are written as "\d", so they never end it early. Without a closing quote the value
    // runs to the end of the line. An unquoted value keeps the whole rest, so `Name Clock;` gives
    // "Clock;".
    if (line[i] == '"') {
        size_t close = line.find('"', i + 1);
        raw = line.substr(i + 1,
                          close == std::string_view::npos ? std::string_view::npos : close - i - 1);
    } else {
        raw = line.substr(i);
    }
    Value = UnescapeText(raw);
}

bool TKrnDataEntry::LoadFromText(TTextReader& reader) {
    std::string_view line = reader.ReadLine();
    // A closing "End" belongs to the caller's group, so false tells the caller that nothing was
    // read.
    if (TrimText(line) == "End")
        return false;
    ParseLine(line);
    // Only a line that opens a group reads further lines; any other line is a leaf.
    if (!StartsWithSub(line))
        return true;
    // The groups still open, innermost last; a group open at the end of the
    // text simply ends there.
    std::vector<TKrnDataEntry*> open{this};
    // The loop stops once this entry's own "End" pops the last group, leaving the lines after it
    // to the caller.
    while (!open.empty() && !reader.Eof()) {
        line = reader.ReadLine();
        if (TrimText(line) == "End") {
            open.pop_back();
            continue;
        }
        // The child is given its parent before parsing, so a blank line leaves its name empty
        // instead of "#root#".
        auto* child = new TKrnDataEntry(open.back());
        open.back()->AddChild(child);
        child->ParseLine(line);
        if (StartsWithSub(line))
            open.push_back(child);
    }
    return true;
}

namespace {

// Visits an entry's text in order without recursion: `line` for each entry
// line, `end` for each "End" that closes a group.
template <typename Line, typename End> void WalkText(const TKrnDataEntry& top, Line line, End end) {
    // Depth-first in pre-order, climbing back through the Parent links instead of a stack. An
    // entry without children gives one line and no "End".
    line(top);
    if (!top.FirstChild)
        return;
    const TKrnDataEntry* e = top.FirstChild;
    for (;;) {
        line(*e);
        if (e->FirstChild) {
            e = e->FirstChild;
            continue;
        }
        // Each step up closes one group, so `end` fires once for every entry with children. For a
        // top with one leaf child, the order is line(top), line(child), end.
        while (!e->NextSibling) {
            e = e->Parent;
            end();
            if (e == &top)
                return;
        }
        e = e->NextSibling;
    }
}

// Closes the quoted value with "\";" and ends the line with CR LF.
constexpr std::string_view kLineTail = "\";\r\n";
constexpr std::string_view kEnd = "End\r\n";

} // namespace

void TKrnDataEntry::SaveToText(std::string& out) const {
    // Size the text first so that a large tree is written without regrowing.
    size_t size = 0;
    WalkText(
        *this,
        [&](const TKrnDataEntry& e) {
            // This must match the writing pass byte for byte: marker, name, the blank and quote
            // (2), value, tail. A leaf "a" with value "x y" gives 1+2+4+4 = 11, that is `a
            // "x\+y";` plus CR LF.
            size += (e.HasChildren() ? kSub.size() : 0) + EscapedNameSize(e.Name) + 2 +
                    EscapedSize(e.Value) + kLineTail.size();
        },
        [&] { size += kEnd.size(); });
    // Reserves on top of what `out` already holds, since the text is appended.
    out.reserve(out.size() + size);
    WalkText(
        *this,
        [&](const TKrnDataEntry& e) {
            if (e.HasChildren())
                out += kSub;
            AppendEscapedName(e.Name, out);
            out += " \"";
            AppendEscaped(e.Value, out);
            out += kLineTail;
        },
        [&] { out += kEnd; });
}

TKrnChildIndex::TKrnChildIndex(TKrnDataEntry& entry) : entry_(entry) {
    // emplace keeps the first child of each name, as the lookups do.
    for (TKrnDataEntry* c = entry.FirstChild; c; c = c->NextSibling)
        first_.emplace(c->Name, c);
}

TKrnDataEntry* TKrnChildIndex::FindChild(std::string_view name) const {
    // The query is trimmed as the entry's does. The keys are views of the children's Name strings,
    // so renaming a child leaves a view on changed text.
    const auto found = first_.find(TrimText(name));
    return found == first_.end() ? nullptr : found->second;
}

std::string TKrnChildIndex::GetValue(std::string_view name, std::string_view def) const {
    const TKrnDataEntry* c = FindChild(name);
    return std::string(c ? std::string_view(c->Value) : def);
}

TKrnDataEntry* TKrnChildIndex::SetValue(std::string_view name, std::string_view value) {
    name = SetValueName(name);
    TKrnDataEntry* c = FindChild(name);
    if (!c) {
        c = AppendNamedChild(entry_, name);
        // The key views the new child's own Name, which lives as long as the child.
        first_.emplace(c->Name, c);
    }
    c->Value = std::string(value);
    return c;
}

TKrnDataStorage::TKrnDataStorage() : Root(new TKrnDataEntry(nullptr)) {
    // The root has no parent, so ParseLine resets it to "#root#", but a first line with another
    // name renames the root.
    Root->Name = "#root#";
}

TKrnDataStorage::~TKrnDataStorage() {
    delete Root;
}

void TKrnDataStorage::LoadFromString(std::string_view text) {
    // Loading replaces the tree, since ParseLine clears the root first. Empty text leaves an empty
    // root. A first line of "End" returns false and changes nothing.
    TTextReader reader(text);
    (void)Root->LoadFromText(reader);
}

std::string TKrnDataStorage::SaveToString() const {
    std::string out;
    Root->SaveToText(out);
    return out;
}

bool TKrnDataStorage::LoadFromFile(std::string_view fileName) {
    std::string text;
    // The whole file is read before the tree is touched.
    if (!kw::ReadWholeFile(fileName, text))
        return false;
    LoadFromString(text);
    return true;
}

bool TKrnDataStorage::SaveToFile(std::string_view fileName) const {
    // The whole text is built first and handed over in one call.
    return kw::WriteFileReplacing(fileName, SaveToString());
}
