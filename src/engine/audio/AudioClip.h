#pragma once
// A sound asset: a name and the file it is read from. The audio backend loads the file the
// first time the clip plays.
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }  // resolved path

    // The clip registered under name; otherwise sounds/<name>.ogg or sounds/<name>.wav in the
    // assets folder, registered on first use. Null (with a warning) when neither exists.
    static const AudioClip* Find(std::string_view name);
    // Adds or replaces the clip called name; file is relative to the assets folder or absolute.
    // The pointer stays valid until Clear().
    static const AudioClip* Register(std::string name, std::string_view file);
    static void Clear();

private:
    std::string name_;
    std::string file_;
};

}  // namespace engine
