// An error escaping a socket notification is shown like one escaping a window's handler.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/net/AsyncSocket.h"
#include "platform/testing/Testing.h"
#include "tests/support/TestPeer.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace {

// Lets exceptions escape from a socket's OnReceive and checks that each one ends in a message box
// while the loop goes on serving the socket. The socket reads one byte before it throws, because
// OnReceive comes again only after a Receive.
class ThrowingSocket : public CAsyncSocket {
 public:
  int receives = 0;

 protected:
  void OnReceive(int) override {
    char byte;
    Receive(&byte, 1);
    ++receives;
    throw std::runtime_error("the line could not be stored");
  }
};

TEST(SocketErrorBox, AnErrorInANotificationIsShownWithTheStopIconAndTheLoopGoesOn) {
  std::vector<testing_support::MessageBoxRecord> boxes;
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    boxes.push_back(box);
    return IDOK;
  });
  TestListener server;
  ThrowingSocket client;
  ASSERT_TRUE(client.Create());
  client.Connect(u"127.0.0.1", server.Port());
  TestPeer accepted;
  // TryAccept is repeated until a connection is waiting.
  ASSERT_TRUE(WaitFor("(accepted = server.TryAccept()).IsOpen()", [&] { return (accepted = server.TryAccept()).IsOpen(); }));

  ASSERT_TRUE(accepted.SendAll("ab"));
  // Two bytes read one at a time make two notifications and two boxes; the second proves that the
  // first exception stopped nothing.
  ASSERT_TRUE(WaitFor("client.receives == 2", [&] { return client.receives == 2; }));
  testing_support::SetMessageBoxHandler(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(ToUtf8(boxes[0].text.view()), "the line could not be stored");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
}

}  // namespace
