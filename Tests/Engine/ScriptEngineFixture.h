// An initialized engine made the program's engine for one test, with helpers that put scripts
// into its script list and collect the log lines written since a mark.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/EngineFixture.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DScript.h"
#include "Platform/Files/TextLines.h"

class ScriptEngineFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    previous_ = Engine;
    Engine = engine.get();
    MarkLog();
  }
  void TearDown() override { Engine = previous_; }

  TVantor3D_ScriptList& Scripts() { return *engine->Scripts; }

  // A script of the kind with the source, not yet compiled.
  TVantor3D_Script& AddScript(const std::string& name, const std::string& source,
                              int kind = skLevel) {
    TVantor3D_Script* script = Scripts().Script(Scripts().AddScript(name));
    script->SetKind(kind);
    script->Source() = Platform::SplitTextLines(source);
    return *script;
  }
  // Compiled, its main block run and started, as a level script is after a map load.
  TVantor3D_Script& StartScript(const std::string& name, const std::string& source,
                                int kind = skLevel) {
    TVantor3D_Script& script = AddScript(name, source, kind);
    EXPECT_TRUE(script.Compile()) << name;
    EXPECT_TRUE(script.Execute()) << name;
    script.Start();
    return script;
  }

  void MarkLog() { mark_ = Vantor3DLogForm->LineCount(); }
  // The lines written since the last mark, which moves to the end.
  std::vector<std::string> LogSinceMark() {
    const std::size_t count = Vantor3DLogForm->LineCount() - mark_;
    MarkLog();
    return Vantor3DLogForm->LastLines(count);
  }

 private:
  TVantor3D_Engine* previous_ = nullptr;
  std::size_t mark_ = 0;
};
