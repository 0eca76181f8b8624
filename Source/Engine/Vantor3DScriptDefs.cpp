// Each function looks its item up again through the engine when it is called. An index outside
// its list (a failed lookup's -1 among them) reads nothing and writes nothing: the out values keep
// what the script had in them. An error out of a service ends the script's call as a runtime
// error; so does any host call of a script that was deleted during that call.
#include "Engine/Vantor3DScriptDefs.h"

#include <exception>
#include <functional>
#include <utility>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DScript.h"
#include "Engine/Vantor3DSound.h"
#include "Platform/App/Application.h"
#include "Platform/Script/Script.h"
#include "Platform/Script/ScriptLibrary.h"

namespace {

using Platform::ScriptArguments;
using Platform::ScriptValue;
using HostBody = std::function<ScriptValue(const ScriptArguments&)>;

ScriptValue None() { return {}; }
// Script booleans travel as the integers 1 and 0.
ScriptValue Boolean(bool value) { return ScriptValue::OfInteger(value ? 1 : 0); }
// Script reals are narrowed to the engine's single precision here, so very small differences
// between script values can be lost.
float SingleAt(const ScriptArguments& a, std::size_t i) { return static_cast<float>(a.Real(i)); }

// Takes three arguments in a row. The camera functions start at 0; the item functions start at 1,
// because argument 0 is their index.
TVector3 VectorAt(const ScriptArguments& a, std::size_t first) {
  return {SingleAt(a, first), SingleAt(a, first + 1), SingleAt(a, first + 2)};
}

// The arguments written must be var parameters in the declaration, laid out as VectorAt reads
// them: x, y, z from the given position.
void WriteVector(const ScriptArguments& a, std::size_t first, const TVector3& v) {
  a.SetOutSingle(first, v.x);
  a.SetOutSingle(first + 1, v.y);
  a.SetOutSingle(first + 2, v.z);
}

int IndexAt(const ScriptArguments& a) { return static_cast<int>(a.Integer(0)); }

TVantor3D_MeshInfo* MeshItem(const ScriptArguments& a) {
  TVantor3D_MeshList& items = Engine->Geometry->MeshList();
  const int index = IndexAt(a);
  // Null for an index outside the list, which GetField and SetField take as nothing to do.
  return index >= 0 && index < items.MeshItemCount() ? items.MeshItemAt(index) : nullptr;
}

// The item's vector field, read into the var parameters after the index, or written from them.
template <class Lookup>
HostBody GetField(Lookup lookup, TVector3 TVantor3D_DefaultActor::*field) {
  // The lookup and the member pointer are captured by value because the body outlives this call.
  // The item itself isn't kept: it is looked up on each call, so a deleted item leaves no stale
  // pointer. The field belongs to the shared base class, which lets one template serve mesh items,
  // emitters and dummies.
  return [lookup, field](const ScriptArguments& a) {
    if (auto* item = lookup(a)) WriteVector(a, 1, item->*field);
    return None();
  };
}
template <class Lookup>
HostBody SetField(Lookup lookup, TVector3 TVantor3D_DefaultActor::*field) {
  // Arguments 1 to 3 are read only after the item is found. For MeshInfoSetPos(2, 10, 0, 5), item
  // 2 gets the position (10, 0, 5).
  return [lookup, field](const ScriptArguments& a) {
    if (auto* item = lookup(a)) item->*field = VectorAt(a, 1);
    return None();
  };
}

// The index goes to the list unchecked by this lambda; the null test is made by the field
// functions that call it.
const auto kEmitter = [](const ScriptArguments& a) {
  return Engine->Particles->Emitter(IndexAt(a));
};
const auto kDummy = [](const ScriptArguments& a) { return Engine->Dummies->Dummy(IndexAt(a)); };

// Turns a search by name into a host function: argument 0 is the name and the list's answer goes
// back unchanged, so a script should test for -1 before it relies on the index.
HostBody IndexOf(std::function<int(const std::string&)> find) {
  return [find = std::move(find)](const ScriptArguments& a) {
    return ScriptValue::OfInteger(find(a.Text(0)));
  };
}

// Loads never nest. While a map is loading (its sections and the level scripts started after
// it), a script's request to load a map or a script or to clear the scene is refused; so is a
// script load from the main block of a script file being loaded. The refusal is logged with the
// request and the script, and the script goes on. A frame's RUN may load and clear freely.
int scriptFileLoads = 0;

// Raises the count for the length of one script file load. The destructor lowers it on an
// exception as well; a count left raised would refuse every later script load.
struct ScriptFileLoad {
  ScriptFileLoad() { ++scriptFileLoads; }
  ~ScriptFileLoad() { --scriptFileLoads; }
  ScriptFileLoad(const ScriptFileLoad&) = delete;
  ScriptFileLoad& operator=(const ScriptFileLoad&) = delete;
};

// True means refused, and the caller must then skip the request. A loading map stops every kind of
// request; a loading script file stops only those with loadsScript set. So the main block of a
// script file may still ask for EngineLoadMap while no map is loading, but its EngineLoadScript is
// refused.
bool Refused(const std::string& script, const std::string& request, bool loadsScript) {
  const char* reason = Engine->Loading                      ? "a map is loading"
                       : loadsScript && scriptFileLoads > 0 ? "a script is loading"
                                                            : nullptr;
  if (!reason) return false;
  if (Vantor3DLogForm)
    Vantor3DLogForm->LogError(request + " in script \"" + script + "\" refused: " + reason);
  return true;
}

// The request as the log shows it, such as EngineLoadMap(x) for a file name x. Argument 0 must be
// that name.
std::string Request(const char* function, const ScriptArguments& a) {
  return std::string(function) + "(" + a.Text(0) + ")";
}

// Adds a script named after the file and loads it, as the main script or a level script.
HostBody LoadScript(const std::string& caller, bool main) {
  // The caller's name is held by reference: it is the name_ member passed in by RegisterFunctions,
  // so the ScriptDefs object must outlive the registered function.
  return [&caller, main](const ScriptArguments& a) {
    if (Refused(caller, Request(main ? "EngineLoadMainScript" : "EngineLoadScript", a), true))
      return Boolean(false);
    // When no ID is left, AddScript gives -1 and Script gives null, and the result below is false.
    TVantor3D_Script* script = Engine->Scripts->Script(Engine->Scripts->AddScript(a.Text(0)));
    // Must be alive while LoadFromFile runs, since that runs the new script's main block, whose
    // own script loads are the ones to refuse. It comes after the Refused test, which would
    // otherwise count this very load.
    const ScriptFileLoad underWay;
    return Boolean(script && script->LoadFromFile(a.Text(0), main));
  };
}

// The last window of the desktop named by the first argument. Its text and visibility functions
// act on its child of the given name, or on the window itself when it has no such child.
TVantor3D_GUIPanel* Window(const ScriptArguments& a) { return Engine->GUI->FindWindow(a.Text(0)); }

}  // namespace

