// The editor keeps its texts as bytes in UTF-8. Where a rule counts
// characters (a path's length) or asks for text a browser reads as UTF-8 (a
// page ID), these tell the characters apart.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence that starts at `at`: 1 to 4,
// or 0 when the byte there starts none. Shortest forms only, no surrogates,
// nothing past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Every byte belongs to a well-formed sequence.
bool IsWellFormedUtf8(std::string_view text);

// Characters of `text`: each well-formed sequence is one, and so is each
// byte outside one, as an old file in an 8-bit code page counts it.
std::size_t CharacterCount(std::string_view text);
