/*
 * Runs the network service over real loopback sockets, in both its roles: as host against raw
 * peers, and as client against a raw listener. One poller serves both ends on the test's own
 * thread, so nothing is sent on or received until a test polls, and tests wait with PollUntil.
 * Time for pings, login limits and log budgets comes from a counter the tests move by hand, except
 * where the real timer is tested. Results are read from the lines the other end recorded, from the
 * connection objects and from the program's log.
 */
#include "Engine/Vantor3DNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Net/ListenSocket.h"
#include "ProgramLogFixture.h"
#include "Support/NetworkLoad.h"

namespace {

using Platform::LineConnection;
using Platform::SocketState;

// The other end of a connection, driven by the test: it records the lines it receives.
struct RawPeer {
  // The handlers hold this, so a peer must stay where it was made; ConnectPeer therefore hands
  // peers out by pointer.
  explicit RawPeer(Platform::SocketPoller& poller) : connection(poller) {
    connection.OnDataAvailable = [this](const std::string& line) { lines.push_back(line); };
    connection.OnSessionClosed = [this](Platform::CloseReason, int) { closed = true; };
  }
  // Connect only starts the attempt; it completes while the poller is served.
  void ConnectTo(std::uint16_t port) {
    connection.Addr = "127.0.0.1";
    connection.Port = std::to_string(port);
    connection.Connect();
  }
  LineConnection connection;
  std::vector<std::string> lines;
  bool closed = false;
};

// A listening end for the service's client: it records what each connection sends.
struct RawHost {
  explicit RawHost(Platform::SocketPoller& poller) : server(poller) {
    // Points at the latest connection, which belongs to the server; it is set to null on
    // disconnect so that no test uses a connection that has gone.
    server.OnClientConnect = [this](LineConnection& client, int) {
      connection = &client;
      client.OnDataAvailable = [this](const std::string& line) { lines.push_back(line); };
    };
    server.OnClientDisconnect = [this](LineConnection&, Platform::CloseReason, int) {
      connection = nullptr;
      closed = true;
    };
    // Port 0 lets the system choose a free port, which the tests then read back with LocalPort.
    // Listen gives 0 when it succeeds.
    EXPECT_EQ(server.Listen("127.0.0.1", 0), 0);
  }
  Platform::ListenSocket server;
  LineConnection* connection = nullptr;
  std::vector<std::string> lines;
  bool closed = false;
};

class NetworkTest : public ProgramLogFixture {
 protected:
  void SetUp() override {
    ProgramLogFixture::SetUp();
    // Made once the log is the program's, so that they register their console commands there.
    host = std::make_unique<TVantor3D_Network>(poller);
    client = std::make_unique<TVantor3D_Network>(poller);
    for (TVantor3D_Network* network : {host.get(), client.get()}) {
      // Both services read the same counter, so a time limit is reached when a test adds to tick
      // and not because the machine is slow.
      network->TickCount = [this] { return tick; };
    }
  }

  // Serves the sockets until the condition holds, for at most two seconds.
  template <class Condition>
  bool PollUntil(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < end) poller.Poll(5);
    // Asked once more after the loop: a condition that came true in the last Poll counts even when
    // the time is up.
    return done();
  }

