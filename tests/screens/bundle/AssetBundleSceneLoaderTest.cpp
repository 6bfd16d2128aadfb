// The loader against bundles served on this machine: the scenes open in order, and every
// failure leaves the loading screen up with its retry button.
#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "BundleFixture.h"
#include "BundleServer.h"
#include "TestArchive.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/HttpClient.h"
#include "screens/AssetBundleLoaderScene.h"
#include "screens/AssetBundleLoadingScreen.h"
#include "screens/AssetBundleSceneLoader.h"

namespace bundletest {
namespace {

using Velloran::Bastrow::AssetBundleLoadingScreen;
using Velloran::Bastrow::AssetBundleSceneLoader;
using Status = AssetBundleSceneLoader::Status;

// The failure checks compare the active scene with this name to see that the loader's scene is
// still open.
constexpr const char* kLoaderScene = "BundleLoaderUnderTest";

// Two scenes; the second one is the one that stays. Noise keeps it from compressing away.
std::string GoodBundle(std::size_t noiseBytes = 0) {
    std::string noise(noiseBytes, '\0');
    // The fixed seed gives the same bytes in each run, so the archive's size and the progress
    // worked out from it can be repeated.
    std::mt19937 random(7);
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    // The manifest's list sets the order in which the scenes open; the tests expect LoadedFirst
    // and then LoadedSecond.
    return MakeArchive({{"bundle.json", Manifest({"scenes/LoadedFirst.json", "scenes/LoadedSecond.json"})},
                        {"scenes/LoadedFirst.json", SceneWithObject("FirstObject")},
                        {"scenes/LoadedSecond.json", SceneWithObject("SecondObject")},
                        {"noise.bin", noise}});
}

class AssetBundleSceneLoaderTest : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        // The servers run on this machine, so requests must not be sent through a proxy set in the
        // environment.
        net::HttpClient::SetNoProxy(true);
        // Lets downloads move on in plain Frames calls too, not just through the pumping in Drive.
        // The retry test counts on this when it waits for an unwanted second request.
        engine::Application::AddHook(engine::FrameStage::Network, [] { net::HttpClient::Pump(); });
        // The connection is kept in loads_ because the handler writes to this fixture. It is made
        // before any loader opens, so the loader's own scene is the first name recorded.
        loads_ = engine::SceneManager::sceneLoaded.Subscribe(
            [this](const std::string& n) { loaded.push_back(n); });
    }

    // Opens the start-up scene with a loader for url; its Start runs on the next frame.
    AssetBundleSceneLoader* OpenLoader(const std::string& url) {
        // The address is captured by value because the builder runs later, when the scene is
        // loaded. Registering the same name again gives the next loader its own address.
        engine::SceneManager::Register(
            kLoaderScene, [url](engine::Scene&) { Velloran::Bastrow::BuildAssetBundleLoaderScene(url); });
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow(kLoaderScene));
        return engine::FindFirst<AssetBundleSceneLoader>();
    }
    static AssetBundleLoadingScreen* Screen() { return engine::FindFirst<AssetBundleLoadingScreen>(true); }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

    // Frames, with the network given a moment between them, until done() holds.
    static bool Drive(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The steady clock is not moved by changes to the system time. A download that hangs ends
        // as false after the limit, which the callers turn into a test failure.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is checked before the first frame, so nothing runs if it already holds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            net::HttpClient::WaitAndPump(std::chrono::milliseconds(5));
            Frame();
        }
        return true;
    }

    // The state a failure must leave: the loader's scene still open, the same error in the log and
    // on screen, the retry button showing, and no files kept. The loader has to be alive, which
    // holds because its scene was not replaced.
    void ExpectFailedAndShown(AssetBundleSceneLoader& loader) {
        EXPECT_EQ(ActiveScene(), kLoaderScene);
        EXPECT_TRUE(log.Contains(loader.error()));
        AssetBundleLoadingScreen* screen = Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->sceneObject().IsActiveInScene());
        EXPECT_EQ(screen->statusText->text(), "The download failed: " + loader.error());
        EXPECT_TRUE(screen->retryButton->sceneObject().IsActiveInScene());
        // A failed bundle must leave nothing in the cache for a later run to pick up, and nothing
        // beside it either.
        EXPECT_TRUE(CachedBundles().empty());
        EXPECT_TRUE(FilesOutsideCache().empty());
    }

    BundleServer server;
    std::vector<std::string> loaded;

private:
    engine::Connection loads_;
};

