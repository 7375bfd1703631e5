#pragma once
// A folder of its own under the system's temporary folder, removed with everything in it.
// Standard C++ alone (no test framework, no system call), so that the fuzz targets and the
// tests of both systems take the same one; a folder that cannot be made is an exception, which
// a test reports as its failure.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "kf-test")
    {
        // Making a folder fails when the name is taken: the first name that is free is ours.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto path = std::filesystem::temp_directory_path()
                / (prefix + "-" + std::to_string(random() % 1'000'000'000));
            if (std::filesystem::create_directory(path)) {
                path_ = path;
                return;
            }
        }
        throw std::runtime_error("cannot make a scratch folder for " + prefix);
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