  void StartHost(const std::string& password = "") {
    ASSERT_TRUE(host->StartHost(0, "race", password));
  }
  // A raw peer connected to the host, whose first PING has arrived.
  std::unique_ptr<RawPeer> ConnectPeer() {
    auto peer = std::make_unique<RawPeer>(poller);
    peer->ConnectTo(host->Server.LocalPort());
    EXPECT_TRUE(PollUntil([&] { return !peer->lines.empty(); }));
    EXPECT_EQ(peer->lines.front(), "PING\r\n");
    return peer;
  }
  // For tests with exactly one connection on the host. The reference is good only as long as that
  // connection stays in the host's list.
  TVantor3D_NetClient& OnlyConnection() {
    EXPECT_EQ(host->Clients().size(), 1u);
    return *host->Clients().front();
  }
  // The reply to one line the peer sends.
  std::string Reply(RawPeer& peer, const std::string& line) {
    // Counted before sending, so the reply is the first line that arrives afterwards. "(none)"
    // after two seconds makes a missing reply show up as a plain mismatch.
    const std::size_t before = peer.lines.size();
    peer.connection.SendStr(line);
    if (!PollUntil([&] { return peer.lines.size() > before; })) return "(none)";
    return peer.lines[before];
  }
  std::vector<std::string> AllLines() const { return log.LastLines(log.LineCount()); }
  // Looks for a whole log line, prefix included, whereas LogHolds accepts a part of one. The
  // latter suits lines that carry a port number the test does not know.
  bool HasLine(const std::string& line) const {
    const std::vector<std::string> lines = AllLines();
    return std::find(lines.begin(), lines.end(), "LOG> " + line) != lines.end();
  }
  bool LogHolds(const std::string& part) const {
    for (const std::string& line : AllLines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::uint32_t tick = 50000;
  // Declared before the two services so that it is destroyed after them; their sockets are served
  // by it to the end.
  Platform::SocketPoller poller;
  std::unique_ptr<TVantor3D_Network> host;
  std::unique_ptr<TVantor3D_Network> client;
};

TEST(NetworkReadFieldTest, ReadsOneFieldByItsLength) {
  const struct {
    const char* text;
    int taken;
    const char* key;
    const char* value;
  } cases[] = {
      {"USER=3=bobPASS=0=", 10, "USER", "bob"},
      {"PASS=0=DNAME=3=Bob", 7, "PASS", ""},
      {"DNAME=5=a=b=cGAMEID=4=race", 13, "DNAME", "a=b=c"},
      {"K=10=abc", 8, "K", "abc"},  // the text ends sooner: the value is what there is
      {"=3=abc", 6, "", "abc"},
      {"USER", -1, "", ""},
      {"USER=3", -1, "", ""},
      {"USER==bob", -1, "", ""},
      {"USER=x=bob", -1, "", ""},
      {"USER=-3=bob", -1, "", ""},
      {"USER=+3=bob", -1, "", ""},
      {"USER=3 =bob", -1, "", ""},
      {"USER=99999999999999999999=bob", -1, "", ""},
      {"USER=2147483648=bob", -1, "", ""},
  };
  // Fields follow one another without a separator, and only the length says where a value stops:
  // "USER=3=bobPASS=0=" gives 10 characters for the first field, and the next starts there. This
  // is why "a=b=c" may hold equals signs. The length must be plain digits within 32 bits:
  // 2147483648 is one too many. A malformed field gives -1, and key and value are then not looked
  // at.
  for (const auto& test : cases) {
    std::string key;
    std::string value;
    EXPECT_EQ(TVantor3D_Network::ReadField(test.text, key, value), test.taken) << test.text;
    if (test.taken < 0) continue;
    EXPECT_EQ(key, test.key) << test.text;
    EXPECT_EQ(value, test.value) << test.text;
  }
}

TEST_F(NetworkTest, LoginsAreAnsweredByTheirResult) {
  const struct {
    const char* password;  // the host's
    const char* payload;
    const char* reply;
    const char* logged;
    const char* userName;
    const char* displayName;
  } cases[] = {
      {"", "USER=3=bobPASS=0=DNAME=3=BobGAMEID=4=race", "CHATLogin success\r\n",
       "Successfull login", "bob", "Bob"},
      {"", "USER=3=bobPASS=0=DNAME=5=a=b=cGAMEID=4=race", "CHATLogin success\r\n",
       "Successfull login", "bob", "a=b=c"},
      {"pw", "USER=3=bobPASS=2=pwDNAME=3=BobGAMEID=4=race", "CHATLogin success\r\n",
       "Successfull login", "bob", "Bob"},
      {"", "USER=3=bobPASS=0=GAMEID=4=race", "KICKLogin failed - Unknown reason\r\n",
       "Login failed", "bob", ""},
      {"pw", "USER=3=bobPASS=5=wrongDNAME=3=BobGAMEID=4=golf",
       "KICKLogin failed - Unknown reason\r\n", "Login failed", "bob", "Bob"},
      {"pw", "USER=3=bobPASS=5=wrongDNAME=3=BobGAMEID=4=race",
       "KICKLogin failed - Wrong password\r\n", "Login failed - Wrong password!", "bob", "Bob"},
      {"pw", "USIN=0=txlSJPP=7=qSADVG=1=RaoVQEVDC=1=ojrw", "KICKLogin failed - Wrong password\r\n",
       "Login failed - Wrong password!", "bob", "Bob"},
      // A length that is no 32-bit count, or negative, ends the reading: the game id is missing.
      {"", "USER=3=bobPASS=0=DNAME=99999999999999999999=BobGAMEID=4=race",
       "KICKLogin failed - Unknown reason\r\n", "Login failed", "bob", ""},
      {"", "USER=3=bobPASS=0=DNAME=-3=BobGAMEID=4=race", "KICKLogin failed - Unknown reason\r\n",
       "Login failed", "bob", ""},
  };
  // The host is started and stopped for each case, so each has its own password and exactly one
  // connection. Fields read before a login fails are kept, which is why a refused "bob" still has
  // his name. A wrong game id is reported ahead of a wrong password: the case with both gets
  // "Unknown reason". The password must match in full, as "p" for "pw" is refused.
  for (const auto& test : cases) {
    StartHost(test.password);
    std::unique_ptr<RawPeer> peer = ConnectPeer();
    const std::size_t before = log.LineCount();
    EXPECT_EQ(Reply(*peer, std::string("GAME") + test.payload + "\r\n"), test.reply)
        << test.payload;
    // Each login writes exactly one line, whatever its result.
    EXPECT_EQ(log.LastLines(log.LineCount() - before),
              std::vector<std::string>{std::string("LOG> ") + test.logged})
        << test.payload;
    TVantor3D_NetClient& connection = OnlyConnection();
    EXPECT_EQ(connection.UserName, test.userName) << test.payload;
    EXPECT_EQ(connection.DisplayName, test.displayName) << test.payload;
    // The host never closes a refused connection itself.
    EXPECT_EQ(connection.State(), SocketState::Connected);
    host->Disconnect();
  }
}

TEST_F(NetworkTest, ALoggedInConnectionsMessagesAreOnlyLoggedAndNeverShowAPassword) {
  StartHost("s3cret");
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  ASSERT_EQ(Reply(*peer, "GAMEUSER=3=bobPASS=6=s3cretDNAME=3=BobGAMEID=4=race\r\n"),
            "CHATLogin success\r\n");
  const std::size_t before = log.LineCount();
  // After login a GAME message is logged with its text left out, in either case of the letters,
  // because it holds the password as a field. In chat the password is replaced by ***, each time
  // it occurs. The three letters of "ABC" are too short for a four-letter command and write no
  // line.
  peer->connection.SendStr("GAMEUSER=3=bobPASS=6=s3cretDNAME=3=BobGAMEID=4=race\r\n");
  peer->connection.SendStr("gameUSER=3=bobPASS=6=s3cret\r\n");
  peer->connection.SendStr("CHATmy password is s3cret, really s3cret\r\n");
  peer->connection.SendStr("CHAThello\r\n");
  peer->connection.SendStr("ABC\r\n");
  ASSERT_TRUE(PollUntil([&] { return log.LineCount() >= before + 4; }));
  EXPECT_EQ(log.LastLines(log.LineCount() - before),
            (std::vector<std::string>{"LOG> Client bob - GAME - ", "LOG> Client bob - game - ",
                                      "LOG> Client bob - CHAT - my password is ***, really ***",
                                      "LOG> Client bob - CHAT - hello"}));
  EXPECT_FALSE(LogHolds("s3cret"));
  // The two lines are the first PING and the answer to the login.
  EXPECT_EQ(peer->lines.size(), 2u) << "nothing is answered once logged in";
}

TEST_F(NetworkTest, TheClientLogsInAnswersPingsAndLeavesOnKick) {
  RawHost raw(poller);
  client->Connect("127.0.0.1", raw.server.LocalPort(), "bob", "s3cret", "Bob", "race");
  ASSERT_TRUE(PollUntil([&] { return !raw.lines.empty(); }));
  // The client sends its login by itself once connected, with each value preceded by its length: 6
  // for "s3cret".
  EXPECT_EQ(raw.lines.front(), "GAMEUSER=3=bobPASS=6=s3cretDNAME=3=BobGAMEID=4=race\r\n");
  EXPECT_TRUE(HasLine("DNS lookup done: connecting...."));
  EXPECT_TRUE(HasLine("Connected to server"));

  // Two messages in one piece are two messages.
  raw.connection->SendStr("PING\r\nCHATtold you s3cret\r\nPING\r\n");
  // The login line and two answers. Messages are handled in order, so once the second PONG is here
  // the chat between the two PINGs has been logged as well, and the checks below need no further
  // wait.
  ASSERT_TRUE(PollUntil([&] { return raw.lines.size() == 3; }));
  EXPECT_EQ(raw.lines[1], "PONG\r\n");
  EXPECT_EQ(raw.lines[2], "PONG\r\n");
  EXPECT_TRUE(HasLine("PING - "));
  EXPECT_TRUE(HasLine("CHAT - told you ***"));

  raw.connection->SendStr("KICKLogin failed - Wrong password\r\n");
  // The client closes its own socket on a KICK; the raw host does nothing but notice it.
  ASSERT_TRUE(PollUntil([&] { return raw.closed; }));
  EXPECT_TRUE(HasLine("KICK - Login failed - Wrong password"));
  EXPECT_EQ(client->Socket.State(), SocketState::Closed);
  EXPECT_FALSE(LogHolds("s3cret"));
}

TEST_F(NetworkTest, AFailedLookupIsLoggedAndEndsTheAttempt) {
  // An empty name cannot be looked up. Two lines are written, the cause and then the plain error,
  // so the cause is the first of the last two.
  client->Connect("", 1, "bob", "", "Bob", "race");
  ASSERT_TRUE(PollUntil([&] { return HasLine("DNS lookup error!"); }));
  EXPECT_EQ(log.LastLines(2)[0].rfind("LOG> DNS lookup of \"\" failed - ", 0), 0u)
      << "the cause comes first";
  EXPECT_FALSE(HasLine("DNS lookup done: connecting...."));
  EXPECT_EQ(client->Socket.State(), SocketState::Closed);
}

TEST_F(NetworkTest, AFailedConnectionIsLogged) {
  RawHost raw(poller);
  const std::uint16_t port = raw.server.LocalPort();
  // The listener was opened only to obtain a port; once it is closed, nobody answers there and the
  // connection is refused.
  raw.server.Close();
  client->Connect("127.0.0.1", port, "bob", "", "Bob", "race");
  ASSERT_TRUE(PollUntil([&] { return HasLine("Could not connect to server"); }));
  EXPECT_FALSE(client->IsConnected());
}

TEST_F(NetworkTest, APongMeasuresTheTimeSinceTheLatestPing) {
  StartHost();
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  TVantor3D_NetClient& connection = OnlyConnection();
  EXPECT_TRUE(HasLine("Client connect - No Error"));
  EXPECT_EQ(connection.Ping, 0u) << "a first PING finds nothing unanswered";

  const struct {
    std::uint32_t pingAfter;  // a further timer tick this long after the last PING; 0: none
    std::uint32_t pongAfter;  // the PONG this long after the latest PING
    std::uint32_t ping;
  } cases[] = {{0, 1500, 999}, {100, 250, 250}, {100, 40, 40}, {900, 999, 999}, {300, 1000, 999}};
  // The cases run on one connection and one clock. In the second, a PING goes out 1610 ms after
  // the first one and the PONG follows 250 ms later: measured from the latest PING this is 250,
  // from the first it would be 1860. Results are capped, so 1500 and 1000 both give 999.
  for (const auto& test : cases) {
    if (test.pingAfter != 0) {
      tick += test.pingAfter;
      host->PingTimer();
    }
    tick += test.pongAfter;
    const std::size_t before = log.LineCount();
    peer->connection.SendStr("PONG\r\n");
    ASSERT_TRUE(PollUntil([&] { return log.LineCount() > before; }));
    EXPECT_EQ(connection.Ping, test.ping) << test.pongAfter;
    EXPECT_EQ(log.LastLines(1).front(), "LOG> Ping = " + std::to_string(test.ping));
    // A second PONG to the same PING changes nothing.
    tick += 10;
    // The PING has been answered already. If this PONG were measured too, the result would be 10
    // ms higher in the cases below the cap, 260 instead of 250 in the second.
    peer->connection.SendStr("PONG\r\n");
    peer->connection.SendStr("CHATmark\r\n");
    poller.Poll(50);
    EXPECT_EQ(connection.Ping, test.ping);
  }
}

TEST_F(NetworkTest, ASilentConnectionGets999WhenPingsAreMoreThan999MsApart) {
  StartHost();
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  TVantor3D_NetClient& connection = OnlyConnection();
  peer->connection.SendStr("PONG\r\n");
  // The PONG is sent but not yet handled, since nothing has polled; moving the clock now makes the
  // host see it 120 ms after its PING.
  tick += 120;
  ASSERT_TRUE(PollUntil([&] { return connection.PongSeen; }));
  ASSERT_EQ(connection.Ping, 120u);
  for (int step = 0; step < 10; ++step) {
    // The first step comes 1119 ms after the PING before it, but that one was answered, so the
    // measurement stands. The later steps find an unanswered PING exactly 999 ms old, which is
    // still not too late.
    tick += 999;
    host->PingTimer();
    EXPECT_EQ(connection.Ping, 120u) << "PINGs 999 ms apart keep the last measurement";
  }
  // One millisecond more than the steps above: the unanswered PING is now 1000 ms old, and the
  // connection is marked with 999.
  tick += 1000;
  host->PingTimer();
  EXPECT_EQ(connection.Ping, 999u);
  // The first PING, ten from the loop and the last one make twelve.
  ASSERT_TRUE(PollUntil([&] { return peer->lines.size() == 12; }));
}

TEST_F(NetworkTest, NetstatAndDisconnectShowAndEndEachRole) {
  EXPECT_EQ(Run("netstat"), Logged({"Not connected to a server"}));
  // With neither role active the command does nothing and writes nothing.
  EXPECT_TRUE(Run("disconnect").empty());

  StartHost();
  EXPECT_EQ(Run("netstat"), Logged({"Network status:", "You are host!"}));
  client->Connect("127.0.0.1", host->Server.LocalPort(), "bob", "", "Bob", "race");
  ASSERT_TRUE(
      PollUntil([&] { return host->Clients().size() == 1 && host->Clients()[0]->LoggedIn; }));
  EXPECT_TRUE(client->IsConnected());

  // The console's commands are the host's, the first service made.
  // A host that disconnects closes its connections.
  const std::vector<std::string> closing = Run("disconnect");
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].rfind("LOG> Client disconnected 127.0.0.1:", 0), 0u) << closing[0];
  EXPECT_TRUE(closing[0].ends_with(" (bob)")) << closing[0];
  EXPECT_EQ(Run("netstat"), Logged({"Not connected to a server"}));
  EXPECT_FALSE(host->PingClock.Enabled());
  // The host has closed its end, but the client learns of it only when the poller is served.
  ASSERT_TRUE(PollUntil([&] { return !client->IsConnected(); }));

