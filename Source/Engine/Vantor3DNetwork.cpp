// The network service's login, ping and console handling over the platform's line sockets.
#include "Engine/Vantor3DNetwork.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>

#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DPeerLog.h"
#include "Platform/Net/NetAddress.h"

namespace {

constexpr std::uint32_t kPingInterval = 100;  // milliseconds
constexpr std::uint32_t kMaximumPing = 999;
constexpr std::size_t kCommandLength = 4;

// The cast keeps the low 32 bits, so the count wraps after about 49.7 days. Ages are taken as
// unsigned differences, which stay right across the wrap: a PING sent at 4294967290 and answered
// at 10 took 16 ms.
std::uint32_t SteadyTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// A message is its first four characters and everything after them but the last character;
// text of five characters or fewer is no message.
bool SplitMessage(const std::string& text, std::string& command, std::string& payload) {
  // Six characters are the least that pass: PONG with CR LF gives the command PONG and the CR as
  // payload, since just the last character is cut.
  if (text.size() <= kCommandLength + 1) return false;
  command = text.substr(0, kCommandLength);
  payload = text.substr(kCommandLength, text.size() - kCommandLength - 1);
  return true;
}

// Compares every character of the expected text whatever the received one holds, so the time
// taken tells nothing of where the first difference lies.
bool SameSecret(const std::string& expected, const std::string& received) {
  // The length difference is noted first because the loop looks at expected.size() characters and
  // no more: for "ab" against "abc" both pairs match, and this bit alone makes the result false. A
  // shorter text is filled up with zeros.
  unsigned difference = expected.size() != received.size() ? 1u : 0u;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const unsigned char other =
        index < received.size() ? static_cast<unsigned char>(received[index]) : 0;
    difference |= static_cast<unsigned char>(expected[index]) ^ other;
  }
  return difference == 0;
}

// The text with every occurrence of the secret blotted out.
std::string WithoutSecret(std::string text, const std::string& secret) {
  // An empty secret would be found at every position, and the loop would never end.
  if (secret.empty()) return text;
  // The search goes on behind the three asterisks, so a secret made of asterisks is not found
  // again in its own replacement.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

// Faults of the peer that close a connection, in the log's words; empty for ordinary closes.
std::string CloseFault(Platform::CloseReason reason) {
  switch (reason) {
    case Platform::CloseReason::LineTooLong:
      return "line longer than " + std::to_string(Platform::LineConnection::kLineLimit) +
             " characters";
    case Platform::CloseReason::SendBacklog:
      return "more than " + std::to_string(Platform::LineConnection::kSendLimit) +
             " bytes left unread";
    default: return {};
  }
}

// The length goes in front so that the value may itself hold "=": USER with Ann becomes
// USER=3=Ann, which ReadField takes apart again.
std::string LoginField(const std::string& key, const std::string& value) {
  return key + "=" + std::to_string(value.size()) + "=" + value;
}

// Peer text for the log; a payload loses what is left of its line end first.
std::string Shown(std::string_view text) {
  return PeerLogText(text, TVantor3D_Network::kPeerTextLimit);
}
std::string ShownPayload(std::string_view payload) {
  if (!payload.empty() && payload.back() == '\r') payload.remove_suffix(1);
  return Shown(payload);
}

}  // namespace

TVantor3D_NetClient::TVantor3D_NetClient(TVantor3D_Network& network, Platform::SocketPoller& poller)
    : Platform::LineConnection(poller),
      network_(network),
      log_(kLogLinesPerSecond, "Client", &network.hostLog_) {}

void TVantor3D_NetClient::StartSession(const std::string& gameId, const std::string& password) {
  LoggedIn = false;
  Ping = 0;
  PongSeen = false;
  ExpectedGameID = gameId;
  ExpectedPassword = password;
  UserName.clear();
  DisplayName.clear();
  sessionStartedAt_ = network_.TickCount();
  refusedLogins_ = 0;
  log_.SetLead("Client " + PeerAddress());
}

