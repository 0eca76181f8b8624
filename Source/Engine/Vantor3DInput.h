// The engine's named input actions: each action name is bound to one input code in the
// program-wide binding array, which the framework's input component brings up to date at every
// poll. Also the display names of all input codes, joysticks included, and the bindings dump.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/SarvoInput.h"

namespace Platform {
class Form;
}

class TVantor3D_Input {
 public:
  // The input component belongs to the owner's window; the service holds it for its lifetime.
  explicit TVantor3D_Input(Platform::Form* owner);
  ~TVantor3D_Input();
  TVantor3D_Input(const TVantor3D_Input&) = delete;
  TVantor3D_Input& operator=(const TVantor3D_Input&) = delete;

  // Sets up the devices and switches the mouse and every joystick on.
  void Initialize();
  void Poll();

  int Count() const;
  // The index of the first binding of the exact name, or -1.
  int Find(const std::string& name) const;
  // Binds the name to the code, moving an existing binding; answers the binding's index.
  int Bind(const std::string& name, std::int32_t code);
  // Whether the bound action is down, with its axis value and whether it went down at the last
  // poll; false, leaving axis and justPressed alone, for an unbound name.
  bool GetAction(const std::string& name, std::int32_t& axis, bool& justPressed) const;
  std::int32_t MakeKey(std::int32_t virtualKey) const;
  // Removes the binding at index, moving the later ones down; nothing for an index of none.
  void Delete(int index);
  void DeleteByName(const std::string& name);
  void Clear();
  std::string KeyName(std::int32_t code) const;
  void LogBindings() const;

  TSarvoInput* InputComponent() const { return input_.get(); }

 private:
  std::unique_ptr<TSarvoInput> input_;
};
