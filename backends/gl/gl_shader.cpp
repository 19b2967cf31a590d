// GlShader: compile, link, and report the driver's log on failure. Every stage is GLSL ES 3.00;
// the version line and the fragment stage's precisions are written here once, so the sources
// hold only what they compute.
#include "backends/gl/gl_shader.h"

#include <stdexcept>
#include <vector>

namespace paw {

namespace {
constexpr const char* kVertexPreamble = "#version 300 es\n";
// Full precision throughout: depth read back into the world and the shadow comparisons need
// it, and a software renderer computes everything in 32 bits anyway.
constexpr const char* kFragmentPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

GLuint Compile(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  const char* parts[] = {stage == GL_VERTEX_SHADER ? kVertexPreamble : kFragmentPreamble, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader does not compile: ") + log.data());
  }
  return shader;
}
}  // namespace

GlShader::GlShader(const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only flagged here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    // The destructor does not run when the constructor throws, so the program is deleted here.
    glDeleteProgram(program_);
    throw std::runtime_error(std::string("shader does not link: ") + log.data());
  }
}

GlShader::~GlShader() {
  glDeleteProgram(program_);
}

GLint GlShader::Uniform(const std::string& name) {
  auto it = uniforms_.find(name);
  // A -1 is stored too, so an absent name is not looked up again.
  if (it == uniforms_.end())
    it = uniforms_.emplace(name, glGetUniformLocation(program_, name.c_str())).first;
  return it->second;
}

}  // namespace paw
