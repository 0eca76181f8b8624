/*
 * Builds the track from the map's dummies and follows each aircraft round it. Loading collects the
 * candidates, drops those that cannot form an unbroken sequence and then sorts, so that a
 * checkpoint's place in the list equals its Index. UpdateRace relies on that equality when it
 * compares list positions with LastCheckpoint. Progress is kept on the aircraft, not in the race.
 */
#include "Game/Game_Race.h"

#include <set>
#include <string>
#include <utility>

#include "Base/TextRules.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Game/VehicleList.h"

namespace {

constexpr int kMaxSortDepth = 1000;

}  // namespace

TGame_Race::TGame_Race(TVehicleList& vehicles) : vehicles_(vehicles) {
  for (const auto& vehicle : vehicles_.Vehicles)
    vehicle->RaceData = std::make_unique<TVehicleGameRaceData>();
}

std::int32_t TGame_Race::NextCheckpoint(std::int32_t index) const {
  // With four checkpoints, 3 leads back to 0, and the starting value -1 leads to 0 as well.
  return index == static_cast<std::int32_t>(Checkpoints.size()) - 1 ? 0 : index + 1;
}

void TGame_Race::LoadCheckpoints() { LoadCheckpoints(*Engine->Dummies); }

void TGame_Race::LoadCheckpoints(const TVantor3D_DummyActorList& dummies) {
  for (int i = 0; i < dummies.DummyCount(); ++i) {
    const TVantor3D_DummyActor& dummy = *dummies.Dummy(i);
    std::string flag;
    if (!dummy.GetVar(DummyVarNames::Checkpoint, flag) || Base::LowerCaseAscii(flag) != "true" ||
        !dummy.HasVar(DummyVarNames::TrackID))
      continue;
    auto checkpoint = std::make_unique<TCheckpoint>();
    try {
      std::int32_t radius = 0;
      checkpoint->Radius = dummy.GetIntegerVar(DummyVarNames::Radius, radius)
                               ? static_cast<float>(radius)
                               : kDefaultCheckpointRadius;
      dummy.GetIntegerVar(DummyVarNames::CheckpointIndex, checkpoint->Index);
    } catch (const EVantor3DConvertError&) {
      WriteLog("Error @ checkpoint " + dummy.Name);
      // A number that cannot be converted costs this checkpoint alone; the loop goes on with the
      // next dummy.
      continue;
    }
    checkpoint->Position = dummy.Position;
    Checkpoints.push_back(std::move(checkpoint));
  }
  if (Checkpoints.empty()) WriteLog("No checkpoints in this map: the race counts no laps");
  DropUnorderableCheckpoints();
  SortCheckpoints(0);
}

void TGame_Race::DropUnorderableCheckpoints() {
  std::set<std::int32_t> indexes;
  std::vector<std::unique_ptr<TCheckpoint>> kept;
  for (auto& checkpoint : Checkpoints) {
    // insert reports false for a repeated index, so the first checkpoint in the list with that
    // index stays.
    if (!indexes.insert(checkpoint->Index).second) {
      WriteLog("Checkpoint " + std::to_string(checkpoint->Index) +
               " dropped: another checkpoint has that index");
      continue;
    }
    kept.push_back(std::move(checkpoint));
  }
  // The track runs from index 0 up to the first index that no checkpoint has.
  std::int32_t end = 0;
  while (indexes.count(end) != 0) ++end;
  Checkpoints.clear();
  for (auto& checkpoint : kept) {
    const std::string dropped = "Checkpoint " + std::to_string(checkpoint->Index) + " dropped: ";
    if (checkpoint->Index < 0) {
      WriteLog(dropped + "indexes start at 0");
      continue;
    }
    // With indexes 0, 1, 3 and 4, end is 2, so both 3 and 4 are dropped.
    if (checkpoint->Index >= end) {
      WriteLog(dropped + "no checkpoint has index " + std::to_string(end));
      continue;
    }
    Checkpoints.push_back(std::move(checkpoint));
  }
}

void TGame_Race::SortCheckpoints(int depth) {
  bool swapped = false;
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(Checkpoints.size()); ++p) {
    const std::int32_t index = Checkpoints[p]->Index;
    if (index == p) continue;
    // Each exchange puts one checkpoint into its final place: 2, 0, 1 becomes 1, 0, 2 and then 0,
    // 1, 2. An index outside the list would make at throw, which the dropping beforehand rules
    // out.
    std::swap(Checkpoints.at(index), Checkpoints[p]);
    WriteLog("Checkpoint " + std::to_string(index) + " swapped with " + std::to_string(p));
    swapped = true;
  }
  if (swapped && depth < kMaxSortDepth) SortCheckpoints(depth + 1);
}

void TGame_Race::UpdateRace(float /*dt*/) {
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(Checkpoints.size()); ++p) {
    const TCheckpoint& checkpoint = *Checkpoints[p];
    for (const auto& vehicle : vehicles_.Vehicles) {
      const TVector3 position = vehicle->BodyPosition();
      // Aircraft that joined after the race object was built get their data here.
      if (!vehicle->RaceData) vehicle->RaceData = std::make_unique<TVehicleGameRaceData>();
      TVehicleGameRaceData& race = *vehicle->RaceData;
      // On a track of one checkpoint the next one after 0 is 0 again; without this test an
      // aircraft staying inside would gain a lap every frame.
      if (race.LastCheckpoint == p) continue;
      if (checkpoint.Index != NextCheckpoint(race.LastCheckpoint) ||
          !checkpoint.Contains(position, kCheckpointMargin))
        continue;
      WriteLog("Checkpoint!!!");
      // The first pass, from -1, counts too, so Laps is 1 as soon as checkpoint 0 is first
      // reached.
      if (checkpoint.Index == 0) {
        ++race.Laps;
        WriteLog("LAP !!!");
      }
      race.LastCheckpoint = checkpoint.Index;
    }
  }
}
