#pragma once
// What the three fuzz targets share: a scratch folder for the run, and how a broken rule ends it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

// A fresh folder under the temporary folder, removed again when the run ends normally.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string();
        pattern += "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A broken rule is a finding: say which, and stop so that the fuzzer keeps the input.
inline void Check(const std::string& failure)
{
    if (failure.empty())
        return;
    std::fprintf(stderr, "\n*** %s\n", failure.c_str());
    std::abort();
}

} // namespace fuzz_support
