// Rows handed from one thread to another: all of them, in order, whatever
// the batch they travel in; a failure of the user comes back to the maker.
#include "engine/threads/row_pipe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorn {
namespace {

TEST(RowPipe, EveryRowArrivesInOrderOnAnotherThread) {
  // Row sizes giving one row per batch, many per batch, and a last batch
  // left part full at Close.
  for (const std::size_t rowBytes : {std::size_t{1}, std::size_t{7}, std::size_t{300001}}) {
    for (const int rows : {0, 1, 5, 1000}) {
      std::vector<int> seen;
      std::thread::id user;
      RowPipe pipe(rowBytes, [&](const std::uint8_t* row) {
        int value;
        std::memcpy(&value, row, std::min(sizeof value, rowBytes));
        seen.push_back(rowBytes >= sizeof value ? value : row[0]);
        user = std::this_thread::get_id();
      });
      for (int i = 0; i < rows; ++i) {
        if (rowBytes >= sizeof i) {
          std::memcpy(pipe.Slot(), &i, sizeof i);
        } else {
          pipe.Slot()[0] = static_cast<std::uint8_t>(i);
        }
        pipe.Commit();
      }
      pipe.Close();
      ASSERT_EQ(static_cast<int>(seen.size()), rows) << rowBytes;
      for (int i = 0; i < rows; ++i) {
        const int expected = rowBytes >= sizeof i ? i : (i & 0xFF);
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], expected) << rowBytes << " bytes, row " << i;
      }
      if (rows > 0) {
        EXPECT_NE(user, std::this_thread::get_id());
      }
    }
  }
}

TEST(RowPipe, AFailureOfTheUserIsRethrownAtClose) {
  int used = 0;
  RowPipe pipe(64, [&](const std::uint8_t*) {
    if (++used == 3) throw std::runtime_error("out of memory");
  });
  for (int i = 0; i < 10000; ++i) pipe.Commit();  // never blocks for good after the failure
  EXPECT_THROW(pipe.Close(), std::runtime_error);
  EXPECT_EQ(used, 3) << "rows after the failure are not used";
}

}  // namespace
}  // namespace vorn
