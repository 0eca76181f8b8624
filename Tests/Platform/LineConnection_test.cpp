#include "Platform/Net/LineConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Net/ListenSocket.h"
#include "Platform/Net/NetAddress.h"

namespace {

using Platform::CloseReason;
using Platform::LineConnection;
using Platform::ListenSocket;
using Platform::SocketPoller;
using Platform::SocketState;

// A server on the loopback address and one client connected to it, with what each end received.
class LineConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test only borrows the accepted connection. The pointer is dropped again in the
    // disconnect handler, so a null serverEnd means that nobody is connected.
    server.OnClientConnect = [this](LineConnection& accepted, int) {
      serverEnd = &accepted;
      accepted.OnDataAvailable = [this](const std::string& line) { serverLines.push_back(line); };
    };
    server.OnClientDisconnect = [this](LineConnection&, CloseReason reason, int) {
      serverEnd = nullptr;
      serverClosed.push_back(reason);
    };
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The client
    // learns the chosen one from LocalPort below.
    ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
    client.OnSessionConnected = [this](int error) { connectError = error; };
    client.OnDataAvailable = [this](const std::string& line) { clientLines.push_back(line); };
    client.OnSessionClosed = [this](CloseReason reason, int) { clientClosed.push_back(reason); };
    client.Addr = "127.0.0.1";
    client.Port = std::to_string(server.LocalPort());
    client.Connect();
    // The accept and the client's own connect report may come in different passes, so both are
    // awaited. connectError starts at -1, which keeps "not yet reported" apart from success.
    ASSERT_TRUE(PollUntil([&] { return serverEnd != nullptr && connectError == 0; }));
  }

  template <class Condition>
  bool PollUntil(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < end) poller.Poll(5);
    // The condition is asked once more after the loop, so what the last poll brought still counts
    // even if the deadline passed meanwhile.
    return done();
  }

  // Declared before both sockets because members are destroyed in reverse order: the sockets,
  // which were built on the poller, go first.
  SocketPoller poller;
  ListenSocket server{poller};
  LineConnection client{poller};
  LineConnection* serverEnd = nullptr;
  int connectError = -1;
  std::vector<std::string> serverLines;
  std::vector<std::string> clientLines;
  std::vector<CloseReason> serverClosed;
  std::vector<CloseReason> clientClosed;
};

TEST_F(LineConnectionTest, InputIsCutIntoWholeLinesWithTheirEnds) {
  EXPECT_EQ(client.State(), SocketState::Connected);
  EXPECT_EQ(client.PeerAddress(), server.LocalAddress());
  // Joined, the pieces hold four complete lines and a rest. Only the pair \r\n ends a line, even
  // when it is split between two pieces; a lone \r or \n is ordinary text, an empty line is
  // delivered, and TAIL is held back because its end never comes.
  const char* pieces[] = {"PI", "NG\r", "\nPONG\r\nCHAT a\rb\nc\r\n", "\r\n", "TAIL"};
  for (const char* piece : pieces) {
    client.SendStr(piece);
    // Polling between the sends lets the pieces arrive separately; sent at once, they could be
    // read as one block and the joining would go untested.
    poller.Poll(20);
  }
  ASSERT_TRUE(PollUntil([&] { return serverLines.size() == 4; }));
  EXPECT_EQ(serverLines,
            (std::vector<std::string>{"PING\r\n", "PONG\r\n", "CHAT a\rb\nc\r\n", "\r\n"}));
  serverEnd->SendStr("back\r\n");
  ASSERT_TRUE(PollUntil([&] { return clientLines.size() == 1; }));
  EXPECT_EQ(clientLines[0], "back\r\n");
}

