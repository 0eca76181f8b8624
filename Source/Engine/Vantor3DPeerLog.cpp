// Peer text for the log and the per-second budget of peer-caused log lines.
#include "Engine/Vantor3DPeerLog.h"

#include <utility>

#include "Engine/Vantor3DLog.h"

namespace {

// Shows peer text in a bounded, escaped form and passes log lines through a per-second budget that
// counts the excess. Write settles the finished second before it opens a new one, so the summary
// of lines left out comes ahead of the new second's first line. A budget with a wider one hands it
// both its lines and its summaries; the last budget in the chain calls WriteLog.
bool IsControl(unsigned char character) { return character < 0x20 || character == 0x7F; }

}  // namespace

std::string PeerLogText(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  std::size_t taken = 0;
  for (; taken < text.size(); ++taken) {
    const auto code = static_cast<unsigned char>(text[taken]);
    const std::size_t width = IsControl(code) ? 4 : 1;
    // An escape is never split: with limit 5, "ab" and a line break would need 6 characters, so
    // the result is "ab... (1 more characters)".
    if (shown.size() + width > limit) break;
    if (width == 1) {
      shown += static_cast<char>(code);
    } else {
      shown += "\\x";
      shown += kHex[code >> 4];
      shown += kHex[code & 0xF];
    }
  }
  if (taken < text.size()) {
    shown += "... (" + std::to_string(text.size() - taken) + " more characters)";
  }
  return shown;
}

TVantor3D_PeerLogBudget::TVantor3D_PeerLogBudget(std::size_t linesPerSecond, std::string lead,
                                                 TVantor3D_PeerLogBudget* wider)
    : linesPerSecond_(linesPerSecond), lead_(std::move(lead)), wider_(wider) {}

void TVantor3D_PeerLogBudget::Write(std::uint32_t now, const std::string& line) {
  Settle(now);
  if (!started_ || now - secondStartedAt_ >= kSecond) {
    started_ = true;
    secondStartedAt_ = now;
    written_ = 0;
  }
  if (written_ < linesPerSecond_) {
    ++written_;
    Pass(now, line);
  } else {
    ++leftOut_;
  }
}

void TVantor3D_PeerLogBudget::Settle(std::uint32_t now) {
  // The unsigned difference stays right when the clock wraps: from 4294967000 to 500 is 796 ms.
  if (leftOut_ > 0 && now - secondStartedAt_ >= kSecond) Report(now);
}

void TVantor3D_PeerLogBudget::Close(std::uint32_t now) {
  if (leftOut_ > 0) Report(now);
}

void TVantor3D_PeerLogBudget::Pass(std::uint32_t now, const std::string& line) {
  if (wider_ != nullptr) {
    wider_->Write(now, line);
  } else {
    WriteLog(line);
  }
}

void TVantor3D_PeerLogBudget::Report(std::uint32_t now) {
  const std::size_t count = leftOut_;
  leftOut_ = 0;
  // The summary goes past this budget's own count, but a wider budget may still hold it back.
  Pass(now, lead_ + " - " + std::to_string(count) + " log lines left out");
}
