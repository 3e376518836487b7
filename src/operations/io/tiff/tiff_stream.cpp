/*
 * Gives libtiff its input and output through callbacks instead of a file name. Each constructor
 * wraps the caller's stream in a Backend subclass, and Open hands that backend to libtiff as its
 * client handle. libtiff then calls the Proc functions, which cast the handle back and forward to
 * the virtual methods. Its messages come back through OnError and OnWarning, which store them in
 * the TiffStream for Error, HasError, Close and WarnedAbout to read. The backend has to live until
 * the libtiff handle is closed, since closing can still write through it.
 */
#include "operations/io/tiff/tiff_stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace vorn {

class TiffStream::Backend {
 public:
  virtual ~Backend() = default;
  // Lengths are signed here, so the subclasses return 0 for zero or less; cast to size_t, a -1
  // would become a huge count.
  virtual tmsize_t Read(void* data, tmsize_t length) = 0;
  virtual tmsize_t Write(const void* data, tmsize_t length) = 0;
  // New position, or -1 when the target lies outside what may be reached.
  virtual toff_t Seek(toff_t offset, int whence) = 0;
  virtual toff_t Size() = 0;
};

namespace {

// toff_t is unsigned, so this is its largest value.
constexpr toff_t kSeekFailed = static_cast<toff_t>(-1);

class InputBackend : public TiffStream::Backend {
 public:
  explicit InputBackend(IOInput& input) : input_(input) {}
  tmsize_t Read(void* data, tmsize_t length) override {
    return length <= 0 ? 0 : static_cast<tmsize_t>(input_.Read(data, static_cast<std::size_t>(length)));
  }
  // Reading backends accept no bytes; the count of 0 tells libtiff that the write failed.
  tmsize_t Write(const void*, tmsize_t) override { return 0; }
  toff_t Seek(toff_t offset, int whence) override {
    // A backward relative seek arrives as a wrapped unsigned offset. The signed cast restores it:
    // SEEK_CUR with -20 from position 100 gives 80.
    std::int64_t target = static_cast<std::int64_t>(offset);
    if (whence == SEEK_CUR) target += input_.Position();
    if (whence == SEEK_END) target += input_.Size();
    // libtiff may seek past the end before it checks a read; park at the end.
    target = std::clamp<std::int64_t>(target, 0, input_.Size());
    return input_.Seek(target) ? static_cast<toff_t>(target) : kSeekFailed;
  }
  toff_t Size() override { return static_cast<toff_t>(input_.Size()); }

 private:
  IOInput& input_;
};

class MemoryBackend : public TiffStream::Backend {
 public:
  explicit MemoryBackend(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  tmsize_t Read(void* data, tmsize_t length) override {
    if (length <= 0 || position_ >= bytes_.size()) return 0;
    // Hands out what is left when less remains than was asked: 10 bytes, position 8 and length 5
    // give 2.
    const std::size_t count = std::min(static_cast<std::size_t>(length), bytes_.size() - position_);
    std::memcpy(data, bytes_.data() + position_, count);
    position_ += count;
    return static_cast<tmsize_t>(count);
  }
  tmsize_t Write(const void*, tmsize_t) override { return 0; }
  toff_t Seek(toff_t offset, int whence) override {
    std::int64_t target = static_cast<std::int64_t>(offset);
    if (whence == SEEK_CUR) target += static_cast<std::int64_t>(position_);
    if (whence == SEEK_END) target += static_cast<std::int64_t>(bytes_.size());
    // The clamp keeps position_ at or below the size, so the subtraction in Read cannot wrap. With
    // 10 bytes, a seek to 15 parks at 10 and the next Read returns 0.
    position_ = static_cast<std::size_t>(std::clamp<std::int64_t>(target, 0, static_cast<std::int64_t>(bytes_.size())));
    return position_;
  }
  toff_t Size() override { return bytes_.size(); }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t position_ = 0;
};

class OutputBackend : public TiffStream::Backend {
 public:
  explicit OutputBackend(std::FILE* file) : file_(file) {}
  tmsize_t Read(void* data, tmsize_t length) override {
    return length <= 0 ? 0 : static_cast<tmsize_t>(std::fread(data, 1, static_cast<std::size_t>(length), file_));
  }
  tmsize_t Write(const void* data, tmsize_t length) override {
    return length <= 0 ? 0 : static_cast<tmsize_t>(std::fwrite(data, 1, static_cast<std::size_t>(length), file_));
  }
  toff_t Seek(toff_t offset, int whence) override {
    // No clamp here, unlike the reading backends: a file being written may grow past its present
    // end.
    if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) return kSeekFailed;
    return static_cast<toff_t>(ftello(file_));
  }
  // By seeking: the save's stream has no descriptor to ask.
  toff_t Size() override {
    // The position is saved and put back, because libtiff's next write may continue from it. A
    // failure to find the end reports size 0.
    const off_t here = ftello(file_);
    if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<toff_t>(end);
  }