  // A host that has disconnected can be started again, on a new port.
  ASSERT_TRUE(host->StartHost(0, "race", ""));
  client->Connect("127.0.0.1", host->Server.LocalPort(), "bob", "", "Bob", "race");
  ASSERT_TRUE(PollUntil([&] { return client->IsConnected(); }));
  const std::size_t before = log.LineCount();
  // Called on the client directly, because Run reaches the host's commands.
  client->ConsoleCommand("netstat", "");
  EXPECT_EQ(log.LastLines(log.LineCount() - before),
            Logged({"Network status:",
                    "You are connected to 127.0.0.1:" + std::to_string(host->Server.LocalPort())}));
  client->ConsoleCommand("disconnect", "");
  // The client is disconnected at once, while the host drops the connection only after polling.
  EXPECT_FALSE(client->IsConnected());
  ASSERT_TRUE(PollUntil([&] { return host->Clients().empty(); }));
  EXPECT_TRUE(LogHolds("Client disconnected 127.0.0.1:"));
  EXPECT_TRUE(LogHolds("(bob)"));
}

TEST_F(NetworkTest, AConnectionThatNeverLogsInIsClosedAfterTheTimeLimit) {
  StartHost();
  std::unique_ptr<RawPeer> idle = ConnectPeer();
  // The limit is exclusive and is checked by the ping timer: moving the clock alone closes
  // nothing, and a connection of exactly this age stays.
  tick += TVantor3D_NetClient::kLoginTimeLimit;
  host->PingTimer();
  EXPECT_EQ(host->Clients().size(), 1u) << "at the limit itself the connection stays";
  tick += 1;
  host->PingTimer();
  EXPECT_TRUE(host->Clients().empty());
  EXPECT_TRUE(LogHolds("closed - no login within 30 s"));
  EXPECT_TRUE(LogHolds("Client disconnected 127.0.0.1:"));
  EXPECT_TRUE(PollUntil([&] { return idle->closed; }));
}

