// Video for Windows (.avi), read only: the first frame of the first video
// stream, decoded by FFmpeg and converted to 24-bit RGB at the size the
// stream announces.
//
// FFmpeg reads through our own I/O callbacks on the opened file, so a file
// name is never taken for one of FFmpeg's protocols, and the demuxer is
// fixed to AVI. FFmpeg's log is silenced for the whole process (it has
// only a global switch); its errors arrive here as return codes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "operations/io/codec_module.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

// 65536 bytes. The same constant goes to av_malloc and avio_alloc_context, because FFmpeg trusts
// the stated size when it fills the buffer.
constexpr int kIoBufferBytes = 1 << 16;

// The log level is one setting for the process, so call_once sets it a single time even when
// several threads start reading at once.
void SilenceFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// av_strerror writes a generic text for codes it does not know, so the message has a reason after
// the second colon in that case too.
std::string FfmpegError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string("AVI: ") + what + ": " + text;
}

// FFmpeg's read callback. A short read is passed on as it is, but a count of 0 has to become
// AVERROR_EOF, since FFmpeg does not take 0 as the end of the data.
int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
  if (size <= 0) return 0;
  const std::size_t count = static_cast<IOInput*>(opaque)->Read(buffer, static_cast<std::size_t>(size));
  return count == 0 ? AVERROR_EOF : static_cast<int>(count);
}

// FFmpeg's seek callback, which returns the new absolute position or -1. AVSEEK_FORCE is a flag
// that may be added to whence, so it is masked off before the switch. AVSEEK_SIZE asks for the
// length and must not move the input. The relative modes are turned into an absolute offset first:
// at position 100, SEEK_CUR with -20 seeks to 80.
std::int64_t SeekInput(void* opaque, std::int64_t offset, int whence) {
  auto* input = static_cast<IOInput*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return input->Size();
    case SEEK_SET: break;
    case SEEK_CUR: offset += input->Position(); break;
    case SEEK_END: offset += input->Size(); break;
    default: return -1;
  }
  return input->Seek(offset) ? offset : -1;
}

struct IoContextDeleter {
  void operator()(AVIOContext* io) const {
    // FFmpeg may have replaced the buffer given to avio_alloc_context with another one, so the
    // pointer held in the context is freed, not the original. avio_context_free does not free the
    // buffer itself, hence the two steps in this order.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatDeleter {
  // The format was opened with AVFMT_FLAG_CUSTOM_IO, so closing it leaves the I/O context alone;
  // IoContextDeleter frees that.
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct DecoderDeleter {
  void operator()(AVCodecContext* decoder) const { avcodec_free_context(&decoder); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerDeleter {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using IoContext = std::unique_ptr<AVIOContext, IoContextDeleter>;
using Format = std::unique_ptr<AVFormatContext, FormatDeleter>;
using Decoder = std::unique_ptr<AVCodecContext, DecoderDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;

// The context keeps a bare pointer to the input, which must therefore outlive it. The 0 and the
// null callback make it read-only.
IoContext OpenIo(IOInput& input) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) throw std::bad_alloc();
  AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, 0, &input, ReadPacket, nullptr, SeekInput);
  if (io == nullptr) {
    // Without a context nothing owns the buffer yet, so it is freed by hand before the throw.
    av_free(buffer);
    throw std::bad_alloc();
  }
  return IoContext(io);
}

Format OpenFormat(AVIOContext* io) {
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) throw std::bad_alloc();
  // The I/O context has to be in place before avformat_open_input, which then reads through it and
  // needs no file name.
  format->pb = io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure avformat_open_input frees the context itself.
  const int opened = avformat_open_input(&format, nullptr, av_find_input_format("avi"), nullptr);
  if (opened < 0) throw IOCodecError(FfmpegError("not an AVI file", opened));
  // Ownership starts after the open has succeeded, so a failure in the stream search below closes
  // the format through the deleter.
  Format owned(format);
  const int found = avformat_find_stream_info(format, nullptr);
  if (found < 0) throw IOCodecError(FfmpegError("stream information", found));
  return owned;
}

// Picks the video stream and its decoder in one call, and returns the stream's index through
// streamIndex so that FirstFrame can tell its packets from those of other streams.
Decoder OpenDecoder(AVFormatContext* format, int& streamIndex) {
  const AVCodec* codec = nullptr;
  streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (streamIndex < 0 || codec == nullptr) throw IOCodecError("the AVI file has no video stream it can decode");
  Decoder decoder(avcodec_alloc_context3(codec));
  if (!decoder) throw std::bad_alloc();
  // The decoder needs the stream's size, codec tag and extra data before avcodec_open2, as AVI
  // keeps them in the container.
  const int copied = avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar);
  if (copied < 0) throw IOCodecError(FfmpegError("video parameters", copied));
  const int opened = avcodec_open2(decoder.get(), codec, nullptr);
  if (opened < 0) throw IOCodecError(FfmpegError("video decoder", opened));
  return decoder;
}

