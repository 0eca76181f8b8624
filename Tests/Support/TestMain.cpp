// The main() of every test program: headless drivers first, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ZINDAR_MESSAGE_BOXES", "stderr", 0);  // no box ever waits for a click
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
