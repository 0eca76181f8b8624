// The network host under load on the loopback address: 200 clients of the engine's own network
// service connect, log in and answer the host's pings for 10 s, all on this thread. Reports the
// host's main-loop time per turn (the loop serves the host's sockets and its ping clock) and
// fails the run when a login fails, a ping reaches 999 or a connection is lost.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Engine/Vantor3DLog.h"
#include "Support/NetworkLoad.h"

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

}  // namespace