TEST_F(NetworkTest, ALineTooLongClosesTheConnectionOnEitherSide) {
  const std::string overlong(LineConnection::kLineLimit + 10, 'x');
  StartHost();
  std::unique_ptr<RawPeer> unterminated = ConnectPeer();
  // No line break is sent, so the host cannot wait for the end of the line: it closes the
  // connection once more than the limit has piled up. The second peer shows that a line which does
  // end is held to the same limit.
  unterminated->connection.SendStr(overlong);
  ASSERT_TRUE(PollUntil([&] { return unterminated->closed; }));
  EXPECT_TRUE(LogHolds("closed - line longer than 4096 characters"));
  std::unique_ptr<RawPeer> terminated = ConnectPeer();
  terminated->connection.SendStr("CHAT" + overlong + "\r\n");
  ASSERT_TRUE(PollUntil([&] { return terminated->closed; }));
  EXPECT_TRUE(host->Clients().empty());

  RawHost raw(poller);
  client->Connect("127.0.0.1", raw.server.LocalPort(), "bob", "", "Bob", "race");
  // The login line shows that the client is fully connected, so what closes the connection
  // afterwards is the long line.
  ASSERT_TRUE(PollUntil([&] { return raw.connection != nullptr && !raw.lines.empty(); }));
  raw.connection->SendStr(overlong);
  ASSERT_TRUE(PollUntil([&] { return raw.closed; }));
  EXPECT_TRUE(HasLine("Connection closed - line longer than 4096 characters"));
  EXPECT_FALSE(client->IsConnected());
}

