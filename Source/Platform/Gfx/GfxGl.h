// The OpenGL entry points of the graphics device, and the making of the objects GL stores. The
// device calls the core 3.3 functions through libGL's own prototypes (libGL is linked; GLVND
// dispatches them to whichever context is current, GLX or EGL), so there is no table of loaded
// function pointers. Only the device's own sources include this header: <GL/glcorearb.h> must
// not meet <GL/gl.h> in one unit, and no other layer sees GL at all.
//
// Every entry point the device uses is counted: each name below becomes a macro that adds one
// to GfxGlCallCount() and then makes the call (a macro does not expand inside itself, so the
// inner name is the real function). A function used without a line here is not counted.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Platform/Gfx/GfxTypes.h"

#ifndef GL_GLEXT_PROTOTYPES
// Declares the core GL functions and then covers their names with macros that count each call, so
// device code goes on writing ordinary GL calls. The define makes the GL header declare real
// prototypes and not just function pointer types; the guard around it allows for a build that
// already sets it. The GL header has to be included before the macros, or they would rewrite its
// prototypes. The macros act only in units that include this header, and only where a name is
// followed by a parenthesis: taking a function's address is not counted.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

namespace Platform {

// GL calls made by this program since it started (one device at a time makes them).
inline std::uint64_t& GfxGlCallCount() {
  // A static inside an inline function is one object for the whole program, so the units that
  // include this header add to the same count.
  static std::uint64_t count = 0;
  // Returned by reference so that the macro can add to it. The increment is not atomic, so two
  // threads must not make GL calls at once. The cost of a piece of work is the difference between
  // two readings.
  return count;
}

}  // namespace Platform

#define ZINDAR_GL_COUNTED(function, ...) (++::Platform::GfxGlCallCount(), function(__VA_ARGS__))
#define glActiveTexture(...) ZINDAR_GL_COUNTED(glActiveTexture, __VA_ARGS__)
#define glAttachShader(...) ZINDAR_GL_COUNTED(glAttachShader, __VA_ARGS__)
#define glBindBuffer(...) ZINDAR_GL_COUNTED(glBindBuffer, __VA_ARGS__)
#define glBindFramebuffer(...) ZINDAR_GL_COUNTED(glBindFramebuffer, __VA_ARGS__)
#define glBindRenderbuffer(...) ZINDAR_GL_COUNTED(glBindRenderbuffer, __VA_ARGS__)
#define glBindSampler(...) ZINDAR_GL_COUNTED(glBindSampler, __VA_ARGS__)
#define glBindTexture(...) ZINDAR_GL_COUNTED(glBindTexture, __VA_ARGS__)
#define glBindVertexArray(...) ZINDAR_GL_COUNTED(glBindVertexArray, __VA_ARGS__)
#define glBlendColor(...) ZINDAR_GL_COUNTED(glBlendColor, __VA_ARGS__)
#define glBlendEquationSeparate(...) ZINDAR_GL_COUNTED(glBlendEquationSeparate, __VA_ARGS__)
#define glBlendFunc(...) ZINDAR_GL_COUNTED(glBlendFunc, __VA_ARGS__)
#define glBlendFuncSeparate(...) ZINDAR_GL_COUNTED(glBlendFuncSeparate, __VA_ARGS__)
#define glBlitFramebuffer(...) ZINDAR_GL_COUNTED(glBlitFramebuffer, __VA_ARGS__)
#define glBufferData(...) ZINDAR_GL_COUNTED(glBufferData, __VA_ARGS__)
#define glBufferSubData(...) ZINDAR_GL_COUNTED(glBufferSubData, __VA_ARGS__)
#define glCheckFramebufferStatus(...) ZINDAR_GL_COUNTED(glCheckFramebufferStatus, __VA_ARGS__)
#define glClear(...) ZINDAR_GL_COUNTED(glClear, __VA_ARGS__)
#define glClearColor(...) ZINDAR_GL_COUNTED(glClearColor, __VA_ARGS__)
#define glClearDepth(...) ZINDAR_GL_COUNTED(glClearDepth, __VA_ARGS__)
#define glClearStencil(...) ZINDAR_GL_COUNTED(glClearStencil, __VA_ARGS__)
#define glColorMask(...) ZINDAR_GL_COUNTED(glColorMask, __VA_ARGS__)
#define glCompileShader(...) ZINDAR_GL_COUNTED(glCompileShader, __VA_ARGS__)
#define glCreateProgram(...) ZINDAR_GL_COUNTED(glCreateProgram, __VA_ARGS__)
#define glCreateShader(...) ZINDAR_GL_COUNTED(glCreateShader, __VA_ARGS__)
#define glCullFace(...) ZINDAR_GL_COUNTED(glCullFace, __VA_ARGS__)
#define glDeleteBuffers(...) ZINDAR_GL_COUNTED(glDeleteBuffers, __VA_ARGS__)
#define glDeleteFramebuffers(...) ZINDAR_GL_COUNTED(glDeleteFramebuffers, __VA_ARGS__)
#define glDeleteProgram(...) ZINDAR_GL_COUNTED(glDeleteProgram, __VA_ARGS__)
#define glDeleteRenderbuffers(...) ZINDAR_GL_COUNTED(glDeleteRenderbuffers, __VA_ARGS__)
#define glDeleteSamplers(...) ZINDAR_GL_COUNTED(glDeleteSamplers, __VA_ARGS__)
#define glDeleteShader(...) ZINDAR_GL_COUNTED(glDeleteShader, __VA_ARGS__)
#define glDeleteTextures(...) ZINDAR_GL_COUNTED(glDeleteTextures, __VA_ARGS__)
#define glDeleteVertexArrays(...) ZINDAR_GL_COUNTED(glDeleteVertexArrays, __VA_ARGS__)
#define glDepthFunc(...) ZINDAR_GL_COUNTED(glDepthFunc, __VA_ARGS__)
#define glDepthMask(...) ZINDAR_GL_COUNTED(glDepthMask, __VA_ARGS__)
#define glDepthRange(...) ZINDAR_GL_COUNTED(glDepthRange, __VA_ARGS__)
#define glDisable(...) ZINDAR_GL_COUNTED(glDisable, __VA_ARGS__)
#define glDisableVertexAttribArray(...) ZINDAR_GL_COUNTED(glDisableVertexAttribArray, __VA_ARGS__)
#define glDrawArrays(...) ZINDAR_GL_COUNTED(glDrawArrays, __VA_ARGS__)
#define glDrawElementsBaseVertex(...) ZINDAR_GL_COUNTED(glDrawElementsBaseVertex, __VA_ARGS__)
#define glMultiDrawElementsBaseVertex(...) \
  ZINDAR_GL_COUNTED(glMultiDrawElementsBaseVertex, __VA_ARGS__)