// A PING counts as unanswered only when one was sent before: the first finds nothing missing.
void TVantor3D_NetClient::SendPing() {
  const std::uint32_t now = network_.TickCount();
  if (pingSent_ && !PongSeen && now - PingSentAt > kMaximumPing) Ping = kMaximumPing;
  PongSeen = false;
  PingSentAt = now;
  pingSent_ = true;
  SendCommand("PING", "");
}

void TVantor3D_NetClient::SendCommand(const std::string& command, const std::string& payload) {
  SendStr(command + payload + "\r\n");
}

// Fields may come in any order, unknown keys are passed over and a repeated key keeps its last
// value. Reading ends at the first text that is no field, such as a lone CR. The game id is
// checked before the password and the password before the names, so a login with several faults
// gets the code of the first.
int TVantor3D_NetClient::CheckLogin(std::string_view payload) {
  LoggedIn = false;
  std::string receivedGameId;
  std::string key;
  std::string value;
  for (int taken; (taken = TVantor3D_Network::ReadField(payload, key, value)) != -1;) {
    payload.remove_prefix(static_cast<std::size_t>(taken));
    if (key == "USER") {
      UserName = value;
    } else if (key == "PASS") {
      Password = value;
    } else if (key == "DNAME") {
      DisplayName = value;
    } else if (key == "GAMEID") {
      receivedGameId = value;
    }
  }
  if (receivedGameId != ExpectedGameID) return 2;
  // An empty expected password lets every password pass.
  if (!ExpectedPassword.empty() && !SameSecret(ExpectedPassword, Password)) return 3;
  if (UserName.empty() || DisplayName.empty()) return 6;
  LoggedIn = true;
  return 0;
}

// A login payload carries a password, so such a line ends after the command; any other text
// has the passwords blotted out.
void TVantor3D_NetClient::LogLine(const std::string& command, const std::string& payload) {
  std::string line = "Client " + Shown(UserName) + " - " + Shown(command) + " - ";
  if (command != "GAME" && payload.find("PASS=") == std::string::npos) {
    line += ShownPayload(WithoutSecret(WithoutSecret(payload, Password), ExpectedPassword));
  }
  Log(line);
}

void TVantor3D_NetClient::Log(const std::string& line) { log_.Write(network_.TickCount(), line); }

void TVantor3D_NetClient::SettleLog(std::uint32_t now) { log_.Settle(now); }

void TVantor3D_NetClient::CloseLog() { log_.Close(network_.TickCount()); }

void TVantor3D_NetClient::RefuseLogin(const std::string& logged, const std::string& reason) {
  Log(logged);
  SendCommand("KICK", reason);
  if (++refusedLogins_ < kLoginAttemptLimit) return;
  network_.LogFromClients("Client " + Identification() + " closed - " +
                          std::to_string(refusedLogins_) + " refused logins");
  Close();
}

void TVantor3D_NetClient::DataAvailable(const std::string& text) {
  std::string command;
  std::string payload;
  if (!SplitMessage(text, command, payload)) return;
  if (command == "PONG" && !PongSeen) {
    PongSeen = true;
    Ping = std::min(network_.TickCount() - PingSentAt, kMaximumPing);
    Log("Ping = " + std::to_string(Ping));
  }
  if (LoggedIn) {
    LogLine(command, payload);
    return;
  }
  if (command != "GAME") return;
  switch (CheckLogin(payload)) {
    case 0:
      Log("Successfull login");
      SendCommand("CHAT", "Login success");
      break;
    case 3: RefuseLogin("Login failed - Wrong password!", "Login failed - Wrong password"); break;
    default: RefuseLogin("Login failed", "Login failed - Unknown reason"); break;
  }
}

std::string TVantor3D_NetClient::Identification() const {
  return LoggedIn ? PeerAddress() + " (" + Shown(UserName) + ")" : PeerAddress();
}

