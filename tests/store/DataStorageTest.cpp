// The text store: tree operations, the line format both ways, and the file
// operations with their failure paths.
#include "platform/FileSystem.h"
#include "store/DataStorageUnit.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

namespace {

// The tree as one line per entry, "depth|name|value", for comparing trees.
std::string Dump(const TKrnDataEntry& e, int depth = 0) {
    std::string out = std::to_string(depth) + "|" + e.Name + "|" + e.Value + "\n";
    for (const TKrnDataEntry* c = e.FirstChild; c; c = c->NextSibling)
        out += Dump(*c, depth + 1);
    return out;
}

std::string Crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

const std::string kWorkedExample = Crlf({
    "Sub;#root# \"\";",
    "Title \"Two\\+words\";",
    "Sub;Colors \"\";",
    "Back \"#FFFFFF\";",
    "Note \"say\\+\\dhi\\d\\s\\+bye\";",
    "End",
    "Path \"C:\\bdata\\b\";",
    "Empty \"x\";",
    "End",
});

// Builds through SetValue the tree kWorkedExample describes; Colors gets children, which is why it
// saves as a group.
void BuildWorkedExample(TKrnDataStorage& s) {
    s.SetValue("Title", "Two words");
    TKrnDataEntry* colors = s.SetValue("Colors", "");
    colors->SetValue("Back", "#FFFFFF");
    colors->SetValue("Note", "say \"hi\"; bye");
    s.SetValue("Path", "C:\\data\\");
    s.SetValue("Empty", "x");
}

} // namespace

// Lookups trim blanks and tabs from the asked name, compare case-sensitively and return the first
// entry of that name.
TEST(StoreTree, LookupsTrimTheGivenNameAndTakeTheFirstMatch) {
    TKrnDataStorage s;
    EXPECT_EQ(s.GetEntry("Title"), nullptr);
    EXPECT_EQ(s.GetValue("Title", "def"), "def");
    EXPECT_EQ(s.GetValue("Title"), "");

    s.LoadFromString(Crlf({"Sub;#root# \"\";", "Title \"one\";", "Empty \"\";", "Title \"two\";",
                           "\\+Padded \"p\";", "End"}));
    EXPECT_EQ(s.GetValue(" \tTitle  ", "def"), "one");
    EXPECT_EQ(s.GetValue("title", "def"), "def");
    EXPECT_EQ(s.GetValue("Empty", "def"), "") << "present but empty is not absent";
    // In the text "\+Padded" stores a name beginning with a blank; the asked name trims to
    // "Padded", so it can never equal it.
    EXPECT_EQ(s.GetEntry(" Padded"), nullptr) << "a stored blank at the name's start never matches";

    // SetValue on a name present twice updates the first and returns it; two siblings on, past
    // Empty, the second Title still holds "two".
    TKrnDataEntry* first = s.GetEntry("Title");
    EXPECT_EQ(s.SetValue("Title", "changed"), first);
    EXPECT_EQ(first->NextSibling->NextSibling->Value, "two");
}

// A new name is appended as the last child; an existing one keeps its place, its children and its
// entry, only the value changes.
TEST(StoreTree, SetValueAppendsOrUpdatesInPlace) {
    TKrnDataStorage s;
    TKrnDataEntry* pages = s.SetValue("Pages", "");
    pages->SetValue("Page0", "Welcome");
    s.SetValue("Other", "o");
    EXPECT_EQ(s.SetValue("  Pages ", "v"), pages);
    EXPECT_EQ(pages->Value, "v");
    EXPECT_EQ(pages->GetValue("Page0"), "Welcome") << "children survive an update";
    EXPECT_EQ(s.Root->FirstChild, pages);
    EXPECT_EQ(s.Root->LastChild->Name, "Other");

    // A name that trims to nothing is stored as "#noname#", and SetValue with an empty name finds
    // that entry again, yet GetEntry("") finds nothing.
    TKrnDataEntry* noname = s.SetValue("   ", " raw value ");
    EXPECT_EQ(noname->Name, "#noname#");
    EXPECT_EQ(noname->Value, " raw value ") << "values are never trimmed";
    EXPECT_EQ(s.SetValue("", "again"), noname);
    EXPECT_EQ(s.GetEntry(""), nullptr);
}

