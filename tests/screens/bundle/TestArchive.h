#pragma once
// Archives written entry by entry, including the kinds of entry a bundle must refuse.
#include <string>
#include <vector>

namespace bundletest {

struct TestEntry {
    enum class Kind { File, Folder, Symlink, Hardlink, CharDevice, Fifo };
    std::string path;
    std::string data;  // a file's bytes, or a link's target
    Kind kind = Kind::File;
};

enum class ArchiveFormat { Tar, TarGz, Zip };

std::string MakeArchive(const std::vector<TestEntry>& entries, ArchiveFormat format = ArchiveFormat::TarGz);

// A manifest naming these scenes, and a scene file with one object of that name.
std::string Manifest(const std::vector<std::string>& scenes, const std::string& name = "test-bundle");
std::string SceneWithObject(const std::string& objectName);

}  // namespace bundletest
