// The video texture.
#include "Engine/Vantor3DVideoTexture.h"

#include <exception>

#include "Framework/SarvoScreen.h"
#include "Platform/Files/PathResolver.h"

TVantor3D_VideoTexture::TVantor3D_VideoTexture(TSarvoScreen* screen)

    : TVantor3D_Texture(tkVideo, false),
      Video(std::make_unique<TSarvoVideo>(screen != nullptr ? screen->Owner() : nullptr)) {
  Video->SetSarvoScreen(screen);
  // The clock captures this object's address, so Video must not be handed to an owner that
  // outlives the texture.
  Video->SetClock([this] { return playedSeconds_; });
}

TVantor3D_VideoTexture::~TVantor3D_VideoTexture() = default;

bool TVantor3D_VideoTexture::LoadFromFile(const std::string& basePath, const std::string& name,
                                          TSarvoScreen* screen) {
  Name = name;
  try {
    // Unload destroys the component and nothing here makes another, so loading again after it
    // fails and returns false.
    if (!Video) throw ESarvoVideoError("the video has been unloaded");
    // Only a file under the base folder is opened.

    const auto path = Platform::ResolveExistingPath(basePath, name);
    if (!path) throw ESarvoVideoError("Error loading video: " + basePath + name);

    Video->Open(path->string());
    Video->Looped = true;

    Video->Play();
    // The first frame is on its texture from the start, for the first bind and for cube faces.

    Video->UpdateFrame();
    // Set only once opening, playing and the first frame have all succeeded; an exception from any
    // of them ends in the handler with Loaded false.
    Loaded = true;

    LogTextureProgress("Video texture loaded: " + name);
  } catch (const std::exception&) {
    Loaded = false;
    LogTextureProgress("Unable to load video texture " + name);
  }
  return Loaded;
}

void TVantor3D_VideoTexture::Unload() {
  if (Video) Video->ReleaseResources();

  Video.reset();
  Loaded = false;
}

Platform::GfxBaseTexture* TVantor3D_VideoTexture::StageTexture() const {
  // Null after Unload, so callers must be ready for a texture without a frame.
  return Video ? Video->FrameTexture() : nullptr;
}

// Only moves the clock that Video reads; the picture itself changes in RefreshFrame.
void TVantor3D_VideoTexture::UpdateTexture(float frameTime) { playedSeconds_ += frameTime; }

void TVantor3D_VideoTexture::RefreshFrame() {
  if (Video) Video->UpdateFrame();
}
