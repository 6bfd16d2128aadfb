/*
 * Builds archives in memory with libarchive, along with the JSON texts for manifests and scenes
 * that go into them. Entries are written in the given order with their paths and link targets
 * unchanged, so a test can produce archives that a loader has to refuse. Failures to open the
 * archive or write a header are thrown as exceptions.
 */
#include "TestArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <stdexcept>

namespace bundletest {

namespace {

// libarchive hands over each finished block here, with the output string as user. Returning the
// full length reports that all of it was taken.
la_ssize_t Append(archive*, void* user, const void* buffer, size_t length) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

}  // namespace

std::string MakeArchive(const std::vector<TestEntry>& entries, ArchiveFormat format) {
    std::string out;
    archive* a = archive_write_new();
    if (format == ArchiveFormat::Zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        // Gzip is a filter around the tar stream, so plain tar differs only by leaving it out.
        if (format == ArchiveFormat::TarGz) archive_write_add_filter_gzip(a);
    }
    // A last block size of 1 turns off the padding at the end, so the archive's size reflects its
    // content.
    archive_write_set_bytes_in_last_block(a, 1);
    if (archive_write_open(a, &out, nullptr, &Append, nullptr) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(a));
    for (const TestEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_perm(entry, 0644);
        // Links, folders, devices and pipes carry no data and keep this size; only a regular file
        // replaces it.
        archive_entry_set_size(entry, 0);
        switch (e.kind) {
            case TestEntry::Kind::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
                break;
            case TestEntry::Kind::Folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                archive_entry_set_perm(entry, 0755);
                break;
            case TestEntry::Kind::Symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.data.c_str());
                break;
            case TestEntry::Kind::Hardlink:
                // A hard link has no file type of its own: it is a regular entry with a link
                // target set.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.data.c_str());
                break;
            case TestEntry::Kind::CharDevice:
                archive_entry_set_filetype(entry, AE_IFCHR);
                archive_entry_set_rdev(entry, makedev(1, 3));
                break;
            case TestEntry::Kind::Fifo:
                archive_entry_set_filetype(entry, AE_IFIFO);
                break;
        }
        // libarchive's codes fall as errors get worse, so a mere warning passes and anything below
        // it throws.
        if (archive_write_header(a, entry) < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(a));
        if (e.kind == TestEntry::Kind::File && !e.data.empty())
            archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the remaining blocks and the end of the archive into out, so it must come
    // before the return.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

std::string Manifest(const std::vector<std::string>& scenes, const std::string& name) {
    std::string list;
    // The comma goes before every item but the first: a and b become "a","b", and no scenes give
    // an empty list. Nothing is escaped, so the names must not hold quotes or backslashes.
    for (const std::string& s : scenes) list += (list.empty() ? "\"" : ",\"") + s + "\"";
    return R"({"format": 1, "name": ")" + name + R"(", "version": "7", "scenes": [)" + list + "]}";
}

std::string SceneWithObject(const std::string& objectName) {
    return R"({"objects": [{"id": 1, "name": ")" + objectName + R"("}]})";
}

}  // namespace bundletest