// The index answers every lookup and SetValue as the entry itself would:
// two equal trees, one changed through the entry and one through an index,
// stay equal and hand back the entries at the same places.
TEST(StoreTree, ChildIndexAnswersAsTheEntryDoes) {
    // The tree holds a repeated "A", a name stored with blanks around it, a group with an empty
    // name and a "#noname#" entry: the cases where first-match, trimming and blank-name rules
    // decide the answer.
    const std::string text =
        Crlf({"Sub;R \"\";", "A \"1\";", "B \"2\";", "A \"3\";", "\\+C\\+ \"4\";", "Sub; \"5\";",
              "End", "#noname# \"6\";", "End"});
    TKrnDataStorage direct, indexed;
    direct.LoadFromString(text);
    indexed.LoadFromString(text);
    TKrnChildIndex index(*indexed.Root);
    // Compares positions among siblings, since the two trees hold distinct objects; -1 stands for
    // not found, a null entry included.
    auto place = [](const TKrnDataEntry* parent, const TKrnDataEntry* e) {
        int i = 0;
        for (const TKrnDataEntry* c = parent->FirstChild; c; c = c->NextSibling, ++i)
            if (c == e)
                return i;
        return -1;
    };

    const char* const lookups[] = {"A", " \tA ", "B", "a", "C", " C ", "", "  ", "#noname#", "x"};
    for (const char* name : lookups) {
        SCOPED_TRACE(std::string("lookup '") + name + "'");
        EXPECT_EQ(place(indexed.Root, index.FindChild(name)),
                  place(direct.Root, direct.Root->FindChild(name)));
        EXPECT_EQ(index.GetValue(name, "def"), direct.GetValue(name, "def"));
    }

    // Includes an update to a repeated name, a new name and then the same name with a blank and a
    // tab, which must update it, and empty and all-blank names.
    const std::pair<const char*, const char*> sets[] = {
        {"A", "a"},   {"New", "n"}, {" New\t", "n2"}, {"", "e"},
        {"  ", "e2"}, {"B", "b"},   {"C", "c"},       {"Last", ""},
    };
    for (const auto& [name, value] : sets) {
        SCOPED_TRACE(std::string("set '") + name + "'");
        EXPECT_EQ(place(indexed.Root, index.SetValue(name, value)),
                  place(direct.Root, direct.SetValue(name, value)));
        EXPECT_EQ(place(indexed.Root, index.FindChild(name)),
                  place(direct.Root, direct.GetEntry(name)));
    }
    // After all changes through the index the whole trees must match, so the index added and
    // updated exactly as the entry does.
    EXPECT_EQ(Dump(*indexed.Root), Dump(*direct.Root));
}

TEST(StoreTree, IterationYieldsChildrenInOrderWithOneCursorPerEntry) {
    TKrnDataStorage s;
    // Any non-null value, so the next check shows NextChild set it to null.
    TKrnDataEntry* child = reinterpret_cast<TKrnDataEntry*>(1);
    EXPECT_FALSE(s.Root->NextChild(child)) << "a fresh entry is at the end";
    EXPECT_EQ(child, nullptr);

    TKrnDataEntry* a = s.SetValue("a", "1");
    a->SetValue("a1", "x");
    s.SetValue("b", "2");
    std::string seen;
    s.Root->StartIteration();
    while (s.Root->NextChild(child)) {
        seen += child->Name;
        child->StartIteration();
        for (TKrnDataEntry* g; child->NextChild(g);)
            seen += "(" + g->Name + ")";
        // Each entry holds its own cursor: iterating the child and looking up "b" in between must
        // not move the root's place.
        s.GetValue("b"); // lookups do not move the cursor
    }
    EXPECT_EQ(seen, "a(a1)b");

    s.Root->ClearChildren();
    EXPECT_FALSE(s.Root->HasChildren());
    s.Root->StartIteration();
    EXPECT_FALSE(s.Root->NextChild(child));
}

