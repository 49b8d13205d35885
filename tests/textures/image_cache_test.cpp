// The shared image cache: files read at the same time, each read once, and
// reads held back for a front end that reads them off its own thread.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "studio/render/image_file.h"
#include "studio/textures/image_cache.h"
#include "tests/support/temp_dir.h"

namespace {

class ImageCacheTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.png", "b.png"}) ASSERT_EQ(WriteImage(Path(name), ImageBuffer(2, 2)), "");
    }
    void TearDown() override { SetImageReadHook(nullptr); }
    std::string Path(const char* name) const { return (folder.path / name).string(); }

    test_support::TempDir folder;
};

// While one file is being read another is read too: the second read starts
// before the first ends.
TEST_F(ImageCacheTest, DifferentFilesAreReadAtOnce) {
    std::promise<void> secondStarted;
    std::shared_future<void> started = secondStarted.get_future().share();
    const std::string a = Path("a.png"), b = Path("b.png");
    std::atomic<bool> sawSecond{false};
    SetImageReadHook([&](const std::string& path) {
        if (path == b) secondStarted.set_value();
        // The cap only keeps a broken cache from hanging the test.
        if (path == a) sawSecond = started.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    });
    CachedImageResult first;
    std::thread reader([&] { first = LoadSharedImage(a); });
    const CachedImageResult second = LoadSharedImage(b);
    reader.join();
    EXPECT_TRUE(sawSecond);
    EXPECT_NE(first.image, nullptr);
    EXPECT_NE(second.image, nullptr);
}

// Callers asking for the same file at once share one read and one image.
TEST_F(ImageCacheTest, SameFileIsReadOnce) {
    const std::string a = Path("a.png");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> reads{0};
    SetImageReadHook([&](const std::string&) {
        ++reads;
        released.wait();
    });
    std::vector<CachedImageResult> results(4);
    std::vector<std::thread> readers;
    for (CachedImageResult& result : results) readers.emplace_back([&result, a] { result = LoadSharedImage(a); });
    release.set_value();
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(reads, 1);
    for (const CachedImageResult& result : results) EXPECT_EQ(result.image, results.front().image);
    ASSERT_NE(results.front().image, nullptr);
}

// A failed read is not kept: the file is read again once it is there.
TEST_F(ImageCacheTest, FailedReadIsTriedAgain) {
    const std::string later = Path("later.png");
    const CachedImageResult missing = LoadSharedImage(later);
    EXPECT_EQ(missing.image, nullptr);
    EXPECT_NE(missing.error.find("later.png"), std::string::npos) << missing.error;
    ASSERT_EQ(WriteImage(later, ImageBuffer(2, 2)), "");
    EXPECT_NE(LoadSharedImage(later).image, nullptr);
}

// With reads deferred on a thread, cached images come back, known problems
// are answered, and every other path is listed, once, without being read.
TEST_F(ImageCacheTest, DeferredReadsListWhatWasNotRead) {
    const CachedImageResult held = LoadSharedImage(Path("a.png"));
    ASSERT_NE(held.image, nullptr);
    std::atomic<int> reads{0};
    SetImageReadHook([&](const std::string&) { ++reads; });
    {
        const ImageReadsDeferred deferred({{Path("gone.png"), "gone.png: no such file"}});
        EXPECT_EQ(LoadSharedImage(Path("a.png")).image, held.image);
        const CachedImageResult b = LoadSharedImage(Path("b.png"));
        EXPECT_EQ(b.image, nullptr);
        EXPECT_FALSE(b.error.empty());
        LoadSharedImage(Path("b.png"));
        EXPECT_EQ(LoadSharedImage(Path("gone.png")).error, "gone.png: no such file");
        EXPECT_EQ(deferred.Skipped(), std::vector<std::string>{Path("b.png")});
        // Other threads read as usual meanwhile.
        std::thread([&] { EXPECT_NE(LoadSharedImage(Path("b.png")).image, nullptr); }).join();
    }
    EXPECT_EQ(reads, 1);
    EXPECT_NE(LoadSharedImage(Path("b.png")).image, nullptr);
}

}  // namespace