TEST_F(LineConnectionTest, ALineUpToTheLimitPassesAndALongerOneCloses) {
  // The two characters taken off leave room for \r\n, so the whole line is exactly kLineLimit
  // long. The second send below is one character longer.
  const std::string longest(LineConnection::kLineLimit - 2, 'a');
  client.SendStr(longest + "\r\n");
  ASSERT_TRUE(PollUntil([&] { return serverLines.size() == 1; }));
  EXPECT_EQ(serverLines[0].size(), LineConnection::kLineLimit);
  client.SendStr(longest + "a\r\n");
  ASSERT_TRUE(PollUntil([&] { return !serverClosed.empty(); }));
  EXPECT_EQ(serverClosed, std::vector<CloseReason>{CloseReason::LineTooLong});
  EXPECT_EQ(serverLines.size(), 1u);
  ASSERT_TRUE(PollUntil([&] { return !clientClosed.empty(); }));
  // Only the end that received the long line knows the cause; the sender sees nothing but its peer
  // closing.
  EXPECT_EQ(clientClosed, std::vector<CloseReason>{CloseReason::PeerClosed});
  EXPECT_EQ(client.State(), SocketState::Closed);
  EXPECT_TRUE(server.Clients().empty());
}

TEST_F(LineConnectionTest, TextWithoutALineEndIsCappedAtTheLimit) {
  const std::string chunk(1000, 'z');
  // At most 100,000 characters go out without a line end. The loop stops early once the server's
  // end has closed.
  for (int sent = 0; sent < 100 && serverClosed.empty(); ++sent) {
    client.SendStr(chunk);
    poller.Poll(5);
  }
  ASSERT_TRUE(PollUntil([&] { return !serverClosed.empty(); }));
  EXPECT_EQ(serverClosed, std::vector<CloseReason>{CloseReason::LineTooLong});
  EXPECT_TRUE(serverLines.empty());
}

TEST_F(LineConnectionTest, APeerThatNeverReadsIsClosedAtTheSendLimit) {
  // A listener on a poller nobody serves: the system completes the connection, nothing reads.
  SocketPoller unserved;
  ListenSocket silent(unserved);
  ASSERT_EQ(silent.Listen("127.0.0.1", 0), 0);
  LineConnection writer(poller);
  std::vector<CloseReason> closed;
  writer.OnSessionClosed = [&](CloseReason reason, int) { closed.push_back(reason); };
  writer.Addr = "127.0.0.1";
  writer.Port = std::to_string(silent.LocalPort());
  writer.Connect();
  ASSERT_TRUE(PollUntil([&] { return writer.State() == SocketState::Connected; }));
  const std::string chunk(4096, 'w');
  // The bound is 8192 * 4096 bytes, or 32 MiB. The system's buffers swallow the first part, and
  // only what they refuse piles up in the connection and counts toward its limit.
  for (int sent = 0; sent < 8192 && closed.empty(); ++sent) {
    writer.SendStr(chunk);
    if (sent % 16 == 0) poller.Poll(0);
  }
  ASSERT_TRUE(PollUntil([&] { return !closed.empty(); }));
  EXPECT_EQ(closed, std::vector<CloseReason>{CloseReason::SendBacklog});
}

TEST_F(LineConnectionTest, ClosingEitherEndIsReportedOnBothAndFreesTheServersConnection) {
  client.SendStr("bye\r\n");
  client.Close();
  // No poll lies between Close and this check: a local close is reported before the call returns.
  EXPECT_EQ(clientClosed, std::vector<CloseReason>{CloseReason::Local});
  ASSERT_TRUE(PollUntil([&] { return !serverClosed.empty(); }));
  EXPECT_EQ(serverLines, std::vector<std::string>{"bye\r\n"}) << "queued text goes out first";
  EXPECT_EQ(serverClosed, std::vector<CloseReason>{CloseReason::PeerClosed});
  EXPECT_TRUE(server.Clients().empty());
  poller.Poll(0);
  EXPECT_EQ(poller.SocketCount(), 1u) << "only the listener is left";
}

TEST_F(LineConnectionTest, AHandlerMayCloseItsOwnConnection) {
  // Both lines travel in one send, so the second may already be waiting when the handler closes
  // the connection; it must still not be delivered.
  serverEnd->OnDataAvailable = [this](const std::string& line) {
    serverLines.push_back(line);
    // This must stay the last use of serverEnd here, since the disconnect handler sets it to null.
    serverEnd->Close();
  };
  client.SendStr("one\r\ntwo\r\n");
  ASSERT_TRUE(PollUntil([&] { return !serverClosed.empty(); }));
  EXPECT_EQ(serverLines, std::vector<std::string>{"one\r\n"});
  EXPECT_EQ(serverClosed, std::vector<CloseReason>{CloseReason::Local});
}

