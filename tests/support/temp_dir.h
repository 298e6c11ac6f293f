/*
 * Makes a uniquely named folder under the system's temporary directory and removes it in the
 * destructor; it cannot be copied, so two objects do not delete the same folder.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace mt6::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "mt6") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp writes the final name over the X's. On failure path stays empty and the
        // destructor removes nothing.
        if (char* made = ::mkdtemp(tmpl.data())) path = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    std::string str() const { return path.string(); }

    std::filesystem::path path;
};

}  // namespace mt6::test
