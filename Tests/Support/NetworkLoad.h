// A bounded load run of the network service on the loopback address: one host on the main
// loop's poller, served by the application loop as in the game, and many clients of the same
// service on a poller of their own, all on this thread. The run ends by itself after its time;
// it reports the logins, the pings the host measured, the connections lost and the host's
// main-loop time per turn. Shared by the network tests and the network benchmark.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DNetwork.h"
#include "Platform/App/Application.h"
#include "Platform/Net/SocketPoller.h"

namespace ZindarTest {

struct NetworkLoadResult {
  int clients = 0;
  int loggedIn = 0;               // host-side connections logged in at the end
  int connectedClients = 0;       // clients still connected at the end
  int hostConnections = 0;        // connections the host still holds at the end
  std::uint32_t highestPing = 0;  // over every sample once all had logged in
  int pingSamples = 0;
  int pongsMissing = 0;  // samples whose connection had not answered within 999 ms
  // The host's loop turns once every connection had logged in, and the longest before that.
  int loopTurns = 0;
  double highestLoginTurnMicroseconds = 0;
  double meanTurnMicroseconds = 0;
  double highestTurnMicroseconds = 0;
  double turnMicrosecondsP99 = 0;
  // The thread's processor time of the longest turn and of the 99th percentile: the work
  // itself, without the waits of a crowded machine.
  double highestTurnCpuMicroseconds = 0;
  double turnCpuMicrosecondsP99 = 0;
  double secondsToLogin = 0;  // until every connection had logged in
};

// The process may need more descriptors than its soft limit: both ends of every connection.
inline void RaiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

inline double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

inline NetworkLoadResult RunNetworkLoad(int clientCount, std::chrono::milliseconds duration) {
  using Clock = std::chrono::steady_clock;
  RaiseOpenFileLimit(static_cast<rlim_t>(clientCount) * 2 + 256);
  NetworkLoadResult result;
  result.clients = clientCount;

  TVantor3D_Network host;
  if (!host.StartHost(0, "race", "letmein")) return result;
  Platform::SocketPoller clientPoller;
  std::vector<std::unique_ptr<TVantor3D_Network>> clients;
  for (int index = 0; index < clientCount; ++index) {
    clients.push_back(std::make_unique<TVantor3D_Network>(clientPoller));
    clients.back()->Connect("127.0.0.1", host.Server.LocalPort(), "pilot" + std::to_string(index),
                            "letmein", "Pilot " + std::to_string(index), "race");
  }

  std::vector<double> turns;
  std::vector<double> cpuTurns;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + duration;
  Clock::time_point nextSample = start;
  bool allLoggedIn = false;
  while (Clock::now() < end) {
    const Clock::time_point before = Clock::now();
    const double cpuBefore = ThreadCpuMicroseconds();
    Platform::Application::Instance().ProcessMessages();
    const double cpuTurn = ThreadCpuMicroseconds() - cpuBefore;
    const double turn = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
    if (allLoggedIn) {
      turns.push_back(turn);
      cpuTurns.push_back(cpuTurn);
    } else {
      result.highestLoginTurnMicroseconds = std::max(result.highestLoginTurnMicroseconds, turn);
    }
    clientPoller.Poll(1);

    const Clock::time_point now = Clock::now();
    if (now < nextSample) continue;
    nextSample = now + std::chrono::milliseconds(100);
    const std::vector<TVantor3D_NetClient*> connections = host.Clients();
    if (!allLoggedIn) {
      allLoggedIn = static_cast<int>(connections.size()) == clientCount &&
                    std::all_of(connections.begin(), connections.end(),
                                [](const TVantor3D_NetClient* c) { return c->LoggedIn; });
      if (allLoggedIn) result.secondsToLogin = std::chrono::duration<double>(now - start).count();
      continue;
    }
    const std::uint32_t tick = host.TickCount();
    for (const TVantor3D_NetClient* connection : connections) {
      ++result.pingSamples;
      result.highestPing = std::max(result.highestPing, connection->Ping);
      if (!connection->PongSeen && tick - connection->PingSentAt > 999) ++result.pongsMissing;
    }
  }

  const std::vector<TVantor3D_NetClient*> connections = host.Clients();
  result.hostConnections = static_cast<int>(connections.size());
  result.loggedIn =
      static_cast<int>(std::count_if(connections.begin(), connections.end(),
                                     [](const TVantor3D_NetClient* c) { return c->LoggedIn; }));
  result.connectedClients = static_cast<int>(std::count_if(
      clients.begin(), clients.end(), [](const auto& client) { return client->IsConnected(); }));
  result.loopTurns = static_cast<int>(turns.size());
  if (!turns.empty()) {
    double total = 0;
    for (double turn : turns) total += turn;
    result.meanTurnMicroseconds = total / static_cast<double>(turns.size());
    std::sort(turns.begin(), turns.end());
    result.highestTurnMicroseconds = turns.back();
    result.turnMicrosecondsP99 = turns[turns.size() * 99 / 100];
    std::sort(cpuTurns.begin(), cpuTurns.end());
    result.highestTurnCpuMicroseconds = cpuTurns.back();
    result.turnCpuMicrosecondsP99 = cpuTurns[cpuTurns.size() * 99 / 100];
  }
  // The clients leave before the host, which then reports each departure.
  for (auto& client : clients) client->Disconnect();
  clientPoller.Poll(0);
  host.Disconnect();
  return result;
}

}  // namespace ZindarTest