// A handler's exception leaves the pass to the caller; the input and the poller stay whole, so
// the next pass goes on where the exception left off.
TEST_F(LineConnectionTest, AHandlersExceptionLeavesThePassAndTheNextPassGoesOn) {
  const struct {
    bool closeFirst;  // the handler closes its connection before it throws
    std::vector<std::string> delivered;
  } cases[] = {{false, {"boom\r\n", "next\r\n"}}, {true, {"boom\r\n"}}};
  bool first = true;
  for (const auto& test : cases) {
    if (!first) SetUp();  // connected again
    first = false;
    serverLines.clear();
    serverEnd->OnDataAvailable = [&](const std::string& line) {
      serverLines.push_back(line);
      if (line != "boom\r\n") return;
      if (test.closeFirst) serverEnd->Close();
      throw std::runtime_error("handler failed");
    };
    client.SendStr("boom\r\nnext\r\n");
    bool thrown = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!thrown && std::chrono::steady_clock::now() < end) {
      try {
        poller.Poll(5);
      } catch (const std::runtime_error&) {
        thrown = true;
      }
    }
    ASSERT_TRUE(thrown);
    ASSERT_TRUE(PollUntil([&] {
      return serverLines.size() == test.delivered.size() &&
             !clientClosed.empty() == test.closeFirst;
    }));
    poller.Poll(20);
    EXPECT_EQ(serverLines, test.delivered) << "no line comes twice";
    EXPECT_EQ(server.Clients().size(), test.closeFirst ? 0u : 1u);
    client.Close();
    ASSERT_TRUE(PollUntil([&] { return server.Clients().empty(); }));
    clientClosed.clear();
    serverClosed.clear();
  }
}

TEST(NetAddressTest, NamesAndAddressesBecomeNumericText) {
  std::string address;
  EXPECT_EQ(Platform::LookupHost("127.0.0.1", address), 0);
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(Platform::LookupHost("localhost", address), 0);
  EXPECT_TRUE(address == "127.0.0.1" || address == "::1") << address;
  sockaddr_storage socketAddress{};
  socklen_t length = 0;
  // Unlike LookupHost, this call resolves no names: host and port must both be numeric, so
  // localhost is refused here although it was found above.
  EXPECT_FALSE(Platform::NumericSocketAddress("localhost", "80", socketAddress, length));
  EXPECT_FALSE(Platform::NumericSocketAddress("127.0.0.1", "port", socketAddress, length));
  ASSERT_TRUE(Platform::NumericSocketAddress("127.0.0.1", "5000", socketAddress, length));
  EXPECT_EQ(Platform::SocketAddressText(reinterpret_cast<const sockaddr*>(&socketAddress), length),
            "127.0.0.1:5000");
  EXPECT_EQ(Platform::SocketErrorText(0), "No Error");
}

TEST(LineConnectionLookupTest, TheLookupIsReportedInThePassAfterIt) {
  SocketPoller poller;
  LineConnection connection(poller);
  int reported = -1;
  connection.OnDnsLookupDone = [&](int error) { reported = error; };
  connection.DnsLookup("127.0.0.1");
  // The result never comes from inside DnsLookup itself, so a caller can finish its own work
  // before the handler runs.
  EXPECT_EQ(reported, -1);
  EXPECT_EQ(connection.State(), SocketState::Lookup);
  poller.Poll(0);
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(connection.DnsResult(), "127.0.0.1");
  // A finished lookup leaves the connection closed and out of the poller, and the same object can
  // go on to Connect.
  EXPECT_EQ(connection.State(), SocketState::Closed);
  EXPECT_EQ(poller.SocketCount(), 0u);

  // A connection to no numeric address fails in the next pass, too.
  int connectError = 0;
  connection.OnSessionConnected = [&](int error) { connectError = error; };
  connection.Addr = "not an address";
  connection.Port = "1";
  connection.Connect();
  // The variable starts at the success value, so the nonzero value seen after the poll can only
  // come from the handler.
  EXPECT_EQ(connectError, 0);
  poller.Poll(0);
  EXPECT_NE(connectError, 0);
  EXPECT_EQ(connection.State(), SocketState::Closed);
}

}  // namespace
