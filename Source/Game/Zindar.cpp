// The program entry: the application object, its title, the main window and the message loop.
#include "Game/Main.h"

int main() {
  Platform::Application& application = Platform::Application::Instance();
  application.SetTitle(kZindarTitle);
  const std::unique_ptr<TMainForm> form = CreateMainForm();
  if (!form) return 1;
  form->Show();
  application.Run();
  return 0;
}
