#include "Platform/memory/AllocatorSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

} // namespace
} // namespace orvel