const std::array<const char*, TVantor3D_ScriptDefs::kFunctionCount>&
TVantor3D_ScriptDefs::Declarations() {
  // The position is the link to the code: entry i is registered with bodies[i] in
  // RegisterFunctions. A new function needs its declaration and its body at the same place in both
  // lists, and kFunctionCount raised. The parameter order here also fixes the argument numbers the
  // bodies use.
  static const std::array<const char*, kFunctionCount> declarations = {
      "procedure Log(s : string);",
      "function EngineLoadMap(FileName: string): boolean;",
      "procedure EngineClear",
      "function EngineLoadScript(FileName: string): boolean;",
      "function EngineLoadMainScript(FileName: string): boolean;",
      "procedure CameraGetPosition(var x, y, z : single);",
      "procedure CameraSetPosition(x, y, z : single);",
      "procedure CameraGetRotation(var x, y, z : single);",
      "procedure CameraSetRotation(x, y, z : single);",
      "procedure CameraGetFOV(var FOV : single);",
      "procedure CameraSetFOV(FOV : single);",
      "procedure InputBind(Action: string; Key: integer);",
      "function InputGetAction(Action : string; var Axis: integer): boolean;",
      "function InputMakeKey(AsciiCode: integer): integer;",
      "procedure InputToLog;",
      "procedure InputToDelete(Binding : string);;",
      "procedure InputClear;",
      "function MeshInfoGetIndex(Name : string): integer;",
      "procedure MeshInfoGetPos(Index : integer; var x, y, z : single);",
      "procedure MeshInfoSetPos(Index : integer; x, y, z : single);",
      "procedure MeshInfoGetRot(Index : integer; var x, y, z : single);",
      "procedure MeshInfoSetRot(Index : integer; x, y, z : single);",
      "function EmitterGetIndex(Name : string): integer;",
      "procedure EmitterGetPos(Index : integer; var x, y, z : single);",
      "procedure EmitterSetPos(Index : integer; x, y, z : single);",
      "function DummyGetIndex(Name : string): integer;",
      "procedure DummyGetPos(Index : integer; var x, y, z : single);",
      "procedure DummySetPos(Index : integer; x, y, z : single);",
      "procedure DummyGetRot(Index : integer; var x, y, z : single);",
      "procedure DummySetRot(Index : integer; x, y, z : single);",
      "procedure GUIAddWindow(Name, Texture: string; x, y, Width, Height: single; Dragable: "
      "boolean);",
      "procedure GUIAddButton(Window, Name, Texture: string; x, y, Width, Height: single);",
      "function GUIGetStatus(Window, Component: string): integer;",
      "procedure GUIDeleteWindow(Window: string);",
      "procedure GUISetText(Window, Component, Text: string);",
      "function  GUIGetText(Window, Component: string): String;",
      "procedure GUISetVisible(Window, Component: string; Visible: boolean);",
      "function  GUIGetVisible(Window, Component: string): boolean;",
      "function SoundGetIndex(Name : string): integer;",
      "procedure SoundPlayIndex(Index : integer);",
      "procedure SoundPlayFile(FileName: string; Looped: boolean);",
      "procedure SystemTerminate;",
  };
  return declarations;
}

