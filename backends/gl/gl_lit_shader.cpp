// The lit shader's text. Colours arrive linear; the shader lights in linear space and
// encodes sRGB on the way out.
#include "backends/gl/gl_lit_shader.h"

namespace paw {

const char* const kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uStaticViewProj;
uniform mat4 uDynamicViewProj;
uniform float uStaticOffset;
uniform float uDynamicOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vStaticPos;
out vec3 vDynamicPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  // Looked up a little off the surface, so a face never shadows itself.
  vStaticPos = (uStaticViewProj * vec4(world.xyz + vNormal * uStaticOffset, 1.0)).xyz * 0.5 + 0.5;
  vDynamicPos = (uDynamicViewProj * vec4(world.xyz + vNormal * uDynamicOffset, 1.0)).xyz * 0.5 + 0.5;
  gl_Position = uViewProj * world;
}
)";

// Compiled four times, with and without each shadow map: a software renderer pays for a
// texture read in every pixel of a draw, also where a condition would skip it, so a mesh
// out of a map's reach is drawn by a program that does not read that map.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vStaticPos;
in vec3 vDynamicPos;
uniform vec4 uColor;
uniform vec4 uOverlay;
uniform float uShininess;
uniform float uSpecular;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform sampler2DShadow uStaticMap;
uniform sampler2DShadow uDynamicMap;
out vec4 fragColor;

// Linear to sRGB from three square roots (Ian Taylor's fit), much cheaper than the exact
// power and within half a step of 255 of it.
vec3 ToSrgb(vec3 c) {
  vec3 s1 = sqrt(clamp(c, 0.0, 1.0));
  vec3 s2 = sqrt(s1);
  vec3 s3 = sqrt(s2);
  return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
// One filtered read: the comparison with linear filtering is a 2 x 2 percentage-closer
// filter, soft enough at these map sizes. Outside the map nothing is shadowed.
float Shadow(sampler2DShadow map, vec3 p) {
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  return mix(1.0, texture(map, vec3(clamp(p.xy, 0.0, 1.0), p.z - 0.0005)), inside);
}
void main() {
  vec3 n = vNormal * inversesqrt(dot(vNormal, vNormal));
  if (!gl_FrontFacing) n = -n;
  vec3 l = -uLightDir;
  vec3 toEye = uCameraPos - vWorld;
  vec3 v = toEye * inversesqrt(dot(toEye, toEye));
  float lit = max(dot(n, l), 0.0);
#ifdef STATIC_MAP
  lit *= Shadow(uStaticMap, vStaticPos);
#endif
#ifdef DYNAMIC_MAP
  lit *= Shadow(uDynamicMap, vDynamicPos);
#endif
  float sunShare = lit;
  // Sky above, a darker bounce from the ground below.
  vec3 ambient = uAmbient * (0.875 + 0.275 * n.y);
  vec3 h = l + v;
  float ndh = max(dot(n, h) * inversesqrt(dot(h, h)), 0.0);
  // Schlick's stand-in for pow(ndh, shininess): one division instead of a log and an exp.
  float specular = ndh / (uShininess - uShininess * ndh + ndh) * uSpecular;
  vec3 color = uColor.rgb * (ambient + uLightColor * lit) + uLightColor * specular * lit;
  color = mix(color, uOverlay.rgb, uOverlay.a);
#ifdef SUN_IN_ALPHA
  // For the kept picture of still meshes: how much of this pixel's light is the sun's, for a
  // moving shadow to take away later.
  const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);
  vec3 sun = (uColor.rgb + specular) * uLightColor * sunShare * (1.0 - uOverlay.a);
  fragColor = vec4(ToSrgb(color), clamp(dot(sun, kLuma) / max(dot(color, kLuma), 1e-4), 0.0, 1.0));
#else
  fragColor = vec4(ToSrgb(color), uColor.a);
#endif
}
)";

}  // namespace paw
