// The extras dialog's working copy: the option values of every installed
// extra, ticked or not, taken from the site where it has them and from the
// catalogue defaults elsewhere, and written back as the site's extras list in
// catalogue order. Nothing here needs a window; the dialog only moves values
// between these records and its editors.
#pragma once

#include "catalogue/ExtrasCatalogue.h"
#include "editor/SiteModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The working value of one option; only the field of the option's kind counts.
struct TExtraOptionValue {
    std::string StrValue;
    std::int32_t IntValue = 0;
    TColor ColorValue = 0;
};

// One element per catalogue extra, each with one value per option, both in
// catalogue order.
using TExtrasValues = std::vector<std::vector<TExtraOptionValue>>;

// The first site extra with exactly that name, or null.
const TSiteExtra* FindSiteExtra(const TSite& site, std::string_view name);
// Null for a null extra; else the first of its values with exactly that
// option name, or null.
const TOptionValue* FindSiteOptionValue(const TSiteExtra* extra, std::string_view name);

// For each catalogue extra: whether the site uses it.
std::vector<bool> SiteUsesExtras(const std::vector<TExtra>& catalogue, const TSite& site);

// The working copy for the catalogue: each option's stored value when the
// site has one under the option's name, else the catalogue default.
TExtrasValues LoadWorkingValues(const std::vector<TExtra>& catalogue, const TSite& site);

// The site's extras for the ticked catalogue extras, in catalogue order, each
// with one value per catalogue option from the working copy. `ticked` and
// `values` are as long as the catalogue.
std::vector<TSiteExtra> BuildSiteExtras(const std::vector<TExtra>& catalogue,
                                        const std::vector<bool>& ticked,
                                        const TExtrasValues& values);

// What one option's editor shows: the text box's text, the spin box's value
// or the slider's position, the colour button's colour, the tick box's state.
// An option of the Selection kind has no editor.
struct TOptionEditorState {
    std::string Text;
    std::int32_t Number = 0;
    TColor Color = 0;
    bool Checked = false;
};

// The state an option's editor starts in.
TOptionEditorState EditorStateOf(TExtraOptionType kind, const TExtraOptionValue& value);
// Stores an editor's state into the working value: a tick box gives 1 or 0;
// a Selection option keeps its value.
void StoreEditorState(TExtraOptionType kind, const TOptionEditorState& state,
                      TExtraOptionValue& value);