TVantor3D_Network::TVantor3D_Network(Platform::SocketPoller& poller)
    : PingClock(
          kPingInterval, [this] { PingTimer(); }, false),
      Socket(poller),
      Server(poller),
      TickCount(SteadyTickCount),
      hostLog_(kHostLogLinesPerSecond, "Network host"),
      serverLog_(kServerLogLinesPerSecond, "Server") {
  Socket.OnDnsLookupDone = [this](int error) { SocketDnsLookupDone(error); };
  Socket.OnSessionConnected = [this](int error) { SocketSessionConnected(error); };
  Socket.OnDataAvailable = [this](const std::string& text) { SocketDataAvailable(text); };
  Socket.OnSessionClosed = [this](Platform::CloseReason reason, int) {
    const std::string fault = CloseFault(reason);
    if (!fault.empty()) LogFromServer("Connection closed - " + fault);
    serverLog_.Close(TickCount());
  };
  Server.MakeClient = [this](Platform::SocketPoller& clientPoller) {
    return std::make_unique<TVantor3D_NetClient>(*this, clientPoller);
  };
  Server.OnClientConnect = [this](Platform::LineConnection& client, int error) {
    ClientConnect(static_cast<TVantor3D_NetClient&>(client), error);
  };
  Server.OnClientDisconnect = [this](Platform::LineConnection& client, Platform::CloseReason reason,
                                     int error) {
    ClientDisconnect(static_cast<TVantor3D_NetClient&>(client), reason, error);
  };

  TVantor3D_Console* console = Vantor3DLogForm ? Vantor3DLogForm->GetConsole() : nullptr;
  if (!console) return;
  const auto handler = [this](const std::string& name, const std::string& arguments) {
    ConsoleCommand(name, arguments);
  };
  console->AddCommand("netstat", "netstat - Show network status", handler);
  console->AddCommand("disconnect", "disconnect - disconnect from network", handler);
}

bool TVantor3D_Network::StartHost(std::uint16_t port, const std::string& gameId,
                                  const std::string& password, const std::string& address) {
  // Must run before IsHost changes: Disconnect goes by the old value to choose between closing the
  // server and closing the client socket.
  Disconnect();
  IsHost = true;
  GameID = gameId;
  HostPassword = password;
  const int error = Server.Listen(address, port);
  if (error != 0) {
    WriteLog("Could not host on " + address + ":" + std::to_string(port) + " - " +
             Platform::SocketErrorText(error));
    return false;
  }
  PingClock.SetEnabled(true);
  return true;
}

void TVantor3D_Network::Connect(const std::string& address, std::uint16_t port,
                                const std::string& user, const std::string& password,
                                const std::string& displayName, const std::string& gameId) {
  Disconnect();
  IsHost = false;
  UserName = user;
  Password = password;
  DisplayName = displayName;
  GameID = gameId;
  Socket.Addr = address;
  Socket.Port = std::to_string(port);
  // Only starts the chain: SocketDnsLookupDone connects to the address found,
  // SocketSessionConnected sends the login line, and the host's answer arrives in
  // SocketDataAvailable.
  Socket.DnsLookup(address);
}

// A host counts as connected while it listens, with or without clients; a client as soon as its
// socket is connected, before the host has judged the login.
bool TVantor3D_Network::IsConnected() const {
  if (IsHost) return Server.State() == Platform::SocketState::Listening;
  return Socket.State() == Platform::SocketState::Connected;
}

// A host that disconnects closes its connections with its listening socket.
void TVantor3D_Network::Disconnect() {
  PingClock.SetEnabled(false);
  if (IsHost) {
    if (Server.State() != Platform::SocketState::Closed) Server.Close();
  } else if (Socket.State() != Platform::SocketState::Closed) {
    Socket.Close();
  }
  hostLog_.Close(TickCount());
}

void TVantor3D_Network::SendCommand(const std::string& command, const std::string& payload) {
  Socket.SendStr(command + payload + "\r\n");
}

void TVantor3D_Network::ConsoleCommand(const std::string& name, const std::string&) {
  if (name == "netstat") {
    if (!IsConnected()) {
      WriteLog("Not connected to a server");
      return;
    }
    WriteLog("Network status:");
    WriteLog(IsHost ? "You are host!" : "You are connected to " + Socket.Addr + ":" + Socket.Port);
  } else if (name == "disconnect") {
    Disconnect();
  }
}

