// The two steps the audio and the video decoder share: opening a decoder for a file's best
// stream of one kind, and feeding it that stream's next packet.
// Depends on FFmpeg (libavcodec, libavformat).
#pragma once

#include <cstdint>  // before FFmpeg's headers, which want its constant macros in C++

extern "C" {
#include <libavutil/avutil.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace Platform {

// Opens a decoder, decoding on the calling thread, for the best stream of `type` and answers it
// with the stream's index in `stream`; the caller frees it. Raises MediaError naming `kind`
// ("audio", "video") when the file has no such stream or its decoder does not open.
AVCodecContext* OpenStreamDecoder(AVFormatContext* format, AVMediaType type, const char* kind,
                                  int& stream);

// Sends the decoder the next packet of `stream`, or the flush once the file has no more, and
// answers false in that case. The decoder skips a damaged packet.
bool SendNextPacket(AVFormatContext* format, int stream, AVCodecContext* codec, AVPacket* packet);

}  // namespace Platform