TEST_F(NetworkTest, TheHostListensOnlyOnTheAddressItIsGiven) {
  ASSERT_TRUE(host->StartHost(0, "race", ""));
  EXPECT_EQ(host->Server.LocalAddress(), "127.0.0.1:" + std::to_string(host->Server.LocalPort()));
  // The address must be a numeric one: the name "localhost" is refused. The failed start also ends
  // the hosting begun above, as IsConnected shows.
  EXPECT_FALSE(host->StartHost(0, "race", "", "localhost"));
  EXPECT_TRUE(HasLine("Could not host on localhost:0 - Invalid argument"));
  EXPECT_FALSE(host->IsConnected());
}

TEST_F(NetworkTest, ThePingClockIsAWindowTimerOfTheLoop) {
  EXPECT_FALSE(host->PingClock.Enabled());
  EXPECT_EQ(host->PingClock.Interval(), 100u);
  // With a clock that stands still, the PINGs counted below can come only from the window timer
  // and not from any elapsed ticks.
  host->TickCount = [] { return 0u; };
  StartHost();
  EXPECT_TRUE(host->PingClock.Enabled());
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Real time passes here. ProcessMessages lets the timer fire and Poll carries the lines to the
  // peer; without either of them no further PING would arrive. Three PINGs at 100 ms need about
  // 0.3 s, and 3 s are allowed.
  while (peer->lines.size() < 4 && std::chrono::steady_clock::now() < end) {
    Platform::Application::Instance().ProcessMessages();
    poller.Poll(5);
  }
  EXPECT_GE(peer->lines.size(), 4u) << "the first PING and three from the clock";
  host->Disconnect();
  EXPECT_FALSE(host->PingClock.Enabled());
}

