#pragma once

#include <memory>

struct AVCodecContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace orvel {

// Owners of FFmpeg's objects, each freed by the call FFmpeg gives for it.
struct FFmpegInputCloser {
    void operator()(AVFormatContext* context) const;
};
struct FFmpegCodecFreer {
    void operator()(AVCodecContext* context) const;
};
struct FFmpegGraphFreer {
    void operator()(AVFilterGraph* graph) const;
};
struct FFmpegFrameFreer {
    void operator()(AVFrame* frame) const;
};
struct FFmpegPacketFreer {
    void operator()(AVPacket* packet) const;
};

// An opened input, closed with its streams.
using FFmpegInput = std::unique_ptr<AVFormatContext, FFmpegInputCloser>;
using FFmpegCodec = std::unique_ptr<AVCodecContext, FFmpegCodecFreer>;
using FFmpegGraph = std::unique_ptr<AVFilterGraph, FFmpegGraphFreer>;
using FFmpegFrame = std::unique_ptr<AVFrame, FFmpegFrameFreer>;
using FFmpegPacket = std::unique_ptr<AVPacket, FFmpegPacketFreer>;

} // namespace orvel