TEST(StoreText, WorkedExampleBothWays) {
    TKrnDataStorage built;
    BuildWorkedExample(built);
    EXPECT_EQ(built.SaveToString(), kWorkedExample);

    TKrnDataStorage read;
    read.LoadFromString(kWorkedExample);
    EXPECT_EQ(Dump(*read.Root), Dump(*built.Root));

    std::string handWritten = kWorkedExample;
    // Replaces the 19 bytes Title "Two\+words"; with Title "Two words": the reader takes an
    // unescaped blank inside quotes and a missing closing semicolon alike.
    handWritten.replace(handWritten.find("Title \"Two\\+words\";"), 19, "Title \"Two words\"");
    TKrnDataStorage hand;
    hand.LoadFromString(handWritten);
    EXPECT_EQ(Dump(*hand.Root), Dump(*built.Root));
}

TEST(StoreText, EmptyStorageAndChildlessGroupSaveAsPlainLines) {
    TKrnDataStorage s;
    // With no children the root is one plain line with no Sub; and End, and a group without
    // children also saves as a plain line.
    EXPECT_EQ(s.SaveToString(), "#root# \"\";\r\n");
    s.SetValue("Extras", "");
    EXPECT_EQ(s.SaveToString(), Crlf({"Sub;#root# \"\";", "Extras \"\";", "End"}));
}

