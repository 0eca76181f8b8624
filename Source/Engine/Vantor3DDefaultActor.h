// The base of every item a map places in the world (triggers, sound items, dummies, emitters,
// lights, mesh items, bones, models), the item line they share, and the pieces every item list
// uses: reading a map section of items and lookups by name and ID.
//
// Item line: pairs of key, "=", value, each closed by ";", e.g.
//   Light=Lamp;Pos=(0,100000,0);Rot=(0,0,0);Scale=(100000,100000,100000);Radius=200000;
// The first pair names the kind and the item; keys are compared in lower case; a pair after the
// last ";" is never applied.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Base/CharSearch.h"
#include "Base/TextRules.h"
#include "Engine/Vantor3DUtils.h"

// Receives one pair of an item line: the key in lower case and the value as written. Both views
// last only for the call.
using TItemPairHandler = std::function<void(std::string_view key, std::string_view value)>;

// Pair style: each pair splits at its first "=", so a value may hold "=". A template, so that the
// kinds' handlers are inlined into the walk over the line; handle is called as for
// TItemPairHandler. A key, which is short, is lowered eight characters at a time into a buffer on
// the stack (longer keys go through a string).
template <class Handler>
void ForEachItemPair(std::string_view line, Handler&& handle) {
  constexpr std::size_t kShortKey = 32;
  char shortKey[kShortKey + 8];  // lowered eight characters at a time
  std::string longKey;
  const char* pair = line.data();
  const char* const end = pair + line.size();
  while (const char* const close = Base::FindChar(pair, end, ';')) {
    const char* const equals = Base::FindChar(pair, close, '=');
    if (equals == nullptr) {
      handle(std::string_view(), std::string_view(pair, static_cast<std::size_t>(close - pair)));
    } else {
      const auto keySize = static_cast<std::size_t>(equals - pair);
      std::string_view key;
      if (keySize <= kShortKey) {
        std::size_t at = 0;
        for (; at < keySize && end - (pair + at) >= 8; at += 8) {
          std::uint64_t eight = 0;
          std::memcpy(&eight, pair + at, 8);
          eight = Base::LowerAsciiEight(eight);
          std::memcpy(shortKey + at, &eight, 8);
        }
        for (; at < keySize; ++at) shortKey[at] = Base::LowerAsciiChar(pair[at]);
        key = std::string_view(shortKey, keySize);
      } else {
        Base::LowerCaseAsciiInto(std::string_view(pair, keySize), longKey);
        key = longKey;
      }
      handle(key, std::string_view(equals + 1, static_cast<std::size_t>(close - equals - 1)));
    }
    pair = close + 1;
  }
}
// Mesh item style: every "=" is dropped, the first one of a pair only ending the key.
void ForEachMeshItemPair(std::string_view line, const TItemPairHandler& handle);
// The same walk, each key handed over as written (render-target script parameters).
void ForEachPairAsWritten(std::string_view line, const TItemPairHandler& handle);
// Appends key=value; to the line.
void AppendItemPair(std::string& line, std::string_view key, std::string_view value);

class TVantor3D_DefaultActor {
 public:
  virtual ~TVantor3D_DefaultActor() = default;

  // Kinds that never appear in a map line (bones, models) keep these, which read and write
  // nothing.
  virtual void LoadFromString(std::string_view /*line*/) {}
  virtual void SaveToString(std::string& line) const { line.clear(); }

  std::string GetName() const { return Name; }
  void SetName(const std::string& name) { Name = name; }
  std::int32_t GetID() const { return ID; }
  void SetID(std::int32_t id) { ID = id; }

  std::string Name;
  std::int32_t ID = 0;  // unique within the owning list
  TVector3 Position;
  TVector3 Rotation;  // radians: yaw in x, pitch in y, roll in z
  TVector3 Scale;

 protected:
  // Applies the kind's first key ("light", ...) to Name and "pos", "rot", "scale" to the
  // transform; answers whether the key was one of these. A conversion error passes through.
  // Inline, so that the kind's key word is a constant where each kind compares with it.
  bool ApplyCommonPair(std::string_view kindKey, std::string_view key, std::string_view value) {
    if (key == kindKey) {
      Name = value;
    } else if (key == "pos") {
      StrToVec3(value, Position);
    } else if (key == "rot") {
      StrToVec3(value, Rotation);
    } else if (key == "scale") {
      StrToVec3(value, Scale);
    } else {
      return false;
    }
    return true;
  }
  // The start every kind's line shares: Kind=Name;Pos=...;Rot=...;Scale=...;
  std::string CommonPairsText(std::string_view kindName) const;
};

// The kind's part of reading a section: makes an item under the generated name (drawing its ID)
// and has it read the line. A list that refuses the name skips the line.
using TSectionItemMaker = std::function<void(const std::string& name, std::string_view line)>;

// Reads the lines of a map section of items (the marker line, the item lines and "END}"): after
// the marker, every non-empty line holding "=" becomes an item named prefix + Random(99999); a
// non-empty line without "=" stops the reading with failure; "END}" ends it with success.
// Conversion errors pass through to the map reader, noted with their line's place in the section.
bool ReadItemSection(std::span<const std::string_view> lines, std::string_view marker,
                     std::string_view namePrefix, const TSectionItemMaker& makeItem);

// The index of the last item with exactly this name or ID, or -1. Items are pointer-like
// (std::unique_ptr or plain pointers to actors).
template <class Items>
int IndexOfActorName(const Items& items, std::string_view name) {
  for (int index = static_cast<int>(items.size()) - 1; index >= 0; --index) {
    if (items[index]->Name == name) return index;
  }
  return -1;
}

template <class Items>
int IndexOfActorId(const Items& items, std::int32_t id) {
  for (int index = static_cast<int>(items.size()) - 1; index >= 0; --index) {
    if (items[index]->ID == id) return index;
  }
  return -1;
}
