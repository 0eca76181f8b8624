# Keeps OpenGL inside the graphics device: every header of Source/ except the device's private
# ones below is compiled alone in a unit of its own, which fails when the header brings in any
# GL header, directly or through another. Built with everything else, so a leak fails the build.
set(zindar_gfx_private_headers
  GfxFixedUniforms.h GfxGl.h GfxGlState.h GfxPipeline.h GfxProgramCache.h GfxShaderGen.h
  GfxShaderKey.h GfxTextureGl.h)

file(GLOB_RECURSE zindar_sealed_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Source/*.h)
set(zindar_seal_units)
foreach(header ${zindar_sealed_headers})
  get_filename_component(name ${header} NAME)
  get_filename_component(folder ${header} DIRECTORY)
  if(folder STREQUAL "${CMAKE_SOURCE_DIR}/Source/Platform/Gfx" AND
     name IN_LIST zindar_gfx_private_headers)
    continue()
  endif()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/Source ${header})
  string(MAKE_C_IDENTIFIER ${relative} stem)
  set(unit ${CMAKE_BINARY_DIR}/GlSeal/${stem}.cpp)
  set(text "#include \"${relative}\"\n#if defined(__gl_h_) || defined(__gl_glcorearb_h_) || defined(__glext_h_) || defined(GL_VERSION_1_0)\n#error \"${relative} brings in OpenGL, which only the graphics device's own sources may see\"\n#endif\n")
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
target_link_libraries(zindar_gl_seal PRIVATE zindar_game)