TEST_F(AssetBundleSceneLoaderTest, TheBundlesScenesOpenInOrderAndTheLastStays) {
    server.Serve("/scenes.tar.gz", GoodBundle());
    AssetBundleSceneLoader* loader = OpenLoader(server.Url("/scenes.tar.gz"));
    ASSERT_NE(loader, nullptr);
    // Shown when the loader is created, before anything is downloaded.
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->sceneObject().IsActiveInScene());
    EXPECT_FALSE(Screen()->retryButton->sceneObject().IsActive());

    ASSERT_TRUE(Drive([&] { return ActiveScene() == "LoadedSecond"; }));
    // Comparing the whole list shows that the first scene really opened on the way, and that no
    // scene opened twice.
    EXPECT_EQ(loaded, (std::vector<std::string>{kLoaderScene, "LoadedFirst", "LoadedSecond"}));
    EXPECT_NE(engine::SceneManager::GetActiveScene().Find("SecondObject"), nullptr);
    // The loader belongs to its own scene and goes when the bundle's scenes replace it, so the
    // pointer from OpenLoader must not be used after this point.
    EXPECT_EQ(engine::FindFirst<AssetBundleSceneLoader>(true), nullptr);
    EXPECT_EQ(CachedBundles().size(), 1u);
    EXPECT_EQ(server.Requests("/scenes.tar.gz"), 1);
}

