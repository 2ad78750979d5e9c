#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <string>

namespace orvel::testing {

// The sizes of movie a library meets: the smallest pictures, odd sides, and
// the sizes a recording of a selection has. FFmpeg's vector code works on
// whole blocks of pixels, so sizes that are no multiple of them are where a
// buffer too small shows.
struct MovieSize {
    const char* name;
    QSize size;
    // H.264 in 4:2:0 needs even sides; other programs write odd ones in 4:4:4.
    const char* pixelFormat;
};

inline constexpr MovieSize kMovieSizes[] = {
    {"OnePixel", {1, 1}, "yuv444p"},
    {"TwoPixels", {2, 2}, "yuv420p"},
    {"OddSides", {3, 5}, "yuv444p"},
    {"OddAndOneShort", {199, 149}, "yuv444p"},
    {"MediumQualityOf400x300", {200, 150}, "yuv420p"},
    {"HighQualityOf400x300", {400, 300}, "yuv420p"},
    {"MediumQualityOfAnOddArea", {201, 151}, "yuv444p"},
    {"CinemaFourK", {4096, 2160}, "yuv420p"},
};

// A test case's name for its size, as INSTANTIATE_TEST_SUITE_P asks for it.
template<class ParamInfo>
std::string movieSizeName(const ParamInfo& size)
{
    return size.param.name;
}

// Writes one second of one colour at ten frames a second, in H.264 of the size.
void makeColourMovie(const QString& path, const MovieSize& size, const QColor& colour);

} // namespace orvel::testing
