#pragma once
// The name of a mutex of the session that stands for a file or folder that exists. It is made
// from the system's final name of it, so every spelling of its path gives the same name: a
// short (8.3) name, a subst drive, a junction, a link, another case of its letters.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// "Local\" + `prefix` + a hash of the final name of `existing`; nothing when it cannot be
// opened to ask for that name. The Windows installer makes the running mark's name the same
// way (packaging/windows/kotonohafuda.nsi, RunningMarkName): a change here is a change there.
std::optional<std::wstring> MutexName(
    const std::wstring& prefix, const std::filesystem::path& existing);

// The system's final name of `existing`, through every link, junction, short name and subst
// drive, in the form Win32 calls take (the drive letter's form, or a network share's);
// nothing when it cannot be opened.
std::optional<std::filesystem::path> FinalName(const std::filesystem::path& existing);

} // namespace platform
