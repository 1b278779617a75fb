// Telling UTF-8 characters apart in byte texts.
#include "editor/Utf8Text.h"

// Reads text[at] first, so callers must pass at < text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(at);
    std::size_t length = 0;
    // The second byte's allowed range starts as the plain continuation range 80 to BF; the lead
    // bytes E0, ED, F0 and F4 narrow it below.
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (b < 0x80) {
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // E0 needs A0 or more to shut out overlong forms; ED stops at 9F to shut out surrogates.
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        // F0 needs 90 or more to shut out overlong forms; F4 stops at 8F so nothing passes
        // U+10FFFF.
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size check comes before any read, so a cut-off tail such as E2 82 at the end gives 0.
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF)
            return 0;
    return length;
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t length = Utf8SequenceLength(text, i);
        // A byte outside any sequence counts as one character and moves on one byte: 61 FF C3 A9
        // counts 3.
        i += length == 0 ? 1 : length;
    }
    return count;
}