#define glEnable(...) ZINDAR_GL_COUNTED(glEnable, __VA_ARGS__)
#define glEnableVertexAttribArray(...) ZINDAR_GL_COUNTED(glEnableVertexAttribArray, __VA_ARGS__)
#define glFinish(...) ZINDAR_GL_COUNTED(glFinish, __VA_ARGS__)
#define glFlush(...) ZINDAR_GL_COUNTED(glFlush, __VA_ARGS__)
#define glFramebufferRenderbuffer(...) ZINDAR_GL_COUNTED(glFramebufferRenderbuffer, __VA_ARGS__)
#define glFramebufferTexture2D(...) ZINDAR_GL_COUNTED(glFramebufferTexture2D, __VA_ARGS__)
#define glFrontFace(...) ZINDAR_GL_COUNTED(glFrontFace, __VA_ARGS__)
#define glGenBuffers(...) ZINDAR_GL_COUNTED(glGenBuffers, __VA_ARGS__)
#define glGenFramebuffers(...) ZINDAR_GL_COUNTED(glGenFramebuffers, __VA_ARGS__)
#define glGenRenderbuffers(...) ZINDAR_GL_COUNTED(glGenRenderbuffers, __VA_ARGS__)
#define glGenSamplers(...) ZINDAR_GL_COUNTED(glGenSamplers, __VA_ARGS__)
#define glGenTextures(...) ZINDAR_GL_COUNTED(glGenTextures, __VA_ARGS__)
#define glGenVertexArrays(...) ZINDAR_GL_COUNTED(glGenVertexArrays, __VA_ARGS__)
#define glGetAttachedShaders(...) ZINDAR_GL_COUNTED(glGetAttachedShaders, __VA_ARGS__)
#define glGetError(...) ZINDAR_GL_COUNTED(glGetError, __VA_ARGS__)
#define glGetFramebufferAttachmentParameteriv(...) \
  ZINDAR_GL_COUNTED(glGetFramebufferAttachmentParameteriv, __VA_ARGS__)
