#pragma once

#include "Platform/media/FFmpegCommand.h"
#include "Platform/media/MovieExport.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/modules/LoadableModule.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/SoundInput.h"

#include <atomic>

namespace orvel {

// The module that holds everything calling FFmpeg and PulseAudio for
// recording, GIF conversion and trimming, loaded on first use so that neither is mapped
// at start, and unloaded when it has gone unused for a while. Its entry points
// take and give C++ objects: the module is built with this library and lies
// beside it. A call into it is made under a hold (LoadableModule::hold()).
namespace MediaEncodingModule {

inline constexpr const char* fileName = "OrvelMediaEncoding.so";

// How many of the module's objects live (ModuleObject.h).
inline constexpr const char* liveObjects = "orvelLiveObjects";
using LiveObjects = int();

// Gives the writer, or false with the error filled in.
inline constexpr const char* openMovieWriter = "orvelOpenMovieWriter";
using OpenMovieWriter = bool(const QString& path, const VideoTrackSettings& video, const AudioTrackSettings* audio,
                             MovieWriter** writer, MovieWriterError* error);

// Rewrites a recording's unfinished movie as a plain one (MovieRecovery.h),
// or false with the error filled in.
inline constexpr const char* recoverUnfinishedMovie = "orvelRecoverUnfinishedMovie";
using RecoverUnfinishedMovie = bool(const QString& moviePath, const std::atomic<bool>& stop, MovieWriterError* error);

// Gives the sound server's record stream of the source, or false with the
// error filled in.
inline constexpr const char* openSoundInput = "orvelOpenSoundInput";
using OpenSoundInput = bool(const QString& sourceName, SoundInput** input, MicrophoneError* error);

// Fills the name of the sound server's default source and tells whether
// there is one.
inline constexpr const char* defaultSoundSource = "orvelDefaultSoundSource";
using DefaultSoundSource = bool(QString* sourceName);

// Gives the x11grab pipeline, or false with the error filled in.
inline constexpr const char* openX11GrabPipeline = "orvelOpenX11GrabPipeline";
using OpenX11GrabPipeline = bool(const DevicePipelineSettings& settings, DevicePipeline** pipeline,
                                 DevicePipelineError* error);

// Starts a run of an FFmpeg command line (see FFmpegCommand.h).
inline constexpr const char* executeFFmpeg = "orvelExecuteFFmpeg";
using ExecuteFFmpeg = std::shared_ptr<FFmpegExecution>(const QStringList& arguments, FFmpegCallbacks callbacks);

// Starts an export of a movie's time range (see MovieExport.h).
inline constexpr const char* exportMovieRange = "orvelExportMovieRange";
using ExportMovieRange = std::shared_ptr<MovieExport>(const QString& sourcePath, const QString& destinationPath,
                                                      MovieTimeRange range,
                                                      std::function<void(const MovieExportResult&)> completion);

// The module of this process.
LoadableModule& module();

} // namespace MediaEncodingModule

} // namespace orvel