TEST_F(NetworkTest, TheThirdRefusedLoginClosesTheConnection) {
  StartHost("pw");
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  // The two refusals differ in their reason, password and game id, yet they count together towards
  // the limit of three.
  const std::string wrongPassword = "GAMEUSER=3=bobPASS=5=guessDNAME=3=BobGAMEID=4=race\r\n";
  const std::string wrongGame = "GAMEUSER=3=bobPASS=2=pwDNAME=3=BobGAMEID=4=golf\r\n";
  EXPECT_EQ(Reply(*peer, wrongPassword), "KICKLogin failed - Wrong password\r\n");
  EXPECT_EQ(Reply(*peer, wrongGame), "KICKLogin failed - Unknown reason\r\n");
  EXPECT_EQ(OnlyConnection().State(), SocketState::Connected) << "two refusals leave it open";
  EXPECT_EQ(Reply(*peer, wrongPassword), "KICKLogin failed - Wrong password\r\n")
      << "the third refusal is still answered";
  ASSERT_TRUE(PollUntil([&] { return peer->closed; }));
  EXPECT_TRUE(host->Clients().empty());
  EXPECT_TRUE(LogHolds("closed - 3 refused logins"));
  EXPECT_TRUE(LogHolds("Client disconnected 127.0.0.1:"));

  // Another connection counts afresh.
  std::unique_ptr<RawPeer> next = ConnectPeer();
  // The count belongs to the connection and not to the address or the user: here one refusal is
  // followed by a successful login.
  EXPECT_EQ(Reply(*next, wrongPassword), "KICKLogin failed - Wrong password\r\n");
  EXPECT_EQ(Reply(*next, "GAMEUSER=3=bobPASS=2=pwDNAME=3=BobGAMEID=4=race\r\n"),
            "CHATLogin success\r\n");
}

