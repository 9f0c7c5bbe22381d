// A fresh temporary directory, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace testutil {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Makes the current directory `dir` for the life of the object (the programs work in cwd).
class InDirectory {
  public:
    explicit InDirectory(const std::filesystem::path& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);
// Copies the installation screen files (menu1.ans, banner.ans, ...) into dir.
void copy_installation_files(const std::filesystem::path& dir);

}  // namespace testutil
