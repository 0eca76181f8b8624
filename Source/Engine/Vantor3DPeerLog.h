// What a network peer can make the log write: its text cut to a length and shown on one line
// (line breaks and other control characters written as "\xNN", so no peer can start a log line
// of its own), and the lines it causes held to a number per second of the network's clock, the
// rest counted in one summary line. Used by the network service; writes through WriteLog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// A peer's text as the log shows it: control characters escaped, at most `limit` characters in
// all, followed by the count of the peer's characters cut off.
std::string PeerLogText(std::string_view text, std::size_t limit);

// Holds lines to a number per second; the lines past it are counted and reported in one line,
// "<lead> - N log lines left out", when a later second begins (at the next line or Settle) or
// when the source is done (Close). What passes may go on to a wider budget shared by several
// sources, whose own lines past its number are counted there in the same way.
class TVantor3D_PeerLogBudget {
 public:
  TVantor3D_PeerLogBudget(std::size_t linesPerSecond, std::string lead,
                          TVantor3D_PeerLogBudget* wider = nullptr);

  // The name that summary lines begin with.
  void SetLead(std::string lead) { lead_ = std::move(lead); }
  // Writes the line at `now` (milliseconds of a clock that wraps at 2^32), or counts it.
  void Write(std::uint32_t now, const std::string& line);
  // Reports the lines left out once their second is over.
  void Settle(std::uint32_t now);
  // Reports every line left out so far.
  void Close(std::uint32_t now);
  std::size_t LeftOut() const { return leftOut_; }

 private:
  static constexpr std::uint32_t kSecond = 1000;  // milliseconds

  void Pass(std::uint32_t now, const std::string& line);
  void Report(std::uint32_t now);

  std::size_t linesPerSecond_;
  std::string lead_;
  TVantor3D_PeerLogBudget* wider_;
  bool started_ = false;
  std::uint32_t secondStartedAt_ = 0;
  std::size_t written_ = 0;  // in the current second
  std::size_t leftOut_ = 0;
};