// An unquoted value is the rest of the line, ";" included; text after the closing quote is
// dropped; an unknown escape such as \z gives its letter; an open quote runs to the line end; the
// value ends at the first quote even after a backslash. Only the exact word End closes a group:
// "end", "End;" and "End more" are entries.
TEST(StoreText, ReadsEveryLineShape) {
    struct Row {
        const char* line;
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {"Count 5;", "Count", "5;"},
        {"Count", "Count", ""},
        {"Count \"5\" junk", "Count", "5"},
        {"My\\+Key \"v\";", "My Key", "v"},
        {"Key \"a\\zb\"", "Key", "azb"},
        {"Key \"a\\Tb\"", "Key", "aTb"},
        {"Key \"open to the end", "Key", "open to the end"},
        {"Key \"back\\\"slash\";", "Key", "back\\"},
        {"Key \"ends in\\\";", "Key", "ends in\\"},
        {"Key\t \t\"tabbed\";", "Key", "tabbed"},
        {"\t Key \"v\";  ", "Key", "v"},
        {"end", "end", ""},
        {"END", "END", ""},
        {"End;", "End;", ""},
        {"End more", "End", "more"},
        {"Key \"\";", "Key", ""},
        {"Key \"a\x1a"
         "b\";",
         "Key",
         "a\x1a"
         "b"},
        {"Key \"\xe9t\xe9\";", "Key", "\xe9t\xe9"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        TKrnDataStorage s;
        // Each row is read as the only child of group R; FirstChild equal to LastChild shows it
        // made exactly one entry.
        s.LoadFromString(std::string("Sub;R \"\";\r\n") + row.line + "\r\nEnd\r\n");
        ASSERT_NE(s.Root->FirstChild, nullptr);
        EXPECT_EQ(s.Root->FirstChild->Name, row.name);
        EXPECT_EQ(s.Root->FirstChild->Value, row.value);
        EXPECT_EQ(s.Root->FirstChild, s.Root->LastChild);
        EXPECT_FALSE(s.Root->FirstChild->HasChildren());
    }
}

// An indented Sub; line gives an entry that takes no children; End closes after trimming; open
// groups close at the end of the text; a first line that opens no group is the only line read; a
// byte-order mark is not skipped; lone CR or LF end lines; a Ctrl-Z at a line start ends the text.
TEST(StoreText, GroupStructureRules) {
    struct Row {
        const char* name;
        std::string text;
        std::string tree;
    };
    const Row rows[] = {
        {"indented Sub; reads no children",
         Crlf({"Sub;R \"\";", "  Sub;Colors \"\";", "a \"1\";", "End", "b \"2\";"}),
         "0|R|\n1|Colors|\n1|a|1\n"},
        {"End with blanks and tabs closes a group",
         Crlf({"Sub;R \"\";", "Sub;G \"\";", "a \"1\";", " \tEnd\t ", "b \"2\";", "End"}),
         "0|R|\n1|G|\n2|a|1\n1|b|2\n"},
        {"open groups end with the file",
         Crlf({"Sub;R \"\";", "Sub;G \"\";", "Sub;H \"\";", "a \"1\";"}),
         "0|R|\n1|G|\n2|H|\n3|a|1\n"},
        {"a blank line is a child without a name", Crlf({"Sub;R \"\";", "", "End"}), "0|R|\n1||\n"},
        {"first line not a group: the rest is never read",
         Crlf({"Settings \"v\";", "a \"1\";", "End"}), "0|Settings|v\n"},
        {"byte-order mark before Sub;", "\xef\xbb\xbfSub;R \"\";\r\na \"1\";\r\nEnd\r\n",
         "0|\xef\xbb\xbfSub;R|\n"},
        {"lines after the root's End are ignored",
         Crlf({"Sub;R \"\";", "a \"1\";", "End", "b \"2\";"}), "0|R|\n1|a|1\n"},
        {"lone LF line ends", "Sub;R \"\";\na \"1\";\nSub;G \"\";\nEnd\nEnd\n",
         "0|R|\n1|a|1\n1|G|\n"},
        {"lone CR line ends", "Sub;R \"\";\ra \"1\";\rSub;G \"\";\rEnd\rEnd\r",
         "0|R|\n1|a|1\n1|G|\n"},
        {"last line without line end", "Sub;R \"\";\r\na \"1\";", "0|R|\n1|a|1\n"},
        {"Ctrl-Z at a line start ends the text",
         "Sub;R \"\";\r\na \"1\";\r\n\x1a"
         "b \"2\";\r\nEnd\r\n",
         "0|R|\n1|a|1\n"},
        {"empty text", "", "0|#root#|\n"},
        {"blank first line: nothing after it is read", Crlf({"   ", "Sub;R \"\";", "End"}),
         "0|#root#|\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TKrnDataStorage s;
        s.LoadFromString(row.text);
        EXPECT_EQ(Dump(*s.Root), row.tree);
    }
}

TEST(StoreText, BlankNamedChildSavesAsBlankLineThenReadsAsQuotes) {
    TKrnDataStorage s;
    s.LoadFromString(Crlf({"Sub;R \"\";", "", "End"}));
    const std::string saved = s.SaveToString();
    // An empty name saves as nothing before the blank; reading trims that blank, so the remaining
    // "\"\";" becomes the name and the value is empty.
    EXPECT_EQ(saved, Crlf({"Sub;R \"\";", " \"\";", "End"}));
    TKrnDataStorage again;
    again.LoadFromString(saved);
    EXPECT_EQ(again.Root->FirstChild->Name, "\"\";");
    EXPECT_EQ(again.Root->FirstChild->Value, "");
}

TEST(StoreText, FirstLineEndLeavesTheTreeWhole) {
    TKrnDataStorage s;
    BuildWorkedExample(s);
    const std::string before = Dump(*s.Root);
    // A first line that is End after trimming leaves the old tree in place; any other text
    // replaces it whole.
    s.LoadFromString(Crlf({"  End  ", "Sub;X \"\";", "End"}));
    EXPECT_EQ(Dump(*s.Root), before);

    s.LoadFromString(Crlf({"Sub;New \"v\";", "End"}));
    EXPECT_EQ(Dump(*s.Root), "0|New|v\n") << "any other load replaces the tree";
}

TEST(StoreText, EscapesAreCompleteAndReversible) {
    // Exactly eight bytes are escaped: tab, LF, CR, ESC, blank, quote, semicolon, backslash; other
    // bytes, control bytes and bytes above 0x7F included, pass through unchanged.
    EXPECT_EQ(EscapeText("\t\n\r\x1b \";\\"), "\\t\\n\\r\\e\\+\\d\\s\\b");
    EXPECT_EQ(EscapeText("a\x01\x7f\xff"), "a\x01\x7f\xff");
    EXPECT_EQ(UnescapeText("\\t\\n\\r\\e\\+\\d\\s\\b"), "\t\n\r\x1b \";\\");
    EXPECT_EQ(UnescapeText("\\\\\\\"\\q"), "\\\"q");
    EXPECT_EQ(UnescapeText("tail\\"), "tail\\");
    EXPECT_EQ(UnescapeText(""), "");
}

// A name may begin with any byte. Written at the start of a line, a byte the
// reader trims, or a Ctrl-Z that it takes for the end of the text, would
// change the name or hide every later line; the backslash form keeps both.
TEST(StoreText, NamesBeginningWithAnyByteReadBackWhole) {
    // The name line holds a backslash, byte 0x1A and 'x': the leading backslash is dropped on
    // reading, and since 0x1A is not at the line start it does not end the text, so "b" is still
    // read.
    const std::string hidden = Crlf({"Sub;a \"\";", "\\\x1ax \"1\";", "b \"keep\";", "End"});
    TKrnDataStorage s;
    s.LoadFromString(hidden);
    EXPECT_EQ(Dump(*s.Root), "0|a|\n1|\x1ax|1\n1|b|keep\n");
    EXPECT_EQ(s.SaveToString(), hidden);

    // Each of the 256 byte values starts a plain name, a value, a one-byte name and a group's name
    // in turn; the saved text must read back to the same tree and save to the same text.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string first(1, static_cast<char>(b));
        TKrnDataStorage tree;
        tree.Root->Name = first + "root";
        tree.Root->SetValue("before", "1");
        auto* plain = new TKrnDataEntry(tree.Root);
        tree.Root->AddChild(plain);
        plain->Name = first + "x";
        plain->Value = first;
        auto* single = new TKrnDataEntry(tree.Root);
        tree.Root->AddChild(single);
        single->Name = first;
        auto* group = new TKrnDataEntry(tree.Root);
        tree.Root->AddChild(group);
        group->Name = first + "g";
        group->SetValue("inner", "2");
        tree.Root->SetValue("keep", "3");

        const std::string text = tree.SaveToString();
        TKrnDataStorage again;
        again.LoadFromString(text);
        EXPECT_EQ(Dump(*again.Root), Dump(*tree.Root));
        EXPECT_EQ(again.SaveToString(), text);

        // A root without children is the whole text on one line.
        TKrnDataStorage alone;
        // This root has no children, so it saves as one line starting with the chosen byte, with
        // no Sub; before it.
        alone.Root->Name = first + "r";
        TKrnDataStorage aloneAgain;
        aloneAgain.LoadFromString(alone.SaveToString());
        EXPECT_EQ(Dump(*aloneAgain.Root), Dump(*alone.Root));
    }
}

// Every tree whose names are non-empty survives a save and a load unchanged,
// and saves again to the same text. (An empty name is the one exception: see
// BlankNamedChildSavesAsBlankLineThenReadsAsQuotes.)
TEST(StoreText, RandomTreesRoundTrip) {
    std::mt19937 rng(12345);
    using namespace std::string_literals;
    // The s literal keeps the final NUL; the alphabet mixes bytes the format escapes or trims with
    // "End" and "Sub;" fragments and Ctrl-Z.
    const std::string alphabet = "aZ09 \t\r\n\x1b\";\\#EndSub;\xe9\x01\x1a\x1f\x7f\0"s;
    auto randomText = [&](size_t maxLen, bool isName) {
        size_t len = rng() % (maxLen + 1);
        // Names get at least one byte, since an empty name does not survive the round trip.
        if (isName && len == 0)
            len = 1;
        std::string t;
        for (size_t i = 0; i < len; ++i)
            t += alphabet[rng() % alphabet.size()];
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        TKrnDataStorage s;
        s.Root->Name = randomText(6, true);
        s.Root->Value = randomText(10, false);
        std::vector<TKrnDataEntry*> nodes{s.Root};
        const int count = static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) {
            // Each new entry goes under a random entry made so far, so trees take random shapes
            // and depths.
            TKrnDataEntry* parent = nodes[rng() % nodes.size()];
            auto* e = new TKrnDataEntry(parent);
            parent->AddChild(e);
            e->Name = randomText(8, true);
            e->Value = randomText(20, false);
            nodes.push_back(e);
        }
        const std::string text = s.SaveToString();
        TKrnDataStorage again;
        again.LoadFromString(text);
        EXPECT_EQ(Dump(*again.Root), Dump(*s.Root));
        EXPECT_EQ(again.SaveToString(), text);
    }
}

