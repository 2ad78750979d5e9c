#include "Platform/memory/AllocatorSettings.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

namespace orvel {
namespace {

constexpr size_t kScreenPicture = size_t(1920) * 1080 * 4;

// Where the blocks go, so that the compiler keeps them.
void* volatile lastBlock = nullptr;

void* writtenBlock(size_t size)
{
    void* block = std::malloc(size);
    std::memset(block, 1, size);
    lastBlock = block;
    return block;
}

// The bytes of the blocks mapped on their own now.
size_t ownMappedBytes()
{
    return mallinfo2().hblkhd;
}

// A screen's picture allocated after a larger one was freed is still mapped on
// its own, so that freeing it gives its pages back at once.
TEST(AllocatorSettingsTest, APictureAfterALargerOneFreedStillGoesBackToTheSystemWhenFreed)
{
    applyAllocatorSettings();
    std::free(writtenBlock(2 * kScreenPicture));
    const size_t before = ownMappedBytes();

    void* picture = writtenBlock(kScreenPicture);
    const size_t whilePictureLives = ownMappedBytes();
    std::free(picture);

    EXPECT_GE(whilePictureLives, before + kScreenPicture);
    EXPECT_EQ(ownMappedBytes(), before);
}

// While a GIF conversion asks for it, a picture freed serves the next one
// from the heap instead of being mapped anew; once it is done, pictures are
// mapped on their own again and freed pages go back.
TEST(AllocatorSettingsTest, PicturesComeFromTheHeapsOnlyWhileAskedFor)
{
    applyAllocatorSettings();
    const size_t before = ownMappedBytes();
    {
        const LargeBlocksFromTheHeaps heaps;
        const LargeBlocksFromTheHeaps anotherRun;
        void* picture = writtenBlock(kScreenPicture);
        EXPECT_EQ(ownMappedBytes(), before);
        std::free(picture);
    }
    void* picture = writtenBlock(kScreenPicture);
    EXPECT_GE(ownMappedBytes(), before + kScreenPicture);
    std::free(picture);
    EXPECT_EQ(ownMappedBytes(), before);
}

// How many heaps the allocator keeps, as it reports them.
int heapCount()
{
    char* report = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&report, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string text(report, size);
    std::free(report);
    int count = 0;
    for (size_t at = text.find("<heap nr="); at != std::string::npos; at = text.find("<heap nr=", at + 1))
        ++count;
    return count;
}

// Threads that all allocate at once, as an encoder's or a filter graph's do,
// share the program's few heaps instead of leaving one each behind.
TEST(AllocatorSettingsTest, ThreadsAllocatingAtOnceShareAFewHeaps)
{
    applyAllocatorSettings();
    constexpr int kThreads = 12;
    std::barrier allHoldABlock(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&allHoldABlock] {
            void* block = writtenBlock(4096);
            allHoldABlock.arrive_and_wait();
            std::free(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_LE(heapCount(), 4);
}

} // namespace
} // namespace orvel
