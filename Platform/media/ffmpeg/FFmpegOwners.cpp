/*
 * Frees FFmpeg's objects for the unique pointers that own them. Each FFmpeg call takes the
 * pointer's address and nulls it, which here touches only the deleter's own parameter.
 */
#include "Platform/media/ffmpeg/FFmpegOwners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
}

namespace orvel {

void FFmpegInputCloser::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

void FFmpegCodecFreer::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

void FFmpegGraphFreer::operator()(AVFilterGraph* graph) const
{
    avfilter_graph_free(&graph);
}

void FFmpegFrameFreer::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void FFmpegPacketFreer::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

} // namespace orvel
