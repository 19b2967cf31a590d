// GlShader: one linked program from vertex and fragment source, with its uniforms looked up
// by name once.
#pragma once

#include "backends/gl/gl_api.h"

#include <string>
#include <unordered_map>

namespace paw {

class GlShader {
 public:
  /// Throws std::runtime_error with the driver's log when a stage does not compile or link.
  GlShader(const char* vertexSource, const char* fragmentSource);
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  void Use() const { glUseProgram(program_); }
  /// -1 for a uniform the program does not have (the driver may drop unused ones).
  GLint Uniform(const std::string& name);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace paw
