// The store's text reader. Any text loads; a tree that can round-trip (see
// CanRoundTrip) loads back the same from its own saved text, and the saved
// text of that tree is then the same bytes again. Any other tree loads back
// with its shape, and with every entry the same but the unnamed ones.
#include "fuzz/FuzzSupport.h"
#include "store/DataStorageUnit.h"

#include <cstddef>
#include <cstdint>

namespace {

// Saves `tree` and loads the text into `again`; when the tree can
// round-trip, the two trees and their texts must agree.
void CheckRoundTrip(const TKrnDataStorage& tree, TKrnDataStorage& again, const char* step) {
    const std::string text = tree.SaveToString();
    again.LoadFromString(text);
    if (!kwfuzz::CanRoundTrip(*tree.Root)) {
        kwfuzz::Check(kwfuzz::SameTree(*tree.Root, *again.Root, true),
                      std::string(step) +
                          ": the tree read back lost more than its unnamed entries");
        return;
    }
    kwfuzz::Check(kwfuzz::SameTree(*tree.Root, *again.Root),
                  std::string(step) + ": the tree read back differs from the tree saved");
    kwfuzz::Check(again.SaveToString() == text,
                  std::string(step) + ": the tree read back saves to other text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TKrnDataStorage first;
    first.LoadFromString(input);
    TKrnDataStorage second;
    CheckRoundTrip(first, second, "load(x)");
    // What the first save made of a tree that could not round-trip must
    // still be a text the reader and writer agree on.
    TKrnDataStorage third;
    CheckRoundTrip(second, third, "load(save(load(x)))");

    // The escapes alone are each other's inverse for every text.
    kwfuzz::Check(UnescapeText(EscapeText(input)) == input, "UnescapeText(EscapeText(x)) != x");
    return 0;
}