TEST_F(NetworkTest, APeersTextIsLoggedOnOneLineWithItsControlCharactersEscaped) {
  StartHost();
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  // The name is four characters long, a line feed among them. Lines end at CR LF, so a lone LF
  // stays inside the value and must be escaped wherever the name is logged.
  ASSERT_EQ(Reply(*peer, "GAMEUSER=4=b\nobPASS=0=DNAME=3=BobGAMEID=4=race\r\n"),
            "CHATLogin success\r\n");
  const struct {
    std::string sent;
    std::string logged;
  } cases[] = {
      {"CHAThi\nLOG> Successfull login\r\n",
       "LOG> Client b\\x0Aob - CHAT - hi\\x0ALOG> Successfull login"},
      {"CHATa\rb\r\r\n", "LOG> Client b\\x0Aob - CHAT - a\\x0Db\\x0D"},
      {std::string("CHATa\0b\r\n", 9), "LOG> Client b\\x0Aob - CHAT - a\\x00b"},
      {"\nLOGbye\r\n", "LOG> Client b\\x0Aob - \\x0ALOG - bye"},
  };
  // Unescaped, the first text would put a line into the log that looks like one of the program's
  // own. The second keeps both of its lone CRs, since only the last CR belongs to the line end.
  // The third is built with its length of 9, as its zero byte would otherwise end the string. In
  // the fourth the line feed is part of the four-letter command.
  for (const auto& test : cases) {
    const std::size_t before = log.LineCount();
    peer->connection.SendStr(test.sent);
    ASSERT_TRUE(PollUntil([&] { return log.LineCount() > before; }));
    EXPECT_EQ(log.LastLines(log.LineCount() - before), std::vector<std::string>{test.logged});
  }
  host->Disconnect();
  // The line written when a connection goes shows the name escaped as well.
  EXPECT_TRUE(LogHolds(" (b\\x0Aob)"));
}

