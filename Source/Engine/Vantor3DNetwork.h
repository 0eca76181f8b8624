// The engine's network service: a host that accepts clients, checks their logins and pings
// them every 100 ms, and a client that logs into a host and answers its pings, over TCP in
// lines of a four-character command, a payload and CR LF. Every event goes to the log; what a
// peer makes it write is cut, shown on one line and held to a rate (Vantor3DPeerLog). The
// sockets are served by the main loop's poller between frames (Platform/Net); the ping clock is
// a window timer (Platform/App). Registers the console commands "netstat" and "disconnect".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DPeerLog.h"
#include "Platform/App/WindowTimer.h"
#include "Platform/Net/ListenSocket.h"

class TVantor3D_Network;

// One connection the host accepted, with its login and ping state.
class TVantor3D_NetClient : public Platform::LineConnection {
 public:
  // A connection that has not logged in by then is closed.
  static constexpr std::uint32_t kLoginTimeLimit = 30000;  // milliseconds
  // A connection is closed at its third refused login: a client that speaks the protocol leaves
  // at the first KICK, so more tries can only be guesses.
  static constexpr int kLoginAttemptLimit = 3;
  // Log lines that one connection's messages may cause in a second.
  static constexpr std::size_t kLogLinesPerSecond = 20;

  TVantor3D_NetClient(TVantor3D_Network& network, Platform::SocketPoller& poller);

  bool LoggedIn = false;
  std::string ExpectedGameID;
  std::string ExpectedPassword;
  std::string UserName;
  std::string Password;
  std::string DisplayName;
  std::uint32_t Ping = 0;  // milliseconds from PING to PONG, 0 to 999
  bool PongSeen = false;
  std::uint32_t PingSentAt = 0;

  void StartSession(const std::string& gameId, const std::string& password);
  void SendPing();
  // 0: logged in; 2: wrong game id; 3: wrong password; 6: no user or display name.
  int CheckLogin(std::string_view payload);
  void LogLine(const std::string& command, const std::string& payload);
  void DataAvailable(const std::string& text);
  void SendCommand(const std::string& command, const std::string& payload);

  std::uint32_t SessionStartedAt() const { return sessionStartedAt_; }
  // The peer's address, and the user name once logged in: how the log names the connection.
  std::string Identification() const;
  // Writes a line this connection's messages caused, within its budget.
  void Log(const std::string& line);
  // Reports the lines the budget left out once their second is over.
  void SettleLog(std::uint32_t now);
  // Reports the lines the budget left out; the connection is done.
  void CloseLog();

 private:
  void RefuseLogin(const std::string& logged, const std::string& reason);

  TVantor3D_Network& network_;
  TVantor3D_PeerLogBudget log_;
  int refusedLogins_ = 0;
  std::uint32_t sessionStartedAt_ = 0;
  bool pingSent_ = false;
};

class TVantor3D_Network {
 public:
  // The address a host listens on unless it is given another.
  static constexpr const char* kDefaultHostAddress = "127.0.0.1";
  // Log lines that all the host's connections together may cause in a second, their comings and
  // goings included, and lines that the host a client is connected to may cause.
  static constexpr std::size_t kHostLogLinesPerSecond = 100;
  static constexpr std::size_t kServerLogLinesPerSecond = 20;
  // Characters of one peer's text (a payload, a user name) that a log line shows.
  static constexpr std::size_t kPeerTextLimit = 256;

  explicit TVantor3D_Network(Platform::SocketPoller& poller = Platform::SocketPoller::Main());
  TVantor3D_Network(const TVantor3D_Network&) = delete;
  TVantor3D_Network& operator=(const TVantor3D_Network&) = delete;

  bool IsHost = false;
  std::string GameID;
  std::string HostPassword;
  std::string UserName;
  std::string Password;
  std::string DisplayName;
  Platform::WindowTimer PingClock;
  Platform::LineConnection Socket;
  Platform::ListenSocket Server;
  // Milliseconds of a clock that wraps at 2^32, like the system's tick count.
  std::function<std::uint32_t()> TickCount;

  // Ends any earlier session, listens on the address and starts the ping clock; false, with a
  // log line, when the address cannot be listened on. Port 0 picks a free port.
  bool StartHost(std::uint16_t port, const std::string& gameId, const std::string& password,
                 const std::string& address = kDefaultHostAddress);
  // Ends any earlier session and starts the lookup of the host; the socket's events carry on.
  void Connect(const std::string& address, std::uint16_t port, const std::string& user,
               const std::string& password, const std::string& displayName,
               const std::string& gameId);

  bool IsConnected() const;
  void Disconnect();
  void SendCommand(const std::string& command, const std::string& payload);
  void ConsoleCommand(const std::string& name, const std::string& arguments);

  void SocketDnsLookupDone(int error);
  void SocketSessionConnected(int error);
  void SocketDataAvailable(const std::string& text);
  void ClientConnect(TVantor3D_NetClient& client, int error);
  void ClientDisconnect(TVantor3D_NetClient& client, Platform::CloseReason reason, int error);
  void PingTimer();

  // Reads one login field, key "=" length "=" value, from the front of the text; answers the
  // characters it took, or -1 when the text holds no whole field.
  static int ReadField(std::string_view text, std::string& key, std::string& value);
  // The host's connections, oldest first.
  std::vector<TVantor3D_NetClient*> Clients() const;

 private:
  friend class TVantor3D_NetClient;

  std::string LoginLine() const;
  // Lines of the host's connections, and of the host this client is connected to.
  void LogFromClients(const std::string& line) { hostLog_.Write(TickCount(), line); }
  void LogFromServer(const std::string& line) { serverLog_.Write(TickCount(), line); }

  TVantor3D_PeerLogBudget hostLog_;
  TVantor3D_PeerLogBudget serverLog_;
};
