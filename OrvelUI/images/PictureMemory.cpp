/*
 * Derives a per-picture memory bound from the physical memory and applies it both to size checks
 * and to Qt's reader.
 */
#include "OrvelUI/images/PictureMemory.h"

#include <QImageReader>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace orvel::PictureMemory {

namespace {

constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 qtsOwnBound = 128 * megabyte;
constexpr qint64 bytesPerPixel = 4;

} // namespace

qint64 largestPictureBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qtsOwnBound;
    // With 16 GB the bound is 4 GB; below 512 MB the floor of 128 MB applies.
    return std::max(qtsOwnBound, qint64(pages) * pageSize / 4);
}

bool fits(QSize pixels)
{
    // Widened before multiplying, since large sides would overflow an int.
    return pixels.isValid() && qint64(pixels.width()) * pixels.height() * bytesPerPixel <= largestPictureBytes();
}

void allowPicturesThatFit()
{
    // Qt takes this limit in whole megabytes.
    QImageReader::setAllocationLimit(int(std::min<qint64>(largestPictureBytes() / megabyte, INT_MAX)));
}

} // namespace orvel::PictureMemory