TEST_F(AssetBundleSceneLoaderTest, FailedDownloadsAreLoggedAndLeaveTheLoadingScreenUp) {
    struct Case {
        const char* what;
        std::function<void(BundleServer&)> serve;
        const char* error;
    };
    // The failures reach different depths. The first two stop at the HTTP status, the second even
    // though its body is a good bundle. The corrupt archive keeps 60 real bytes before the filler,
    // so it starts like an archive and breaks later, while the HTML page is not one from its first
    // byte.
    const std::vector<Case> cases = {
        {"no such bundle", [](BundleServer&) {}, "404 Not Found"},
        {"a server error", [](BundleServer& s) { s.Serve("/bundle", GoodBundle(), 500); },
         "500 Internal Server Error"},
        {"a corrupt archive",
         [](BundleServer& s) { s.Serve("/bundle", GoodBundle().substr(0, 60) + std::string(200, 'x')); },
         "the bundle cannot be opened"},
        {"not an archive at all", [](BundleServer& s) { s.Serve("/bundle", "<html>maintenance</html>"); },
         "not a readable archive"},
        {"a path out of its folder",
         [](BundleServer& s) {
             // The manifest and its scene are good, so the third entry alone is the reason to
             // refuse the bundle. The check for files outside the cache then shows that it was not
             // written.
             s.Serve("/bundle", MakeArchive({{"bundle.json", Manifest({"scenes/LoadedFirst.json"})},
                                             {"scenes/LoadedFirst.json", SceneWithObject("X")},
                                             {"../../escape.txt", "gotcha"}}));
         },
         "unsafe entry path \"../../escape.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server for each case lets them share one path without seeing what an earlier case
        // served.
        BundleServer local;
        c.serve(local);
        // Emptied so that an error logged by an earlier case cannot satisfy the log check for this
        // one.
        log.Clear();
        AssetBundleSceneLoader* loader = OpenLoader(local.Url("/bundle"));
        ASSERT_TRUE(Drive([&] { return loader->status() == Status::Failed; }));
        EXPECT_NE(loader->error().find(c.error), std::string::npos) << loader->error();
        EXPECT_EQ(loader->bundle(), nullptr);
        ExpectFailedAndShown(*loader);
    }
}

TEST_F(AssetBundleSceneLoaderTest, AnUnreachableServerIsAFailureToo) {
    // Nothing is expected to listen on port 1, so the connection itself fails and there is no HTTP
    // status to report.
    AssetBundleSceneLoader* loader = OpenLoader("http://127.0.0.1:1/bundle.tar.gz");
    ASSERT_TRUE(Drive([&] { return loader->status() == Status::Failed; }));
    // No wording is fixed here. The shared check then looks for the same text in the log and on
    // the screen.
    EXPECT_FALSE(loader->error().empty());
    ExpectFailedAndShown(*loader);
}

TEST_F(AssetBundleSceneLoaderTest, NothingRetriesUntilTheRetryButtonIsPressed) {
    AssetBundleSceneLoader* loader = OpenLoader(server.Url("/later.tar.gz"));
    ASSERT_TRUE(Drive([&] { return loader->status() == Status::Failed; }));
    // Two seconds' worth of frames at 60 a second, enough for an automatic retry to show up as a
    // second request.
    Frames(120);
    EXPECT_EQ(server.Requests("/later.tar.gz"), 1);
    EXPECT_EQ(loader->status(), Status::Failed);

    server.Serve("/later.tar.gz", GoodBundle());
    Screen()->retryButton->Press();
    // Checked without a frame in between: the press itself starts the download and hides the
    // button.
    EXPECT_EQ(loader->status(), Status::Downloading);
    EXPECT_FALSE(Screen()->retryButton->sceneObject().IsActive());
    loader->Retry();  // while a download runs: nothing more
    ASSERT_TRUE(Drive([&] { return ActiveScene() == "LoadedSecond"; }));
    // One request for the failed attempt and one for the button. A third would mean that the Retry
    // call during the download had started another.
    EXPECT_EQ(server.Requests("/later.tar.gz"), 2);
}

TEST_F(AssetBundleSceneLoaderTest, TheLoadingScreenShowsHowMuchHasArrived) {
    const std::string bundle = GoodBundle(256 * 1024);
    server.ServeInTwoHalves("/big.tar.gz", bundle);
    AssetBundleSceneLoader* loader = OpenLoader(server.Url("/big.tar.gz"));
    AssetBundleLoadingScreen* screen = Screen();
    // Whole-number division, so an odd size rounds down: 262401 bytes give a half of 131200. The
    // fraction is then just under 0.5 and the truncated percentage is 49, not 50, so both are
    // worked out from the real size.
    const std::size_t half = bundle.size() / 2;
    const float fraction = static_cast<float>(static_cast<double>(half) / static_cast<double>(bundle.size()));

    const int percent =
        static_cast<int>(static_cast<double>(half) / static_cast<double>(bundle.size()) * 100);

    // The small slack allows for float rounding, so the wait does not miss the value it is looking
    // for.
    ASSERT_TRUE(Drive([&] { return screen->progress() >= fraction - 1e-6f; }));
    Frames(5);  // the server holds the rest back: the screen stays where it is
    EXPECT_EQ(loader->status(), Status::Downloading);
    EXPECT_FLOAT_EQ(screen->progress(), fraction);
    // The bar is drawn by moving its right anchor, so the anchor has to equal the share that has
    // arrived.
    EXPECT_FLOAT_EQ(screen->progressFill->anchorMax().x, fraction);
    EXPECT_EQ(screen->statusText->text(), "Downloading " + std::to_string(percent) + "% (" +
                                              AssetBundleLoadingScreen::FormatBytes(half) + " of " +
                                              AssetBundleLoadingScreen::FormatBytes(bundle.size()) + ")");

    // The server sends the second half after this call; until then the download cannot finish.
    server.Release();
    ASSERT_TRUE(Drive([&] { return ActiveScene() == "LoadedSecond"; }));
}

TEST_F(AssetBundleSceneLoaderTest, ADownloadLargerThanTheLimitIsStopped) {
    server.Serve("/huge.tar.gz", GoodBundle(64 * 1024));
    AssetBundleSceneLoader* loader = OpenLoader(server.Url("/huge.tar.gz"));
    // The loader starts on the next frame, so a limit set here still applies to its download. The
    // 64 KiB of noise hardly compress, which keeps the archive well above 16 * 1024 = 16384 bytes.
    loader->limits.maxArchiveBytes = 16 * 1024;
    ASSERT_TRUE(Drive([&] { return loader->status() == Status::Failed; }));
    EXPECT_EQ(loader->error(), "the bundle is larger than 16384 bytes");
    ExpectFailedAndShown(*loader);
}

TEST_F(AssetBundleSceneLoaderTest, LoadAssetBundleSceneReplacesTheOpenScenesAtTheEndOfTheFrame) {
    // A scene registered in the program, so the call can be tested without any bundle.
    engine::SceneManager::Register("PlainTarget",
                                   [](engine::Scene&) { engine::SceneObject::Create("Target"); });
    AssetBundleSceneLoader* loader = OpenLoader(server.Url("/none"));
    loader->LoadAssetBundleScene("PlainTarget");
    // The change waits for the end of the frame, so the loader's scene is still the active one
    // right after the call.
    EXPECT_EQ(ActiveScene(), kLoaderScene);
    Frame();
    EXPECT_EQ(ActiveScene(), "PlainTarget");
}

TEST(AssetBundleLoadingScreenText, SizesReadNaturally) {
    EXPECT_EQ(AssetBundleLoadingScreen::FormatBytes(512), "512 bytes");
    // Units are steps of 1000: 340400 gives 340 KB, where steps of 1024 would give 332. Megabytes
    // keep one decimal, so 2.75 is shown as 2.8.
    EXPECT_EQ(AssetBundleLoadingScreen::FormatBytes(340'400), "340 KB");
    EXPECT_EQ(AssetBundleLoadingScreen::FormatBytes(2'750'000), "2.8 MB");
}

}  // namespace
}  // namespace bundletest
