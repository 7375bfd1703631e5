// localStorage, reached through JavaScript. Every access is guarded: a browser whose storage
// is turned off throws on the mere mention of localStorage (or has none), and one whose storage
// is full (or, before Safari 11, a private window's) throws on setItem. Names a minifier may
// not know are quoted, so that it leaves them whole.

#include "BrowserStorage.h"

#include <emscripten/emscripten.h>

// clang-format off
// The value's length, or -1 when missing, -2 when it holds a character beyond code 255, -3
// when the browser gives no storage. The text waits in the module for kf_storage_take, so
// that the C++ side allocates the room for it itself.
EM_JS(int, kf_storage_read, (const char* name, double limit), {
    let text;
    try {
        text = globalThis.localStorage.getItem(UTF8ToString(name));
    } catch (e) {
        return -3;
    }
    if (text === null) return -1;
    if (text.length > limit) text = text.slice(0, limit);
    for (let i = 0; i < text.length; ++i) {
        if (text.charCodeAt(i) > 255) return -2;
    }
    Module['kfStoredText'] = text;
    return text.length;
});
EM_JS(void, kf_storage_take, (char* into), {
    const text = Module['kfStoredText'] || "";
    delete Module['kfStoredText'];
    const start = into >>> 0;
    for (let i = 0; i < text.length; ++i) HEAPU8[start + i] = text.charCodeAt(i);
});
EM_JS(int, kf_storage_write, (const char* name, const char* data, double size), {
    try {
        // In slices: a call takes only so many arguments.
        const start = data >>> 0;
        let text = "";
        for (let at = 0; at < size; at += 8192) {
            const end = Math.min(size, at + 8192);
            text += String.fromCharCode.apply(null, HEAPU8.subarray(start + at, start + end));
        }
        globalThis.localStorage.setItem(UTF8ToString(name), text);
        return 1;
    } catch (e) {
        return 0;
    }
});
// Asked once in a page's life at most, and only while the storage is not kept yet: some
// browsers put the question to the player.
EM_JS(void, kf_storage_persist, (), {
    try {
        const storage = globalThis.navigator && globalThis.navigator['storage'];
        if (!storage || !storage['persist'] || !storage['persisted'] || Module['kfAskedToKeep']) return;
        Module['kfAskedToKeep'] = true;
        storage['persisted']()
            .then((kept) => kept || storage['persist']())
            .catch(() => {});
    } catch (e) {
    }
});
// clang-format on

namespace platform {

StoredValue ReadStoredValue(const std::string& name, std::size_t limit)
{
    StoredValue value;
    const int length = kf_storage_read(name.c_str(), static_cast<double>(limit));
    switch (length) {
    case -1:
        value.found = StoredValue::Found::Missing;
        return value;
    case -2:
        value.found = StoredValue::Found::Unreadable;
        return value;
    case -3:
        value.found = StoredValue::Found::Refused;
        return value;
    default:
        break;
    }
    value.found = StoredValue::Found::Bytes;
    value.bytes.resize(static_cast<std::size_t>(length));
    kf_storage_take(value.bytes.data());
    return value;
}

bool WriteStoredValue(const std::string& name, const std::string& bytes)
{
    return kf_storage_write(name.c_str(), bytes.data(), static_cast<double>(bytes.size())) != 0;
}

void AskToKeepStorage()
{
    kf_storage_persist();
}

} // namespace platform
