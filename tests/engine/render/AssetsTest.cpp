/*
 * Checks how engine::Assets picks its root folder and joins names to it. The root is static state
 * shared by the whole process, so the fixture saves it before each test and puts it back
 * afterwards.
 */
#include "engine/Assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using engine::Assets;

namespace {

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Assets::root(); }
    void TearDown() override { Assets::SetRoot(saved_); }
    std::string saved_;
};

TEST_F(AssetsTest, DefaultRootIsTheAssetsFolderOrTheEnvironment) {
    const char* env = std::getenv("BASTROW_ASSETS");
    // A variable that is set but empty counts as unset.
    if (env && *env)
        EXPECT_EQ(std::filesystem::path(Assets::root()), std::filesystem::path(env));
    else
        EXPECT_EQ(std::filesystem::path(Assets::root()),
                  std::filesystem::path(BASTROW_SOURCE_DIR) / "assets");
}

TEST_F(AssetsTest, PathsResolveUnderTheRoot) {
    // The trailing slash is dropped from the stored root, so joined paths have a single separator;
    // an absolute path ignores the root.
    Assets::SetRoot("/data/game/");
    EXPECT_EQ(Assets::root(), "/data/game");
    EXPECT_EQ(Assets::Path("sprites/ball.png"), "/data/game/sprites/ball.png");
    EXPECT_EQ(Assets::Path("/abs/file.png"), "/abs/file.png");
}

}  // namespace