// Feeds the stream's packets to the decoder until it gives a frame;
// `damaged` tells whether a packet was cut short.
Frame FirstFrame(AVFormatContext* format, AVCodecContext* decoder, int streamIndex, bool& damaged) {
  Packet packet(av_packet_alloc());
  Frame frame(av_frame_alloc());
  if (!packet || !frame) throw std::bad_alloc();
  bool draining = false;
  for (;;) {
    // Asks for a frame before feeding more data. EAGAIN means the decoder wants another packet;
    // any other error, or EAGAIN after draining began, means no frame will come.
    const int received = avcodec_receive_frame(decoder, frame.get());
    if (received == 0) return frame;
    if (received != AVERROR(EAGAIN) || draining) throw IOCodecError(FfmpegError("no video frame", received));
    const int read = av_read_frame(format, packet.get());
    if (read < 0) {
      draining = true;
      // A null packet tells the decoder that the input has ended, so that it hands out a frame it
      // was holding back. A read error is treated like the end of the file, which still gives a
      // short file its chance of a picture.
      avcodec_send_packet(decoder, nullptr);
      continue;
    }
    if (packet->stream_index == streamIndex) {
      if ((packet->flags & AV_PKT_FLAG_CORRUPT) != 0) damaged = true;
      const int sent = avcodec_send_packet(decoder, packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        av_packet_unref(packet.get());
        throw IOCodecError(FfmpegError("video data", sent));
      }
    }
    // av_read_frame hands over a reference with each packet, including those of other streams, so
    // it is released before the packet is used again.
    av_packet_unref(packet.get());
  }
}

// The frame scaled to the announced size as rows of blue, green, red.
void StoreFrame(IOReadContext& ctx, const AVFrame& frame) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  Scaler scaler(sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width, height,
                               AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!scaler) throw IOCodecError("AVI: the frame's pixel format cannot be converted");
  const int stride = width * 3;
  // The scaler writes into a tightly packed buffer, 15 bytes a row for a width of 5, and the rows
  // are copied one at a time through Row(), so nothing here depends on how the bitmap lays out its
  // rows.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * height);
  // BGR24 is a packed format, so the first plane holds everything and the other three stay empty.
  std::uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
  for (int y = 0; y < height; ++y) {
    std::memcpy(bitmap.Row(y), pixels.data() + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(stride));
    ctx.ReportRows(y + 1, height);
  }
}

// The order of the locals matters: they are destroyed in reverse, so the decoder and the format
// are gone before the I/O context that the demuxer reads through.
void ReadAvi(IOReadContext& ctx) {
  SilenceFfmpeg();
  IoContext io = OpenIo(ctx.Input());
  Format format = OpenFormat(io.get());
  int streamIndex = -1;
  Decoder decoder = OpenDecoder(format.get(), streamIndex);
  const AVCodecParameters& video = *format->streams[streamIndex]->codecpar;
  ctx.Params().BitsPerSample = 8;
  ctx.Params().SamplesPerPixel = 3;
  ctx.AllocateImage(video.width, video.height, ieRGB24);
  bool damaged = false;
  const Frame frame = FirstFrame(format.get(), decoder.get(), streamIndex, damaged);
  if (frame->width <= 0 || frame->height <= 0) throw IOCodecError("AVI: the first frame is empty");
  StoreFrame(ctx, *frame);
  // Damage can show in the packet, in the decoder's error flags or on the frame itself. It is
  // reported after StoreFrame, when the decoded pixels are already in the bitmap.
  if (damaged || frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
    ctx.Fail("AVI: the first frame is damaged or cut short");
  }
}

}  // namespace

VORN_CODEC_MODULE({IOFileType::ioAVI, ReadAvi, nullptr})

}  // namespace vorn
