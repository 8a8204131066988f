#pragma once

#include <filesystem>
#include <map>
#include <string>

// The settings folder kept between visits to the page: the files in it (the port settings
// file, the program's own settings) in the browser's localStorage, the backups of the reads in
// its IndexedDB. The program works on the folder in the page's memory as on any folder; this
// copies what it changed to the browser after each action, and back at the start.
namespace ornix::hosts {

class WebStorage {
  public:
    // keep: false for a folder that lives as long as the page (a demonstration), which
    // neither restores nor keeps anything.
    WebStorage(std::filesystem::path folder, bool keep);

    // Copies what the browser kept into the folder. Awaits the browser's storage.
    void restore();
    // Keeps in the browser what changed in the folder since the last call.
    void keep_changes();

  private:
    std::filesystem::path folder_;
    bool keep_;
    // What the browser holds, by file name: the folder's files, and the backups.
    std::map<std::string, std::string> settings_;
    std::map<std::string, std::uintmax_t> backups_;
};

}  // namespace ornix::hosts