TEST(StoreText, HostileNestingAndLongLines) {
    const int depth = 1'000'000;
    std::string text;
    text.reserve(depth * 12);
    for (int i = 0; i < depth; ++i)
        text += "Sub;g \"\";\r\n";
    {
        TKrnDataStorage s;
        s.LoadFromString(text);
        int levels = 0;
        for (const TKrnDataEntry* e = s.Root; e->FirstChild; e = e->FirstChild)
            ++levels;
        // The first Sub; line opens the root itself, so 1,000,000 lines give 999,999 nested levels
        // below it; the end of the text closes every open group.
        EXPECT_EQ(levels, depth - 1);
        const std::string saved = s.SaveToString();
        // Each line is 11 bytes; the innermost group has no children, so its line loses "Sub;" (4
        // bytes), and each of the 999,999 groups above it gains "End\r\n" (5 bytes).
        EXPECT_EQ(saved.size(), text.size() - 4 + size_t(depth - 1) * 5)
            << "the innermost group has no children";
        // Destroying the storage here must not recurse either.
    }

    const std::string big(8 << 20, 'v');
    TKrnDataStorage s;
    s.LoadFromString("Sub;R \"\";\r\nBig \"" + big + "\";\r\nEnd\r\n");
    EXPECT_EQ(s.GetValue("Big"), big);
}

