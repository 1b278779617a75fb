// The extras dialog's working copy of option values and its conversions to and
// from the site's records.
#include "dialogs/ExtrasWorkingCopy.h"

#include <cassert>

// First site record with this exact name, or null.
const TSiteExtra* FindSiteExtra(const TSite& site, std::string_view name) {
    for (const TSiteExtra& extra : site.Extras)
        if (extra.Name == name)
            return &extra;
    return nullptr;
}

// Accepts null so LoadWorkingValues can pass the result of FindSiteExtra directly, whether or not
// the site stores that extra.
const TOptionValue* FindSiteOptionValue(const TSiteExtra* extra, std::string_view name) {
    if (!extra)
        return nullptr;
    for (const TOptionValue& value : extra->Values)
        if (value.Name == name)
            return &value;
    return nullptr;
}

// One flag per catalogue entry, in catalogue order; site records for extras not in the catalogue
// get no flag.
std::vector<bool> SiteUsesExtras(const std::vector<TExtra>& catalogue, const TSite& site) {
    std::vector<bool> used;
    used.reserve(catalogue.size());
    for (const TExtra& extra : catalogue)
        used.push_back(FindSiteExtra(site, extra.Name) != nullptr);
    return used;
}

namespace {

// Copies the one value field that options of `kind` use; catalogue defaults,
// stored values and working values all hold them under the same names.
template <class From, class To>
void CopyValueOfKind(TExtraOptionType kind, const From& from, To& to) {
    // Only the field for the kind is touched; the destination's other value fields keep what they
    // had.
    switch (kind) {
    case otString:
        to.StrValue = from.StrValue;
        break;
    case otColor:
        to.ColorValue = from.ColorValue;
        break;
    case otNumber:
    case otSlider:
    case otBoolean:
    case otSelection:
        to.IntValue = from.IntValue;
        break;
    }
}

} // namespace

TExtrasValues LoadWorkingValues(const std::vector<TExtra>& catalogue, const TSite& site) {
    // values[i][j] parallels catalogue[i].Options[j], which BuildSiteExtras relies on.
    TExtrasValues values(catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const TExtra& extra = catalogue[i];
        const TSiteExtra* stored = FindSiteExtra(site, extra.Name);
        values[i].resize(extra.Options.size());
        for (size_t j = 0; j < extra.Options.size(); ++j) {
            const TExtraOption& option = extra.Options[j];
            // A stored value, matched by option name so stored order does not matter, overrides
            // the catalogue default; stored values whose option no longer exists are never read.
            if (const TOptionValue* value = FindSiteOptionValue(stored, option.Name))
                CopyValueOfKind(option.Kind, *value, values[i][j]);
            else
                CopyValueOfKind(option.Kind, option, values[i][j]);
        }
    }
    return values;
}

std::vector<TSiteExtra> BuildSiteExtras(const std::vector<TExtra>& catalogue,
                                        const std::vector<bool>& ticked,
                                        const TExtrasValues& values) {
    // Each values[i] must also hold one entry per option of catalogue[i], as LoadWorkingValues
    // produces.
    assert(ticked.size() == catalogue.size() && values.size() == catalogue.size());
    std::vector<TSiteExtra> extras;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        // Unticked extras are dropped together with their working values; the result keeps
        // catalogue order.
        if (!ticked[i])
            continue;
        const TExtra& extra = catalogue[i];
        TSiteExtra site;
        site.Name = extra.Name;
        site.Values.resize(extra.Options.size());
        for (size_t j = 0; j < extra.Options.size(); ++j) {
            const TExtraOption& option = extra.Options[j];
            site.Values[j].Name = option.Name;
            CopyValueOfKind(option.Kind, values[i][j], site.Values[j]);
        }
        extras.push_back(std::move(site));
    }
    return extras;
}

TOptionEditorState EditorStateOf(TExtraOptionType kind, const TExtraOptionValue& value) {
    TOptionEditorState state;
    switch (kind) {
    case otString:
        state.Text = value.StrValue;
        break;
    case otNumber:
    case otSlider:
        state.Number = value.IntValue;
        break;
    case otColor:
        state.Color = value.ColorValue;
        break;
    case otBoolean:
        // Any non-zero number ticks the box, so a stored 5 comes back as 1 once saved through
        // StoreEditorState.
        state.Checked = value.IntValue != 0;
        break;
    // A selection's value is neither shown here nor written back by StoreEditorState, so it keeps
    // its IntValue.
    case otSelection:
        break;
    }
    return state;
}

void StoreEditorState(TExtraOptionType kind, const TOptionEditorState& state,
                      TExtraOptionValue& value) {
    switch (kind) {
    case otString:
        value.StrValue = state.Text;
        break;
    case otNumber:
    case otSlider:
        value.IntValue = state.Number;
        break;
    case otColor:
        value.ColorValue = state.Color;
        break;
    case otBoolean:
        // A ticked box is stored as 1, an unticked one as 0.
        value.IntValue = state.Checked ? 1 : 0;
        break;
    case otSelection:
        break;
    }
}
