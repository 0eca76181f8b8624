// The race rules: the checkpoints of the track, read from the map's dummies and kept in index
// order, and every aircraft's passes and laps, written to the log. Checkpoints are passed in index
// order; each pass of checkpoint 0 counts a lap. Depends on the engine's dummy list and the
// aircraft list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Checkpoint.h"

class TVantor3D_DummyActorList;
class TVehicleList;

// One aircraft's race state.
struct TVehicleGameRaceData {
  std::int32_t LastCheckpoint = -1;  // the index passed last; -1 before the first
  std::int32_t Laps = 0;
};

// A pass needs the aircraft this much nearer than the checkpoint's radius.
inline constexpr float kCheckpointMargin = 50;
inline constexpr float kDefaultCheckpointRadius = 256;

class TGame_Race {
 public:
  explicit TGame_Race(TVehicleList& vehicles);

  std::int32_t NextCheckpoint(std::int32_t index) const;
  // Appends the checkpoints of the engine's dummies and puts them in index order.
  void LoadCheckpoints();
  void LoadCheckpoints(const TVantor3D_DummyActorList& dummies);
  // One pass of exchanges toward index order, repeated while it exchanged (at most 1001 passes).
  void SortCheckpoints(int depth);
  // Detects passes and laps; dt is not used.
  void UpdateRace(float dt);

  std::vector<std::unique_ptr<TCheckpoint>> Checkpoints;

 private:
  // Keeps the checkpoints whose indexes run from 0 without a gap or a repeat, and logs each one
  // it drops, so that sorting ends in index order.
  void DropUnorderableCheckpoints();

  TVehicleList& vehicles_;
};