#define glGetIntegerv(...) ZINDAR_GL_COUNTED(glGetIntegerv, __VA_ARGS__)
#define glGetProgramInfoLog(...) ZINDAR_GL_COUNTED(glGetProgramInfoLog, __VA_ARGS__)
#define glGetProgramiv(...) ZINDAR_GL_COUNTED(glGetProgramiv, __VA_ARGS__)
#define glGetSamplerParameterfv(...) ZINDAR_GL_COUNTED(glGetSamplerParameterfv, __VA_ARGS__)
#define glGetSamplerParameteriv(...) ZINDAR_GL_COUNTED(glGetSamplerParameteriv, __VA_ARGS__)
#define glGetShaderInfoLog(...) ZINDAR_GL_COUNTED(glGetShaderInfoLog, __VA_ARGS__)
#define glGetShaderSource(...) ZINDAR_GL_COUNTED(glGetShaderSource, __VA_ARGS__)
#define glGetShaderiv(...) ZINDAR_GL_COUNTED(glGetShaderiv, __VA_ARGS__)
#define glGetString(...) ZINDAR_GL_COUNTED(glGetString, __VA_ARGS__)
#define glGetStringi(...) ZINDAR_GL_COUNTED(glGetStringi, __VA_ARGS__)
#define glGetTexImage(...) ZINDAR_GL_COUNTED(glGetTexImage, __VA_ARGS__)
#define glGetUniformLocation(...) ZINDAR_GL_COUNTED(glGetUniformLocation, __VA_ARGS__)
#define glGetUniformfv(...) ZINDAR_GL_COUNTED(glGetUniformfv, __VA_ARGS__)
#define glLinkProgram(...) ZINDAR_GL_COUNTED(glLinkProgram, __VA_ARGS__)
#define glMapBufferRange(...) ZINDAR_GL_COUNTED(glMapBufferRange, __VA_ARGS__)
#define glPixelStorei(...) ZINDAR_GL_COUNTED(glPixelStorei, __VA_ARGS__)
#define glPolygonMode(...) ZINDAR_GL_COUNTED(glPolygonMode, __VA_ARGS__)
#define glReadPixels(...) ZINDAR_GL_COUNTED(glReadPixels, __VA_ARGS__)
#define glRenderbufferStorage(...) ZINDAR_GL_COUNTED(glRenderbufferStorage, __VA_ARGS__)
#define glSamplerParameterf(...) ZINDAR_GL_COUNTED(glSamplerParameterf, __VA_ARGS__)
#define glSamplerParameterfv(...) ZINDAR_GL_COUNTED(glSamplerParameterfv, __VA_ARGS__)
#define glSamplerParameteri(...) ZINDAR_GL_COUNTED(glSamplerParameteri, __VA_ARGS__)
#define glScissor(...) ZINDAR_GL_COUNTED(glScissor, __VA_ARGS__)
#define glShaderSource(...) ZINDAR_GL_COUNTED(glShaderSource, __VA_ARGS__)
#define glStencilFunc(...) ZINDAR_GL_COUNTED(glStencilFunc, __VA_ARGS__)
#define glStencilMask(...) ZINDAR_GL_COUNTED(glStencilMask, __VA_ARGS__)
#define glStencilOp(...) ZINDAR_GL_COUNTED(glStencilOp, __VA_ARGS__)
#define glTexImage2D(...) ZINDAR_GL_COUNTED(glTexImage2D, __VA_ARGS__)
#define glTexParameteri(...) ZINDAR_GL_COUNTED(glTexParameteri, __VA_ARGS__)
#define glTexSubImage2D(...) ZINDAR_GL_COUNTED(glTexSubImage2D, __VA_ARGS__)
#define glUniform1i(...) ZINDAR_GL_COUNTED(glUniform1i, __VA_ARGS__)
#define glUniform4fv(...) ZINDAR_GL_COUNTED(glUniform4fv, __VA_ARGS__)
#define glUnmapBuffer(...) ZINDAR_GL_COUNTED(glUnmapBuffer, __VA_ARGS__)
#define glUseProgram(...) ZINDAR_GL_COUNTED(glUseProgram, __VA_ARGS__)
#define glVertexAttribPointer(...) ZINDAR_GL_COUNTED(glVertexAttribPointer, __VA_ARGS__)
#define glViewport(...) ZINDAR_GL_COUNTED(glViewport, __VA_ARGS__)

namespace Platform {

// A device object whose constructor gives GL storage (a buffer or a texture): null with
// OutOfVideoMemory when GL could not store it. Errors left from earlier calls are cleared first,
// so that only the constructor's own are seen.
template <class Object, class... Arguments>
std::unique_ptr<Object> MakeGlObject(GfxResult& result, Arguments&&... arguments) {
  while (glGetError() != GL_NO_ERROR) {
  }
  auto object = std::make_unique<Object>(std::forward<Arguments>(arguments)...);
  if (glGetError() == GL_OUT_OF_MEMORY) {
    result = GfxResult::OutOfVideoMemory;
    return nullptr;
  }
  result = GfxResult::Ok;
  return object;
}

}  // namespace Platform