 private:
  std::FILE* file_;
};

// Valid only because Open passes a Backend pointer as the handle; a pointer of another type would
// break this cast.
TiffStream::Backend& BackendOf(thandle_t handle) { return *static_cast<TiffStream::Backend*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* data, tmsize_t length) { return BackendOf(handle).Read(data, length); }
tmsize_t WriteProc(thandle_t handle, void* data, tmsize_t length) { return BackendOf(handle).Write(data, length); }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) { return BackendOf(handle).Seek(offset, whence); }
// Reports success without closing anything, since the stream belongs to the caller.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return BackendOf(handle).Size(); }
// 0 means no mapping is available, so data goes through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Messages libtiff reports without a handle (before one exists) would go to
// its global handlers, which print to stderr; those are silenced once.
void SilenceGlobalHandlers() {
  // The global handlers are shared by the whole process, so the flag keeps streams opened on
  // several threads from setting them at the same time.
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

std::string Format(const char* module, const char* format, va_list args) {
  char text[512];
  // Cuts a message at 511 characters; the module prefix is added afterwards and is not counted.
  std::vsnprintf(text, sizeof text, format, args);
  return module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text);
}

// libtiff refuses single allocations above this; a hostile header then
// fails cleanly instead of asking for gigabytes.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{1} << 31;

}  // namespace

TiffStream::TiffStream(IOInput& input) : backend_(std::make_unique<InputBackend>(input)) { Open("rm"); }

TiffStream::TiffStream(const std::vector<std::uint8_t>& bytes) : backend_(std::make_unique<MemoryBackend>(bytes)) {
  Open("rm");
}

TiffStream::TiffStream(std::FILE* output) : backend_(std::make_unique<OutputBackend>(output)) { Open("wm"); }

TiffStream::~TiffStream() { Close(); }

void TiffStream::Open(const char* mode) {
  SilenceGlobalHandlers();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // Handlers go in through the options, before the open, so that a refused header is recorded in
  // firstError_ too.
  TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffStream::OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffStream::OnWarning, this);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
  // On failure tiff_ stays null and Error() gives the reason. The "m" in the mode turns off memory
  // mapping.
  tiff_ = TIFFClientOpenExt("image", mode, backend_.get(), ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                            UnmapProc, options);
  TIFFOpenOptionsFree(options);
}

bool TiffStream::Close() {
  // Closing twice is harmless. The result covers the whole life of the stream: an error recorded
  // before the close also makes it false.
  if (tiff_ == nullptr) return !HasError();
  TIFFClose(tiff_);
  tiff_ = nullptr;
  return !HasError();
}

std::string TiffStream::Error(const std::string& fallback) const {
  return firstError_.empty() ? fallback : firstError_;
}

bool TiffStream::WarnedAbout(const char* fragment) const {
  return std::ranges::any_of(warnings_, [&](const std::string& w) { return w.find(fragment) != std::string::npos; });
}

int TiffStream::OnError(TIFF*, void* self, const char* module, const char* format, va_list args) {
  auto* stream = static_cast<TiffStream*>(self);
  // Only the first message is kept, as later ones are often just its consequences.
  if (stream->firstError_.empty()) stream->firstError_ = Format(module, format, args);
  // A nonzero result tells libtiff the message is handled, so it does not go on to the global
  // handler.
  return 1;
}

int TiffStream::OnWarning(TIFF*, void* self, const char* module, const char* format, va_list args) {
  auto* stream = static_cast<TiffStream*>(self);
  // A damaged file can warn once per row; the first few say enough.
  constexpr std::size_t kMaxWarnings = 64;
  // Once 64 are held, later warnings are dropped until ClearWarnings makes room, so WarnedAbout
  // searches only the earliest ones.
  if (stream->warnings_.size() < kMaxWarnings) stream->warnings_.push_back(Format(module, format, args));
  return 1;
}

}  // namespace vorn
