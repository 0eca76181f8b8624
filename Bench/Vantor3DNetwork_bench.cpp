// The network host under load on the loopback address: 200 clients of the engine's own network
// service connect, log in and answer the host's pings for 10 s, all on this thread. Reports the
// host's main-loop time per turn (the loop serves the host's sockets and its ping clock) and
// fails the run when a login fails, a ping reaches 999 or a connection is lost.
// A second case floods the host: 50 logged-in clients send 4 KB CHAT lines for 10 s, and the
// run reports the lines and bytes the log gained.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DLog.h"
#include "Support/NetworkLoad.h"
#include "Support/TestEnvironment.h"

namespace {

void BM_NetworkHost200Clients(benchmark::State& state) {
  CreateLogForm();
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const ZindarTest::NetworkLoadResult result =
        ZindarTest::RunNetworkLoad(clients, std::chrono::seconds(10));
    state.counters["logged_in"] = result.loggedIn;
    state.counters["connections_lost"] = clients - result.hostConnections;
    state.counters["clients_disconnected"] = clients - result.connectedClients;
    state.counters["highest_ping_ms"] = result.highestPing;
    state.counters["ping_samples"] = result.pingSamples;
    state.counters["pongs_missing"] = result.pongsMissing;
    state.counters["seconds_to_login"] = result.secondsToLogin;
    state.counters["loop_turns"] = result.loopTurns;
    state.counters["turn_mean_us"] = result.meanTurnMicroseconds;
    state.counters["turn_p99_us"] = result.turnMicrosecondsP99;
    state.counters["turn_max_us"] = result.highestTurnMicroseconds;
    state.counters["turn_cpu_p99_us"] = result.turnCpuMicrosecondsP99;
    state.counters["turn_cpu_max_us"] = result.highestTurnCpuMicroseconds;
    state.counters["login_turn_max_us"] = result.highestLoginTurnMicroseconds;
    if (result.loggedIn != clients || result.hostConnections != clients ||
        result.connectedClients != clients || result.highestPing >= 999 ||
        result.pongsMissing != 0 || result.pingSamples == 0) {
      state.SkipWithError("a login failed, a ping reached 999 or a connection was lost");
    }
  }
}
BENCHMARK(BM_NetworkHost200Clients)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

void BM_NetworkChatFlood(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int clientCount = static_cast<int>(state.range(0));
  TVantor3DLogForm log;
  TVantor3DLogForm* const previous = Vantor3DLogForm;
  Vantor3DLogForm = &log;
  for (auto _ : state) {
    TVantor3D_Network host;
    host.StartHost(0, "race", "");
    Platform::SocketPoller clientPoller;
    std::vector<std::unique_ptr<TVantor3D_Network>> clients;
    for (int index = 0; index < clientCount; ++index) {
      clients.push_back(std::make_unique<TVantor3D_Network>(clientPoller));
      clients.back()->Connect("127.0.0.1", host.Server.LocalPort(), "pilot" + std::to_string(index),
                              "", "Pilot", "race");
    }
    const auto serve = [&] {
      Platform::Application::Instance().ProcessMessages();
      clientPoller.Poll(1);
    };
    const auto loggedIn = [&] {
      int count = 0;
      for (const TVantor3D_NetClient* connection : host.Clients()) count += connection->LoggedIn;
      return count;
    };
    for (const auto end = Clock::now() + std::chrono::seconds(5);
         loggedIn() < clientCount && Clock::now() < end;) {
      serve();
    }
    const std::size_t linesBefore = log.LineCount();
    const std::string payload(4090, 'x');  // with "CHAT" and its end, a line of 4 KB
    for (const auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
      for (const auto& client : clients) client->SendCommand("CHAT", payload);
      serve();
    }
    state.counters["logged_in"] = loggedIn();
    state.counters["log_lines"] = static_cast<double>(log.LineCount() - linesBefore);
    for (auto& client : clients) client->Disconnect();
    clientPoller.Poll(0);
    host.Disconnect();
  }
  ZindarTest::TempFolder folder;
  const std::filesystem::path dump = folder.Path() / "flood.txt";
  log.SaveLog(dump);
  state.counters["log_bytes"] = static_cast<double>(std::filesystem::file_size(dump));
  Vantor3DLogForm = previous;
}
BENCHMARK(BM_NetworkChatFlood)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
