// A temporary folder for one test, removed with everything in it afterwards.
// Optionally made the current directory for its lifetime, since the program
// reads its data files relative to the current directory. And a whole folder
// read back at once, to compare it with what it should hold.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kwtest {

class TempDir {
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The native path of a file inside the folder.
    std::string File(std::string_view name) const;
    // Writes `bytes` to `name` (relative, "/" separated), making folders.
    void Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;

private:
    std::filesystem::path path_;
    std::filesystem::path oldCwd_;
    bool entered_;
};

// Every file and folder below `root` by relative path; folders map to "<dir>".
std::map<std::string, std::string> TreeOf(const std::filesystem::path& root);

// What the file at `path` holds once a program running in the background has
// written a whole line to it (the text ends with a line break); empty when
// none came within five seconds.
std::string LineWrittenTo(const std::filesystem::path& path);

} // namespace kwtest
