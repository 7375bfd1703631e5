#pragma once
// One named value of the browser's local storage (localStorage), kept for this site alone, as
// bytes. The page keeps each byte as one character of the stored text (codes 0 to 255), so the
// value reads as the bytes it holds in the browser's own tools too.

#include <cstddef>
#include <string>

namespace platform {

struct StoredValue {
    enum class Found {
        Bytes,
        Missing, // no value of that name
        Unreadable, // a value of that name that is no bytes: a character beyond code 255
        Refused, // the browser gives no storage to the page (storage turned off, blocked)
    };
    Found found = Found::Missing;
    std::string bytes; // at most the limit asked for, when found
};

// The value's first `limit` bytes at most.
StoredValue ReadStoredValue(const std::string& name, std::size_t limit);

// Puts `bytes` in place of the value in one step. False when the browser refuses: its storage
// is full, turned off or blocked for the site.
bool WriteStoredValue(const std::string& name, const std::string& bytes);

// Asks the browser to keep the site's storage when it runs short of room
// (navigator.storage.persist), once in the page's life. Returns at once; the answer is not
// waited for, and a browser without the question, or whose storage is kept already, is not
// asked.
void AskToKeepStorage();

} // namespace platform
