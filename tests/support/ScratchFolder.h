#pragma once
// A folder of its own under the system's temporary folder, removed with everything in it.
// Plain C++ (no test framework), so that the fuzz targets take the same one; a folder that
// cannot be made is an exception, which a test reports as its failure.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "kf-test")
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() { RemoveAll(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    // Removes `path` with everything in it, also where a test left a folder inside read-only:
    // each folder is opened before going in. A link is removed, never followed.
    static void RemoveAll(const std::filesystem::path& path)
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        if (fs::is_directory(fs::symlink_status(path, ignored))) {
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
            for (auto it = fs::recursive_directory_iterator(path, ignored);
                 !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
                std::error_code again;
                if (it->is_directory(again) && !it->is_symlink(again))
                    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, again);
            }
        }
        fs::remove_all(path, ignored);
    }

    std::filesystem::path path_;
};
