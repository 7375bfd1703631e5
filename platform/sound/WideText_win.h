#pragma once
// The program speaks UTF-8; Windows' own services take and give UTF-16.

#include <string>

namespace platform {

// UTF-8 as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text);

// UTF-16 as UTF-8, written to `buffer` and ended with a zero: cut to at most `length` - 1
// bytes, never inside a character. Nothing is written when `length` is 0.
void Utf8IntoBuffer(const std::wstring& text, char* buffer, unsigned length);

} // namespace platform