void TVantor3D_Network::SocketDnsLookupDone(int error) {
  if (error != 0) {
    WriteLog("DNS lookup of \"" + Socket.Addr + "\" failed - " + Platform::LookupErrorText(error));
    WriteLog("DNS lookup error!");
    Disconnect();
    return;
  }
  WriteLog("DNS lookup done: connecting....");
  Socket.Addr = Socket.DnsResult();
  Socket.Connect();
}

void TVantor3D_Network::SocketSessionConnected(int error) {
  if (error != 0) {
    WriteLog("Could not connect to server");
    return;
  }
  WriteLog("Connected to server");
  Socket.SendStr(LoginLine());
}

std::string TVantor3D_Network::LoginLine() const {
  return "GAME" + LoginField("USER", UserName) + LoginField("PASS", Password) +
         LoginField("DNAME", DisplayName) + LoginField("GAMEID", GameID) + "\r\n";
}

void TVantor3D_Network::SocketDataAvailable(const std::string& text) {
  std::string command;
  std::string payload;
  if (!SplitMessage(text, command, payload)) return;
  if (command == "PING") {
    SendCommand("PONG", "");
  } else if (command == "KICK") {
    Disconnect();
  }
  LogFromServer(Shown(command) + " - " + ShownPayload(WithoutSecret(payload, Password)));
}

void TVantor3D_Network::ClientConnect(TVantor3D_NetClient& client, int error) {
  LogFromClients("Client connect - " + Platform::SocketErrorText(error));
  client.OnDataAvailable = [&client](const std::string& text) { client.DataAvailable(text); };
  client.StartSession(GameID, HostPassword);
  client.SendPing();
}

void TVantor3D_Network::ClientDisconnect(TVantor3D_NetClient& client, Platform::CloseReason reason,
                                         int) {
  client.CloseLog();
  const std::string fault = CloseFault(reason);
  if (!fault.empty()) LogFromClients("Client " + client.Identification() + " closed - " + fault);
  LogFromClients("Client disconnected " + client.Identification());
}

void TVantor3D_Network::PingTimer() {
  if (!IsHost) return;
  const std::uint32_t now = TickCount();
  hostLog_.Settle(now);
  for (TVantor3D_NetClient* client : Clients()) {
    if (client->State() != Platform::SocketState::Connected) continue;
    client->SettleLog(now);
    if (!client->LoggedIn &&
        now - client->SessionStartedAt() > TVantor3D_NetClient::kLoginTimeLimit) {
      LogFromClients("Client " + client->Identification() + " closed - no login within " +
                     std::to_string(TVantor3D_NetClient::kLoginTimeLimit / 1000) + " s");
      client->Close();
      continue;
    }
    client->SendPing();
  }
}

std::vector<TVantor3D_NetClient*> TVantor3D_Network::Clients() const {
  std::vector<TVantor3D_NetClient*> clients;
  for (Platform::LineConnection* client : Server.Clients()) {
    clients.push_back(static_cast<TVantor3D_NetClient*>(client));
  }
  return clients;
}

int TVantor3D_Network::ReadField(std::string_view text, std::string& key, std::string& value) {
  const std::size_t first = text.find('=');
  if (first == std::string_view::npos) return -1;
  const std::size_t second = text.find('=', first + 1);
  if (second == std::string_view::npos) return -1;
  // Digits only and within a 32-bit count: a sign or a number too long for one ends the login.
  const std::string_view lengthText = text.substr(first + 1, second - first - 1);
  std::uint32_t length = 0;
  const auto [end, error] =
      std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
  if (lengthText.empty() || error != std::errc() || end != lengthText.data() + lengthText.size() ||
      length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return -1;
  }
  key = std::string(text.substr(0, first));
  value = std::string(text.substr(second + 1, length));
  return static_cast<int>(key.size() + lengthText.size() + value.size() + 2);
}
