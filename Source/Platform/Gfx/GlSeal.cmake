# Keeps the system libraries inside the platform layer: every header of Source/ is compiled alone
# in a unit of its own, which fails when the header brings in a library's headers, directly or
# through another, unless it is one of that library's private headers below. OpenGL stays inside
# the graphics device; SDL, Bullet, FFmpeg and OpenAL inside the platform's modules that wrap them.
# Built with everything else, so a leak fails the build.
set(zindar_gfx_private_headers
  GfxFixedUniforms.h GfxGl.h GfxGlState.h GfxPipeline.h GfxProgramCache.h GfxShaderGen.h
  GfxShaderKey.h GfxTextureGl.h)
list(TRANSFORM zindar_gfx_private_headers PREPEND Platform/Gfx/)

# Per library: its name, the macros its headers define, and the headers that may include it.
set(zindar_seal_libraries OpenGL SDL Bullet FFmpeg OpenAL)
set(zindar_seal_OpenGL_macros __gl_h_ __gl_glcorearb_h_ __glext_h_ GL_VERSION_1_0)
set(zindar_seal_OpenGL_private ${zindar_gfx_private_headers})
set(zindar_seal_SDL_macros SDL_h_ SDL_stdinc_h_)
set(zindar_seal_SDL_private
  Platform/App/SdlWindow.h Platform/Gfx/GfxWindow.h Platform/Input/EventWatch.h
  Platform/Input/ScanCodes.h)
set(zindar_seal_Bullet_macros BT_SCALAR_H)
set(zindar_seal_Bullet_private
  Platform/Physics/PhysicsBullet.h Platform/Physics/PhysicsContactDispatcher.h
  Platform/Physics/PhysicsEllipsoidShape.h)
set(zindar_seal_FFmpeg_macros AVUTIL_AVUTIL_H AVUTIL_ATTRIBUTES_H)
set(zindar_seal_FFmpeg_private Platform/Media/StreamDecoding.h)
set(zindar_seal_OpenAL_macros AL_AL_H AL_ALC_H)
set(zindar_seal_OpenAL_private)

file(GLOB_RECURSE zindar_sealed_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Source/*.h)
set(zindar_seal_units)
foreach(header ${zindar_sealed_headers})
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/Source ${header})
  set(text "#include \"${relative}\"\n")
  foreach(library ${zindar_seal_libraries})
    if(relative IN_LIST zindar_seal_${library}_private)
      continue()
    endif()
    list(TRANSFORM zindar_seal_${library}_macros PREPEND "defined(" OUTPUT_VARIABLE tests)
    list(TRANSFORM tests APPEND ")")
    list(JOIN tests " || " condition)
    string(APPEND text "#if ${condition}\n#error \"${relative} brings in ${library}, which only "
           "the platform's own sources may see\"\n#endif\n")
  endforeach()
  string(MAKE_C_IDENTIFIER ${relative} stem)
  set(unit ${CMAKE_BINARY_DIR}/GlSeal/${stem}.cpp)
  set(old "")
  if(EXISTS ${unit})
    file(READ ${unit} old)
  endif()
  if(NOT old STREQUAL text)  # unchanged units keep their time stamps, so nothing rebuilds
    file(WRITE ${unit} "${text}")
  endif()
  list(APPEND zindar_seal_units ${unit})
endforeach()
add_library(zindar_gl_seal OBJECT ${zindar_seal_units})
# The libraries' own include folders, so that a leak meets its #error rather than a missing file.
target_link_libraries(zindar_gl_seal PRIVATE zindar_game
  SDL2::SDL2 PkgConfig::OPENAL PkgConfig::FFMPEG PkgConfig::BULLET)
