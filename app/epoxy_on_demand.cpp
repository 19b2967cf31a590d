// The desktop game loads libepoxy (the GL entry points) when it first draws, not at start: the
// dynamic loader binds its 3,500 symbols at load, some 0.4 ms of every start-up, and a
// headless run never draws. Each epoxy function pointer the game calls through is defined
// here, first pointing at a stand-in that loads the library, takes epoxy's own pointer (which
// looks the GL function up on its first call) and calls on through it; then the pointer is
// epoxy's, so later calls cost what they did. So the executable is linked without libepoxy
// (--as-needed drops a library nothing calls into). A GL function missing from this list still
// links, against libepoxy itself: the game works, and only loads it at start again.
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

void* Epoxy() {
  static void* const handle = [] {
    void* opened = dlopen("libepoxy.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!opened) {
      const char* reason = dlerror();
      std::fprintf(stderr, "pawstrike: cannot load libepoxy.so.0: %s\n",
                   reason ? reason : "unknown error");
    }
    return opened;
  }();
  return handle;
}

/// Epoxy's own variable of the entry point `name`; a drawing game cannot go on without it.
void* EpoxyVariable(const char* name) {
  void* variable = Epoxy() ? dlsym(Epoxy(), name) : nullptr;
  if (!variable) {
    std::fprintf(stderr, "pawstrike: libepoxy has no %s\n", name);
    std::abort();
  }
  return variable;
}

template <class Pointer>
struct OnDemand;

template <class Result, class... Args>
struct OnDemand<Result (*)(Args...)> {
  using Pointer = Result (*)(Args...);
  /// The stand-in `*ours` points at until the first call.
  template <Pointer* ours, const char* name>
  static Result First(Args... args) {
    Pointer* theirs = static_cast<Pointer*>(EpoxyVariable(name));
    // Epoxy's pointer finds the GL function on its first call and keeps it in epoxy's own
    // variable; ours takes it after that call.
    if constexpr (std::is_void_v<Result>) {
      (*theirs)(args...);
      *ours = *theirs;
    } else {
      Result result = (*theirs)(args...);
      *ours = *theirs;
      return result;
    }
  }
};

template <class Function>
Function* Forwarded(const char* name) {
  return reinterpret_cast<Function*>(EpoxyVariable(name));
}

}  // namespace

// One entry point: epoxy's variable for glName, defined here with the type epoxy declares.
#define PAW_EPOXY(name)                      \
  namespace {                                \
  constexpr char k##name[] = "epoxy_" #name; \
  }                                          \
  decltype(epoxy_##name) epoxy_##name =      \
      OnDemand<decltype(epoxy_##name)>::First<&epoxy_##name, k##name>;

extern "C" bool epoxy_is_desktop_gl(void) {
  static auto* const real = Forwarded<bool()>("epoxy_is_desktop_gl");
  return real();
}

extern "C" int epoxy_gl_version(void) {
  static auto* const real = Forwarded<int()>("epoxy_gl_version");
  return real();
}

PAW_EPOXY(glActiveTexture)
PAW_EPOXY(glAttachShader)
PAW_EPOXY(glBindBuffer)
PAW_EPOXY(glBindFramebuffer)
PAW_EPOXY(glBindRenderbuffer)
PAW_EPOXY(glBindTexture)
PAW_EPOXY(glBindVertexArray)
PAW_EPOXY(glBlendEquation)
PAW_EPOXY(glBlendEquationSeparate)
PAW_EPOXY(glBlendFunc)
PAW_EPOXY(glBlendFuncSeparate)
PAW_EPOXY(glBlitFramebuffer)
PAW_EPOXY(glBufferData)
PAW_EPOXY(glBufferSubData)
PAW_EPOXY(glCheckFramebufferStatus)
PAW_EPOXY(glClear)
PAW_EPOXY(glClearColor)
PAW_EPOXY(glCompileShader)
PAW_EPOXY(glCreateProgram)
PAW_EPOXY(glCreateShader)
PAW_EPOXY(glCullFace)
PAW_EPOXY(glDeleteBuffers)
PAW_EPOXY(glDeleteFramebuffers)
PAW_EPOXY(glDeleteProgram)
PAW_EPOXY(glDeleteRenderbuffers)
PAW_EPOXY(glDeleteShader)
PAW_EPOXY(glDeleteTextures)
PAW_EPOXY(glDeleteVertexArrays)
PAW_EPOXY(glDepthMask)
PAW_EPOXY(glDetachShader)
PAW_EPOXY(glDisable)
PAW_EPOXY(glDrawArrays)
PAW_EPOXY(glDrawBuffers)
PAW_EPOXY(glDrawElements)
PAW_EPOXY(glEnable)
PAW_EPOXY(glEnableVertexAttribArray)
PAW_EPOXY(glFramebufferRenderbuffer)
PAW_EPOXY(glFramebufferTexture2D)
PAW_EPOXY(glFrontFace)
PAW_EPOXY(glGenBuffers)
PAW_EPOXY(glGenFramebuffers)
PAW_EPOXY(glGenRenderbuffers)
PAW_EPOXY(glGenTextures)
PAW_EPOXY(glGenVertexArrays)
PAW_EPOXY(glGetAttribLocation)
PAW_EPOXY(glGetIntegerv)
PAW_EPOXY(glGetProgramInfoLog)
PAW_EPOXY(glGetProgramiv)
PAW_EPOXY(glGetShaderInfoLog)
PAW_EPOXY(glGetShaderiv)
PAW_EPOXY(glGetString)
PAW_EPOXY(glGetUniformLocation)
PAW_EPOXY(glIsEnabled)
PAW_EPOXY(glLinkProgram)
PAW_EPOXY(glPixelStorei)
PAW_EPOXY(glPolygonOffset)
PAW_EPOXY(glReadBuffer)
PAW_EPOXY(glReadPixels)
PAW_EPOXY(glRenderbufferStorage)
PAW_EPOXY(glScissor)
PAW_EPOXY(glShaderSource)
PAW_EPOXY(glTexImage2D)
PAW_EPOXY(glTexParameteri)
PAW_EPOXY(glUniform1f)
PAW_EPOXY(glUniform1i)
PAW_EPOXY(glUniform2f)
PAW_EPOXY(glUniform2i)
PAW_EPOXY(glUniform3f)
PAW_EPOXY(glUniform4f)
PAW_EPOXY(glUniformMatrix3fv)
PAW_EPOXY(glUniformMatrix4fv)
PAW_EPOXY(glUseProgram)
PAW_EPOXY(glVertexAttribPointer)
PAW_EPOXY(glViewport)