TEST(StoreFile, SaveThenLoadAndTheSilentFailures) {
    kwtest::TempDir dir;
    TKrnDataStorage s;
    BuildWorkedExample(s);
    const std::string file = dir.File("site.txt");
    ASSERT_TRUE(s.SaveToFile(file));
    EXPECT_EQ(dir.Read("site.txt"), kWorkedExample);

    TKrnDataStorage loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(Dump(*loaded.Root), Dump(*s.Root));

    const std::string before = Dump(*loaded.Root);
    // A failed load returns false and leaves the loaded tree as it was.
    EXPECT_FALSE(loaded.LoadFromFile(dir.File("missing.txt")));
    EXPECT_FALSE(loaded.LoadFromFile(dir.path().string())) << "a folder cannot be read";
    EXPECT_EQ(Dump(*loaded.Root), before);

    EXPECT_FALSE(s.SaveToFile(dir.File("no/such/folder/site.txt")));
    std::filesystem::create_directory(dir.path() / "adir");
    // Saving to a folder's path fails, and the folder stays a folder.
    EXPECT_FALSE(s.SaveToFile(dir.File("adir")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "adir"));
}

TEST(StoreFile, PathsWithBackslashesReachTheNativeFile) {
    kwtest::TempDir dir(true);
    dir.Write("extras/x/info.txt", Crlf({"Sub;#root# \"\";", "Name \"x\";", "End"}));
    TKrnDataStorage s;
    ASSERT_TRUE(s.LoadFromFile("extras\\x\\info.txt"));
    EXPECT_EQ(s.GetValue("Name"), "x");
}

// A write that fails part-way (here: the file size limit, standing in for a
// full disk) raises an error and leaves the previous file as it was.
TEST(StoreFile, FailedSaveKeepsThePreviousFile) {
    kwtest::TempDir dir;
    const std::string file = dir.File("config.txt");
    dir.Write("config.txt", "old contents\r\n");

    TKrnDataStorage s;
    s.SetValue("Big", std::string(100000, 'x'));

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so going past the file size limit makes the write fail instead of ending
    // the process; the 100000-byte value is far over the 4096-byte limit.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        (void)s.SaveToFile(file);
    } catch (const kw::IoError& e) {
        threw = true;
        EXPECT_EQ(e.fileName(), file);
    }
    // Both settings are put back before the checks below, so later saves in the process are not
    // held to the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(dir.Read("config.txt"), "old contents\r\n");
    // Only config.txt may remain; a second file would be a leftover from the failed save.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}
