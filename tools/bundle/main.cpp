// bastrow-pack-bundle: packs a folder of scene files and assets into an asset bundle.
#include <cstdio>
#include <string>
#include <vector>

#include "bundle/BundlePacker.h"

namespace {

const char* kUsage =
    "usage: bastrow-pack-bundle --name NAME [--version V] [--scene PATH]... [--no-gzip] -o OUT FOLDER\n"
    "  Packs every file under FOLDER into OUT with the manifest bundle.json.\n"
    "  --scene   a scene file inside FOLDER, in load order (the last one stays open);\n"
    "            without any, every scenes/*.json file by name\n"
    "  --no-gzip a plain tar instead of a gzip-compressed one\n";

// Exit code 2 marks a bad command line, as opposed to 1 for a folder or bundle that failed.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bundles::BundleContents contents;
    bundles::Compression compression = bundles::Compression::Gzip;
    std::string out, folder;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not see it
        // again. Whatever follows is taken as it stands: in "--name --no-gzip" the name becomes
        // "--no-gzip".
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--name") {
            if (!value(contents.name)) return Usage();
        } else if (a == "--version") {
            if (!value(contents.version)) return Usage();
        } else if (a == "--scene") {
            std::string scene;
            if (!value(scene)) return Usage();
            contents.scenes.push_back(scene);
        } else if (a == "--no-gzip") {
            compression = bundles::Compression::None;
        } else if (a == "-o" || a == "--out") {
            if (!value(out)) return Usage();
        } else if (a == "-h" || a == "--help") {
            // Help that was asked for goes to stdout with exit code 0, before the required options
            // are checked.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!a.empty() && a[0] != '-' && folder.empty()) {
            // Only one folder is accepted: a second plain argument finds folder already filled and
            // falls through to the usage text, as do unknown options.
            folder = a;
        } else {
            return Usage();
        }
    }
    if (contents.name.empty() || out.empty() || folder.empty()) return Usage();

    std::string error;
    if (!bundles::ReadFolder(folder, contents.files, &error)) {
        std::fprintf(stderr, "bastrow-pack-bundle: %s\n", error.c_str());
        return 1;
    }
    // Has to follow ReadFolder, since the defaults are picked from the files it found. A single
    // --scene turns them off altogether.
    if (contents.scenes.empty()) contents.scenes = bundles::DefaultScenes(contents.files);
    if (!bundles::WriteBundleFile(contents, compression, out, &error)) {
        std::fprintf(stderr, "bastrow-pack-bundle: %s\n", error.c_str());
        return 1;
    }
    // The file count leaves out the manifest, which is added to the archive and not to
    // contents.files.
    std::printf("wrote %s: %zu files, %zu scenes\n", out.c_str(), contents.files.size(),
                contents.scenes.size());
    return 0;
}