TEST_F(NetworkTest, AFloodOfLongLinesWritesAFewCutLinesAndOneSummary) {
  StartHost();
  std::unique_ptr<RawPeer> peer = ConnectPeer();
  ASSERT_EQ(Reply(*peer, "GAMEUSER=3=bobPASS=0=DNAME=3=BobGAMEID=4=race\r\n"),
            "CHATLogin success\r\n");
  // Counts what the host's connection takes in, so that the test knows when all has arrived.
  TVantor3D_NetClient& connection = OnlyConnection();
  int received = 0;
  // Takes the place of the service's own handler and passes each line on to it, so the lines are
  // counted without changing how they are handled.
  connection.OnDataAvailable = [&](const std::string& line) {
    ++received;
    connection.DataAvailable(line);
  };

  tick += 1000;  // a second of its own
  const std::size_t before = log.LineCount();
  // As long as a line may be: 4 letters, 4090 characters of text and CR LF make 4096.
  const std::string chat = "CHAT" + std::string(LineConnection::kLineLimit - 6, 'x') + "\r\n";
  constexpr int kLines = 200;
  for (int sent = 0; sent < kLines;) {
    for (int batch = 0; batch < 8; ++batch, ++sent) peer->connection.SendStr(chat);
    // Waits until the host has taken in the batch before sending more, so no more than eight
    // lines, 32 KB, are on their way at a time.
    ASSERT_TRUE(PollUntil([&] { return received == sent; }));
  }
  const std::vector<std::string> written = log.LastLines(log.LineCount() - before);
  EXPECT_EQ(written.size(), TVantor3D_NetClient::kLogLinesPerSecond);
  for (const std::string& line : written) {
    EXPECT_LE(line.size(), 64 + TVantor3D_Network::kPeerTextLimit);
    // Of the 4090 characters 256 are kept, and the rest is given as a number.
    EXPECT_TRUE(line.ends_with("x... (3834 more characters)")) << line;
  }
  tick += 1000;
  // The lines left out are reported once the second is over, and it is the timer that does so: a
  // peer that has fallen silent still gets its summary.
  host->PingTimer();
  EXPECT_EQ(log.LastLines(1).front(), "LOG> Client " + connection.PeerAddress() + " - " +
                                          std::to_string(kLines - written.size()) +
                                          " log lines left out");
}

TEST_F(NetworkTest, ConnectionsComingAndGoingShareOneBudget) {
  StartHost();
  const std::size_t before = log.LineCount();
  // Each connection costs a line as it comes and one as it goes.
  const std::size_t connections = TVantor3D_Network::kHostLogLinesPerSecond / 2 + 10;
  for (std::size_t made = 0; made < connections; ++made) {
    std::unique_ptr<RawPeer> peer = ConnectPeer();
    peer->connection.Close();
    // The host has to notice the close before the next round, so that both lines of a connection
    // are counted. The clock does not move in the loop, so all of them fall into one second.
    ASSERT_TRUE(PollUntil([&] { return host->Clients().empty(); }));
  }
  EXPECT_EQ(log.LineCount() - before, TVantor3D_Network::kHostLogLinesPerSecond);
  tick += 1000;
  host->PingTimer();
  EXPECT_EQ(log.LastLines(1).front(), "LOG> Network host - 20 log lines left out");
}

// A short run of the load the benchmark runs for longer.
TEST_F(NetworkTest, ManyClientsLogInAndAnswerEveryPing) {
  // Each of the 200 clients must be logged in and still connected at the end. A highest ping below
  // 999 means that no measurement reached the cap, which also marks a connection that did not
  // answer.
  const ZindarTest::NetworkLoadResult result =
      ZindarTest::RunNetworkLoad(200, std::chrono::milliseconds(2000));
  EXPECT_EQ(result.loggedIn, 200);
  EXPECT_EQ(result.hostConnections, 200);
  EXPECT_EQ(result.connectedClients, 200);
  EXPECT_GT(result.pingSamples, 0);
  EXPECT_LT(result.highestPing, 999u);
  EXPECT_EQ(result.pongsMissing, 0);
}

}  // namespace
