// The extras catalogue over folders made from the input: its NUL-separated
// parts (at most four) become "extras\e0\info.txt", "extras\e1\info.txt" and
// so on; a hidden folder and a plain file beside them must be passed over.
// The catalogue holds only valid extras, each bad folder is reported once,
// and a site with every extra enabled at its defaults saves and reads back
// with the same values wherever the option names allow it.
#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/ExtrasWorkingCopy.h"
#include "editor/SiteFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace {

std::filesystem::path root;

constexpr size_t kMaxFolders = 4;

// The site file keeps an extra's values under the option names, trimmed as
// every store key is, and the first entry of a name wins; a name that trims
// to nothing is filed as "#noname#", which a lookup of it never finds. So
// only names that keep something once trimmed and differ from each other
// then find their own values.
bool NamesFindTheirValues(const TExtra& extra) {
    std::set<std::string_view> seen;
    for (const TExtraOption& option : extra.Options) {
        const std::string_view key = TrimText(option.Name);
        if (key.empty() || !seen.insert(key).second)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = kwfuzz::MakeScratchFolder("extras");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kwfuzz::InFolder here(root);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (size_t nul;
         (nul = input.find('\0')) != std::string_view::npos && parts.size() + 1 < kMaxFolders;) {
        parts.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    parts.push_back(input);

    kwfuzz::EmptyFolder(root);
    for (size_t i = 0; i < parts.size(); ++i)
        kwfuzz::WriteFile(root / "extras" / ("e" + std::to_string(i)) / "info.txt", parts[i]);
    kwfuzz::WriteFile(root / "extras" / ".hidden" / "info.txt", parts[0]);
    kwfuzz::WriteFile(root / "extras" / "file", parts[0]);

    kw::ScriptedPrompts prompts;
    {
        kw::ScopedPrompts scope(prompts);
        LoadExtras();
    }
    size_t invalid = 0;
    for (const std::string& message : prompts.Messages())
        invalid += message.starts_with("Extra module in extras\\");
    kwfuzz::Check(ExtrasCatalogue.size() + invalid == parts.size(),
                  "not every folder was either taken or reported once");

    size_t last = 0;
    for (const TExtra& extra : ExtrasCatalogue) {
        kwfuzz::Check(!extra.Name.empty(), "an extra without a name");
        kwfuzz::Check(extra.Dir.starts_with("extras\\e") && extra.Dir.ends_with("\\"),
                      "a wrong extra folder: " + extra.Dir);
        const size_t index = std::stoul(extra.Dir.substr(8));
        kwfuzz::Check(index >= last, "extras out of listing order");
        last = index;
        for (const TExtraOption& option : extra.Options) {
            kwfuzz::Check(!option.Name.empty(), "an option without a name");
            kwfuzz::Check(option.Kind >= otString && option.Kind <= otSelection,
                          "an option of no kind");
            const bool onlyItsOwn =
                option.Kind == otString  ? option.IntValue == 0 && option.ColorValue == 0
                : option.Kind == otColor ? option.StrValue.empty() && option.IntValue == 0
                                         : option.StrValue.empty() && option.ColorValue == 0;
            kwfuzz::Check(onlyItsOwn, "an option holds a default of another kind");
            kwfuzz::Check(option.ColorValue <= 0xFFFFFF, "a colour beyond 24 bits");
        }
    }

    // Every extra enabled at its defaults, as the extras dialog would do it.
    TSiteModel model;
    model.Site.Extras =
        BuildSiteExtras(ExtrasCatalogue, std::vector<bool>(ExtrasCatalogue.size(), true),
                        LoadWorkingValues(ExtrasCatalogue, TSite{}));
    TKrnDataStorage store;
    WriteSiteTree(model.Site, store);
    TKrnDataStorage again;
    again.LoadFromString(store.SaveToString());
    kw::ScriptedPrompts readPrompts;
    TSiteModel reopened;
    {
        kw::ScopedPrompts scope(readPrompts);
        ReadSiteTree(again, reopened);
    }
    const std::vector<TSiteExtra>& back = reopened.Site.Extras;
    kwfuzz::Check(back.size() == model.Site.Extras.size(), "an enabled extra was lost");
    for (size_t i = 0; i < back.size(); ++i) {
        const TExtra& extra = ExtrasCatalogue[i];
        // Of two extras with one name, the site file reader finds the first.
        if (FindExtra(extra.Name) != &extra || !NamesFindTheirValues(extra))
            continue;
        const TSiteExtra& want = model.Site.Extras[i];
        for (size_t j = 0; j < extra.Options.size(); ++j) {
            const TOptionValue& a = want.Values[j];
            const TOptionValue& b = back[i].Values[j];
            kwfuzz::Check(a.StrValue == b.StrValue && a.IntValue == b.IntValue &&
                              a.ColorValue == b.ColorValue,
                          "option " + kwfuzz::Printable(a.Name) + " of extra " +
                              kwfuzz::Printable(extra.Name) +
                              " reads back from the site file other than saved");
        }
    }
    return 0;
}
