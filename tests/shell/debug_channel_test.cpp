/*
 * Follows debug messages from the sending calls through a local socket to a listener, and on to
 * the viewer that prints them. WriteLog and SendToDebugViewer take no socket path, so the listener
 * must be bound where they send, under the fixture's folder. Delivery is best effort: a listener
 * has to exist before the send, or the message is lost without an error.
 */
#include "shell/debug_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "shell/debug_viewer.h"
#include "shell/event_log.h"
#include "shell_test_folders.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

class DebugChannelTest : public test::ShellFoldersTest {
 protected:
  std::string SocketPath() const { return Folder("vorn-debug.sock"); }
};

TEST(DebugEventCoding, RoundTripsTheThreadIdAndMessage) {
  // The length 9 is explicit because the text holds a zero byte, at which a plain literal would
  // end. The id differs in each of its eight bytes, so a swapped or dropped byte shows.
  const DebugEvent event{0x0123456789ABCDEFull, std::string("with\0zero", 9)};
  const auto decoded = DecodeDebugEvent(EncodeDebugEvent(event));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->threadId, event.threadId);
  EXPECT_EQ(decoded->message, event.message);
  EXPECT_FALSE(DecodeDebugEvent("short"));
}

TEST_F(DebugChannelTest, AListenerReceivesEachLoggedEventWithTheThreadId) {
  DebugListener listener(SocketPath());
  WriteLog("Horizontal Mirror....");
  const auto event = listener.Receive(2s);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->message, "Horizontal Mirror....");
  EXPECT_EQ(event->threadId, CurrentThreadId());
}

// The limit counts characters, not bytes. The accented letter takes two bytes in UTF-8, so 2500 of
// them are 5000 bytes and the cut leaves 2000 letters in 4000 bytes, never half a letter.
TEST_F(DebugChannelTest, MessagesAreCutTo2000Characters) {
  DebugListener listener(SocketPath());
  std::string accented;
  for (int i = 0; i < 2500; ++i) accented += "\xC3\xA9";
  const struct {
    std::string sent;
    std::string received;
  } cases[] = {{std::string(2000, 'a'), std::string(2000, 'a')},
               {std::string(5000, 'b'), std::string(2000, 'b')},
               {accented, accented.substr(0, 4000)}};
  for (const auto& c : cases) {
    SendToDebugViewer(c.sent);
    const auto event = listener.Receive(2s);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->message, c.received);
  }
}

TEST_F(DebugChannelTest, NobodyListeningIsSilent) {
  EXPECT_NO_THROW(SendToDebugViewer("lost"));
  EXPECT_NO_THROW(WriteLog("lost too"));
  DebugListener listener(SocketPath());
  EXPECT_FALSE(listener.Receive(50ms)) << "events sent before the listener came are not kept";
}

// A second listener is refused while the first lives, and destroying the first removes its socket
// file. The braces end that lifetime before the path is used again.
TEST_F(DebugChannelTest, OneListenerPerSocketAndStaleSocketsAreReplaced) {
  {
    DebugListener first(SocketPath());
    EXPECT_THROW(DebugListener second(SocketPath()), std::runtime_error);
  }
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  test::WriteWholeFile(SocketPath(), "");  // a leftover that nobody answers on
  DebugListener again(SocketPath());
  SendToDebugViewer("after restart");
  EXPECT_TRUE(again.Receive(2s));
}

TEST_F(DebugChannelTest, ViewerPrintsEventsAsTheyArrive) {
  std::ostringstream out;  // touched only by the viewer thread until joined
  std::atomic<bool> finished = false;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::thread viewer([&] {
    RunDebugViewer(out, [&] {
      // Runs on the viewer thread, so it may read out without a lock. The deadline ends the viewer
      // even if the text never comes.
      return out.str().find("Resize ok") == std::string::npos && std::chrono::steady_clock::now() < deadline;
    });
    finished = true;
  });
  // The viewer binds on its own thread; keep sending until it has printed.
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    // Sent repeatedly because messages from before the viewer has bound are dropped.
    SendToDebugViewer("Resize ok");
    std::this_thread::sleep_for(20ms);
  }
  viewer.join();
  // The printed id belongs to this sending thread, not to the viewer's; out is read here only
  // because join has ended the other thread.
  EXPECT_NE(out.str().find("[" + std::to_string(CurrentThreadId()) + "] Resize ok\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace vorn