void TVantor3D_ScriptDefs::RegisterFunctions(Platform::Script& component,
                                             const std::string& scriptName) {
  // The bodies read this name when they are called, for log lines and refusals, not a copy made
  // now.
  name_ = scriptName;
  // In the order of Declarations(). The array is local, but the loop at the end copies each body
  // into its registered function.
  const HostBody bodies[kFunctionCount] = {
      // Log
      [this](const ScriptArguments& a) {
        WriteLog("(Script " + name_ + "): " + a.Text(0));
        return None();
      },
      // EngineLoadMap
      [this](const ScriptArguments& a) {
        // The refusal is tested first, so LoadMap isn't reached while another map is loading; the
        // script sees false for a refusal as for a failed load.
        return Boolean(!Refused(name_, Request("EngineLoadMap", a), false) &&
                       Engine->LoadMap(a.Text(0)));
      },
      // EngineClear
      [this](const ScriptArguments&) {
        // A procedure has no result, so a refused clear shows only in the log and the script goes
        // on.
        if (!Refused(name_, "EngineClear", false)) Engine->ClearScene();
        return None();
      },
      // EngineLoadScript, EngineLoadMainScript
      LoadScript(name_, false),
      LoadScript(name_, true),
      // The camera.
      [](const ScriptArguments& a) {
        WriteVector(a, 0, Engine->Camera->Position);
        return None();
      },
      [](const ScriptArguments& a) {
        Engine->Camera->Position = VectorAt(a, 0);
        return None();
      },
      [](const ScriptArguments& a) {
        WriteVector(a, 0, Engine->Camera->Rotation);
        return None();
      },
      [](const ScriptArguments& a) {
        Engine->Camera->Rotation = VectorAt(a, 0);
        return None();
      },
      [](const ScriptArguments& a) {
        a.SetOutSingle(0, Engine->Camera->FOV);
        return None();
      },
      [](const ScriptArguments& a) {
        Engine->Camera->FOV = SingleAt(a, 0);
        return None();
      },
      // Input actions.
      [](const ScriptArguments& a) {
        Engine->Input->Bind(a.Text(0), static_cast<std::int32_t>(a.Integer(1)));
        return None();
      },
      [](const ScriptArguments& a) {
        // Starts from the value the script's variable already holds, so the variable keeps it if
        // GetAction leaves axis alone. justPressed isn't passed on: the script learns only whether
        // the action is down.
        std::int32_t axis = static_cast<std::int32_t>(a.Out(1).integer);
        bool justPressed = false;
        const bool down = Engine->Input->GetAction(a.Text(0), axis, justPressed);
        a.SetOutInteger(1, axis);
        return Boolean(down);
      },
      [](const ScriptArguments& a) {
        return ScriptValue::OfInteger(
            Engine->Input->MakeKey(static_cast<std::int32_t>(a.Integer(0))));
      },
      [](const ScriptArguments&) {
        Engine->Input->LogBindings();
        return None();
      },
      [](const ScriptArguments& a) {
        Engine->Input->DeleteByName(a.Text(0));
        return None();
      },
      [](const ScriptArguments&) {
        Engine->Input->Clear();
        return None();
      },
      // Mesh items.
      IndexOf([](const std::string& name) {
        return Engine->Geometry->MeshList().IndexOfMeshItem(name);
      }),
      GetField(MeshItem, &TVantor3D_DefaultActor::Position),
      SetField(MeshItem, &TVantor3D_DefaultActor::Position),
      GetField(MeshItem, &TVantor3D_DefaultActor::Rotation),
      SetField(MeshItem, &TVantor3D_DefaultActor::Rotation),
      // Particle emitters.
      IndexOf([](const std::string& name) { return Engine->Particles->IndexOfEmitter(name); }),
      GetField(kEmitter, &TVantor3D_DefaultActor::Position),
      SetField(kEmitter, &TVantor3D_DefaultActor::Position),
      // Dummies.
      IndexOf([](const std::string& name) { return Engine->Dummies->IndexOfDummy(name); }),
      GetField(kDummy, &TVantor3D_DefaultActor::Position),
      SetField(kDummy, &TVantor3D_DefaultActor::Position),
      GetField(kDummy, &TVantor3D_DefaultActor::Rotation),
      SetField(kDummy, &TVantor3D_DefaultActor::Rotation),
      // The GUI.
      [](const ScriptArguments& a) {
        // Name and Texture are arguments 0 and 1, then x, y, Width and Height are 2 to 5, and
        // Dragable is 6.
        Engine->GUI->AddWindow(a.Text(0), a.Text(1), SingleAt(a, 2), SingleAt(a, 3), SingleAt(a, 4),
                               SingleAt(a, 5), a.Boolean(6));
        return None();
      },
      [](const ScriptArguments& a) {
        // The order differs from the script's: the position and size, arguments 3 to 6, go before
        // the name and texture, arguments 1 and 2.
        Engine->GUI->AddComponent(0, a.Text(0), SingleAt(a, 3), SingleAt(a, 4), SingleAt(a, 5),
                                  SingleAt(a, 6), a.Text(1), a.Text(2), a.Text(2));
        return None();
      },
      [](const ScriptArguments& a) {
        return ScriptValue::OfInteger(Engine->GUI->GetStatus(a.Text(1)));
      },
      [](const ScriptArguments& a) {
        Engine->GUI->DeleteWindow(a.Text(0));
        return None();
      },
      [](const ScriptArguments& a) {
        if (TVantor3D_GUIPanel* window = Window(a)) window->SetText(a.Text(1), a.Text(2));
        return None();
      },
      [](const ScriptArguments& a) {
        const TVantor3D_GUIPanel* window = Window(a);
        // An unknown window reads as empty text, which a script can't tell from a component whose
        // text is empty.
        return ScriptValue::OfText(window ? window->GetText(a.Text(1)) : std::string());
      },
      [](const ScriptArguments& a) {
        if (TVantor3D_GUIPanel* window = Window(a)) window->SetVisible(a.Text(1), a.Boolean(2));
        return None();
      },
      [](const ScriptArguments& a) {
        const TVantor3D_GUIPanel* window = Window(a);
        // An unknown window counts as not visible.
        return Boolean(window && window->GetVisible(a.Text(1)));
      },
      // Map sounds.
      IndexOf([](const std::string& name) { return Engine->Sound->FindSound(name); }),
      [](const ScriptArguments& a) {
        const int index = IndexAt(a);
        if (TVantor3D_SoundInfo* sound = Engine->Sound->Sound(index)) {
          // The sound is moved to the origin before it starts, both in its own record and through
          // SetSoundPosition, so a position it had earlier is lost. An index without a sound plays
          // nothing.
          sound->Position = {0, 0, 0};
          Engine->Sound->SetSoundPosition(index, sound->Position);
          Engine->Sound->PlayIndex(index);
        }
        return None();
      },
      [](const ScriptArguments& a) {
        Engine->Sound->PlayFile(a.Text(0), a.Boolean(1));
        return None();
      },
      // SystemTerminate
      [](const ScriptArguments&) {
        Platform::Application::Instance().Terminate();
        return None();
      },
  };
  for (int i = 0; i < kFunctionCount; ++i) {
    // The wrapper puts the same deletion check and error handling around every body, so the bodies
    // need neither.
    component.RegisterHost(Declarations()[i], [this, body = bodies[i]](const ScriptArguments& a) {
      // Tested before the body, so the call that deletes the script still finishes and the next
      // one ends it. If a RUN deletes its own script through EngineClear and then calls Log, the
      // clear completes, Log throws without writing, and CallRun sees the deleted mark and returns
      // without logging an error.
      if (script_.Deleted()) throw Platform::ScriptRuntimeError("Script deleted during its call");
      try {
        return body(a);
      } catch (const Platform::ScriptRuntimeError&) {
        // Passed on unchanged; this handler must stand before the general one, which would build a
        // new error from the message alone.
        throw;
      } catch (const std::exception& error) {
        // Turns an engine exception into the script machine's own error type, keeping its message,
        // so it ends this script's call like any other runtime error.
        throw Platform::ScriptRuntimeError(error.what());
      }
    });
  }
}
