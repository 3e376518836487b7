/*
 * Converts between BMP run-length codes and rows of palette indices. Decoding gathers pixels in a
 * single line buffer, hands it to the sink whenever a row ends and clears it for the next; the
 * read position, row and column carry over from code to code. Encoding appends to a byte vector,
 * so a caller encodes the rows in file order and then calls EndBmpRle once to close the stream.
 */
#include "operations/io/bmp/bmp_rle.h"

#include <algorithm>

namespace vorn {
namespace {

// Run and literal counts are stored in one byte, so longer stretches are split: 300 equal pixels
// become runs of 255 and 45.
constexpr int kMaxRun = 255;

class RleDecoder {
 public:
  RleDecoder(const std::vector<std::uint8_t>& data, int width, int height, int bitCount, const BmpRowSink& sink)
      : data_(data),
        width_(width),
        height_(height),
        nibbles_(bitCount == 4),
        line_(static_cast<std::size_t>(width)),
        sink_(sink) {}

  bool Run() {
    while (row_ < height_) {
      if (!Has(2)) return Truncated();
      const int count = data_[pos_];
      const int value = data_[pos_ + 1];
      pos_ += 2;
      if (count > 0) {
        // In RLE4 the two nibbles alternate, high one first: count 5 with value 0x12 gives 1, 2,
        // 1, 2, 1.
        for (int i = 0; i < count; ++i) Put(nibbles_ ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      } else if (value == 0) {
        EndRow();
      } else if (value == 1) {
        while (row_ < height_) EndRow();
      } else if (value == 2) {
        if (!Has(2)) return Truncated();
        x_ = std::min(width_, x_ + data_[pos_]);
        // A delta keeps the column. With dy 2 the current row is delivered, then one blank row,
        // and decoding resumes at x_ two rows on; the height test stops a delta that points past
        // the top.
        for (int dy = data_[pos_ + 1]; dy > 0 && row_ < height_; --dy) EndRowKeepingColumn();
        pos_ += 2;
      } else if (!Absolute(value)) {
        return Truncated();
      }
    }
    return true;
  }

 private:
  bool Has(std::size_t n) const { return data_.size() - pos_ >= n; }

  bool Absolute(int count) {
    const std::size_t bytes = nibbles_ ? static_cast<std::size_t>(count + 1) / 2 : static_cast<std::size_t>(count);
    if (!Has(bytes)) return false;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t b = data_[pos_ + static_cast<std::size_t>(nibbles_ ? i / 2 : i)];
      Put(nibbles_ ? (i % 2 == 0 ? b >> 4 : b & 15) : b);
    }
    // Absolute runs are padded to a 16-bit boundary.
    pos_ += bytes + (bytes & 1);
    // The pad byte may be absent at the end of the data, since Has checked only the pixel bytes.
    // Clamping keeps pos_ within the size; otherwise the unsigned subtraction in Has would wrap
    // and report plenty of data.
    pos_ = std::min(pos_, data_.size());
    return true;
  }

  // Pixels past the right edge are dropped; the column never grows past
  // the width, so no count of runs can overflow it.
  void Put(int index) {
    if (x_ < width_) line_[static_cast<std::size_t>(x_++)] = static_cast<std::uint8_t>(index);
  }

  void EndRowKeepingColumn() {
    // The sink gets a pointer into line_, which is cleared and reused right after the call.
    sink_(row_++, line_.data());
    std::ranges::fill(line_, 0);
  }

  void EndRow() {
    EndRowKeepingColumn();
    x_ = 0;
  }

  bool Truncated() {
    // The last row may still be complete: some writers drop the final
    // end-of-line and end-of-bitmap codes.
    const bool lastRowFull = row_ == height_ - 1 && x_ >= width_;
    EndRow();
    return lastRowFull;
  }

  const std::vector<std::uint8_t>& data_;
  const int width_;
  const int height_;
  const bool nibbles_;
  std::vector<std::uint8_t> line_;
  const BmpRowSink& sink_;
  std::size_t pos_ = 0;
  int row_ = 0;
  int x_ = 0;
};

// Length of the run of equal indices starting at i.
int RunLength(const std::uint8_t* indices, int i, int width) {
  int run = 1;
  while (i + run < width && run < kMaxRun && indices[i + run] == indices[i]) ++run;
  return run;
}

void EmitAbsolute(const std::uint8_t* indices, int length, bool nibbles, std::vector<std::uint8_t>& out) {
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(length));
  std::size_t bytes = 0;
  if (nibbles) {
    for (int i = 0; i < length; i += 2) {
      const int low = i + 1 < length ? indices[i + 1] : 0;
      out.push_back(static_cast<std::uint8_t>(indices[i] << 4 | low));
      ++bytes;
    }
  } else {
    out.insert(out.end(), indices, indices + length);
    bytes = static_cast<std::size_t>(length);
  }
  if (bytes & 1) out.push_back(0);
}

}  // namespace

bool DecodeBmpRle(const std::vector<std::uint8_t>& data, int width, int height, int bitCount, const BmpRowSink& sink) {
  return RleDecoder(data, width, height, bitCount, sink).Run();
}

void EncodeBmpRleRow(const std::uint8_t* indices, int width, int bitCount, std::vector<std::uint8_t>& out) {
  const bool nibbles = bitCount == 4;
  int i = 0;
  while (i < width) {
    const int run = RunLength(indices, i, width);
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(static_cast<std::uint8_t>(nibbles ? indices[i] << 4 | indices[i] : indices[i]));
      i += run;
      continue;
    }
    // Gather pixels up to the next run of three or more.
    int j = i;
    // A run of two or more was taken above, so this loop moves on by at least one pixel and the
    // outer loop cannot stall.
    while (j < width && j - i < kMaxRun &&
           !(j + 2 < width && indices[j] == indices[j + 1] && indices[j] == indices[j + 2])) {
      ++j;
    }
    const int length = j - i;
    // After a zero byte, 0, 1 and 2 mean end of line, end of bitmap and delta, so a literal block
    // needs at least three pixels. One or two go out as runs of length one.
    if (length >= 3) {
      EmitAbsolute(indices + i, length, nibbles, out);
    } else {
      for (int k = i; k < j; ++k) {
        out.push_back(1);
        out.push_back(static_cast<std::uint8_t>(nibbles ? indices[k] << 4 : indices[k]));
      }
    }
    i = j;
  }
  out.push_back(0);
  out.push_back(0);
}

void EndBmpRle(std::vector<std::uint8_t>& out) {
  out.push_back(0);
  out.push_back(1);
}

}  // namespace vorn
