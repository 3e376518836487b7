/*
 * Connects OpenJPEG to the program's own input, output and error texts through C callbacks.
 * Decoding pulls bytes from an IOInput, while encoding writes into a growing memory buffer with a
 * movable position. Each callback recovers its object from the user pointer registered when the
 * stream is opened or the messages are attached, so those objects must outlive their use by the
 * library.
 */
#include "operations/io/jpeg2000/jpeg2000_stream.h"

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

constexpr OPJ_SIZE_T kStreamBufferBytes = 1 << 16;
constexpr OPJ_SIZE_T kEndOfStream = static_cast<OPJ_SIZE_T>(-1);
// A damaged stream can warn on every packet; the first few say enough.
constexpr std::size_t kMaxWarnings = 32;

OPJ_SIZE_T ReadInput(void* buffer, OPJ_SIZE_T length, void* user) {
  const std::size_t count = static_cast<IOInput*>(user)->Read(buffer, length);
  // OpenJPEG expects -1 cast to its size type at the end of the data, not a count of 0.
  return count == 0 ? kEndOfStream : count;
}

OPJ_OFF_T SkipInput(OPJ_OFF_T length, void* user) {
  auto* input = static_cast<IOInput*>(user);
  const std::int64_t from = input->Position();
  // A skip past the end stops there and reports the distance really moved: from 90 in a 100-byte
  // file, skipping 20 returns 10.
  const std::int64_t target = std::clamp<std::int64_t>(from + length, 0, input->Size());
  return input->Seek(target) ? target - from : -1;
}

OPJ_BOOL SeekInput(OPJ_OFF_T position, void* user) {
  auto* input = static_cast<IOInput*>(user);
  return position <= input->Size() && input->Seek(position) ? OPJ_TRUE : OPJ_FALSE;
}

OPJ_SIZE_T WriteOutput(void* buffer, OPJ_SIZE_T length, void* user) {
  auto* output = static_cast<OpjMemoryOutput*>(user);
  // Grows only when the write passes the current end. After a seek back, 4 bytes written at
  // position 10 of 100 replace old ones and the size stays 100.
  if (output->bytes.size() < output->position + length) output->bytes.resize(output->position + length);
  std::memcpy(output->bytes.data() + output->position, buffer, length);
  output->position += length;
  return length;
}

OPJ_OFF_T SkipOutput(OPJ_OFF_T length, void* user) {
  auto* output = static_cast<OpjMemoryOutput*>(user);
  if (length < 0 && static_cast<std::size_t>(-length) > output->position) return -1;
  // The position may move past the end; the next write's resize fills the gap with zeros.
  output->position = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(output->position) + length);
  return length;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T position, void* user) {
  if (position < 0) return OPJ_FALSE;
  static_cast<OpjMemoryOutput*>(user)->position = static_cast<std::size_t>(position);
  return OPJ_TRUE;
}

}  // namespace

OpjStream OpenInputStream(IOInput& input) {
  OpjStream stream(opj_stream_create(kStreamBufferBytes, OPJ_TRUE));
  if (!stream) return stream;
  // The null free function leaves the input owned by the caller when the stream is destroyed.
  opj_stream_set_user_data(stream.get(), &input, nullptr);
  // The length counts from the input's current position, so position the input before opening the
  // stream.
  opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(input.Remaining()));
  opj_stream_set_read_function(stream.get(), ReadInput);
  opj_stream_set_skip_function(stream.get(), SkipInput);
  opj_stream_set_seek_function(stream.get(), SeekInput);
  return stream;
}

OpjStream OpenOutputStream(OpjMemoryOutput& output) {
  OpjStream stream(opj_stream_create(kStreamBufferBytes, OPJ_FALSE));
  if (!stream) return stream;
  opj_stream_set_user_data(stream.get(), &output, nullptr);
  opj_stream_set_write_function(stream.get(), WriteOutput);
  opj_stream_set_skip_function(stream.get(), SkipOutput);
  opj_stream_set_seek_function(stream.get(), SeekOutput);
  return stream;
}

void OpjMessages::Attach(opj_codec_t* codec) {
  // The codec keeps `this`, so the object must not move or be destroyed while the codec can still
  // report.
  opj_set_error_handler(codec, &OpjMessages::OnError, this);
  opj_set_warning_handler(codec, &OpjMessages::OnWarning, this);
  opj_set_info_handler(codec, &OpjMessages::OnInfo, this);
}

namespace {

std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

void OpjMessages::OnError(const char* message, void* self) {
  auto* messages = static_cast<OpjMessages*>(self);
  // The first error is kept, as later ones tend to follow from it. The prefix makes the text
  // non-empty even for a blank message, so a later error cannot replace it.
  if (messages->error_.empty()) messages->error_ = "JPEG 2000: " + Trimmed(message);
}

void OpjMessages::OnWarning(const char* message, void* self) {
  auto* messages = static_cast<OpjMessages*>(self);
  if (messages->warnings_.size() < kMaxWarnings) messages->warnings_.push_back(Trimmed(message));
}

}  // namespace vorn
