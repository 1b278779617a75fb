// The structured text store: an ordered tree of named text values with nested
// groups, read from and written to the line format of settings, site files and
// theme and extra descriptions ("Sub;" opens a group, "End" closes it,
// backslash escapes keep every name and value on one line).
//
// Texts are byte strings; nothing here converts character sets and every
// comparison is byte for byte. Reading, writing and disposing never recurse,
// so hostile text with any depth of nesting cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// Reads lines from text held in memory. A line ends at CR LF, a lone LF or a
// lone CR; a last line needs no line end. A Ctrl-Z (26) at the start of a line
// counts as the end of the text.
class TTextReader {
public:
    explicit TTextReader(std::string_view text) : text_(text) {}
    bool Eof() const { return pos_ >= text_.size() || text_[pos_] == '\x1a'; }
    // The next line without its line end; the empty text at the end.
    std::string_view ReadLine();

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// The lines of `text` as the reader finds them, each followed by CR LF, the
// last included; nothing after a Ctrl-Z at a line start.
std::string JoinTextLines(std::string_view text);

// One node of a store tree. An entry owns its children; references handed out
// by lookups, SetValue and NextChild are borrowed and stay valid until the
// entry is disposed (its parent's children cleared, or the storage destroyed).
class TKrnDataEntry {
public:
    // Init: an entry named "#noname#" with an empty value, not yet in its
    // parent's child list (AddChild puts it there).
    explicit TKrnDataEntry(TKrnDataEntry* parent = nullptr);
    // Done: disposes the whole subtree. Does not unlink from the parent's list.
    ~TKrnDataEntry();
    TKrnDataEntry(const TKrnDataEntry&) = delete;
    TKrnDataEntry& operator=(const TKrnDataEntry&) = delete;

    std::string Name = "#noname#";
    std::string Value;
    TKrnDataEntry* Parent = nullptr;
    TKrnDataEntry* NextSibling = nullptr;
    TKrnDataEntry* FirstChild = nullptr;
    TKrnDataEntry* LastChild = nullptr;
    TKrnDataEntry* Cursor = nullptr;

    // First child whose name equals `name` trimmed of codes 0 to 32; stored
    // names are compared untrimmed.
    TKrnDataEntry* FindChild(std::string_view name) const;
    // The named child's value (even when empty), or `def` when there is none.
    std::string GetValue(std::string_view name, std::string_view def = {}) const;
    // Updates the first child of that name in place, or appends a new one; a
    // name that trims to nothing becomes "#noname#". Returns the child.
    TKrnDataEntry* SetValue(std::string_view name, std::string_view value);

    void AddChild(TKrnDataEntry* child); // takes ownership
    bool HasChildren() const { return FirstChild != nullptr; }
    // Disposes every child with its subtree and puts the cursor at the end.
    void ClearChildren();

    void StartIteration() { Cursor = FirstChild; }
    // Yields the child under the cursor and advances; false (and null) at the end.
    bool NextChild(TKrnDataEntry*& child);

    // Reads this entry and, when its line opens a group, its subtree. Returns
    // false, changing nothing, when the line read was a closing "End".
    bool LoadFromText(TTextReader& reader);
    // Appends this entry's text, its subtree included, with CR LF line ends.
    // Every tree reads back as it was written, but for an entry with an empty
    // name and no children: its line begins with the blank before the value,
    // which the reader trims, so it reads back with an empty value and named
    // by the rest of its line ("\"\";" for an empty value).
    void SaveToText(std::string& out) const;
    // Resets this entry and takes its name and value from one line.
    void ParseLine(std::string_view line);
};

// One whole tree, owning its root "#root#". Lookups search the root's children.
class TKrnDataStorage {
public:
    TKrnDataStorage();
    virtual ~TKrnDataStorage();
    TKrnDataStorage(const TKrnDataStorage&) = delete;
    TKrnDataStorage& operator=(const TKrnDataStorage&) = delete;

    TKrnDataEntry* Root;

    TKrnDataEntry* GetEntry(std::string_view name) const { return Root->FindChild(name); }
    std::string GetValue(std::string_view name, std::string_view def = {}) const {
        return Root->GetValue(name, def);
    }
    TKrnDataEntry* SetValue(std::string_view name, std::string_view value) {
        return Root->SetValue(name, value);
    }

    // Reads the tree from the file's first line on. Returns false, changing
    // nothing, when the file cannot be opened. Throws kw::IoError on a read
    // error after opening; the whole file is read before the tree changes,
    // so the tree is then unchanged too.
    [[nodiscard]] bool LoadFromFile(std::string_view fileName);
    // Writes the root's text. Returns false, writing nothing, when the file
    // cannot be created. Throws kw::IoError when the system fails the save (a
    // write error, no space, no inode); the previous file is then left as it
    // was.
    [[nodiscard]] bool SaveToFile(std::string_view fileName) const;

    // The same operations on text held in memory.
    void LoadFromString(std::string_view text);
    std::string SaveToString() const;
};

// Many lookups among one entry's children at constant cost each, with the
// entry's own meaning: the given name trimmed, the first child of that name.
// It reflects the children as they stood when it was made; SetValue through
// the index keeps it current, while any other change to the entry's children
// or to their names leaves it stale. The entry must outlive it.
class TKrnChildIndex {
public:
    explicit TKrnChildIndex(TKrnDataEntry& entry);

    TKrnDataEntry* FindChild(std::string_view name) const;
    std::string GetValue(std::string_view name, std::string_view def = {}) const;
    // The entry's SetValue, found through the index.
    TKrnDataEntry* SetValue(std::string_view name, std::string_view value);

private:
    TKrnDataEntry& entry_;
    // Views of the children's own names, so a name is held once.
    std::unordered_map<std::string_view, TKrnDataEntry*> first_;
};

std::string EscapeText(std::string_view text);
std::string UnescapeText(std::string_view text);
// Removes codes 0 to 32 from both ends.
std::string_view TrimText(std::string_view text);
