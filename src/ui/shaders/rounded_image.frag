#version 440

layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec2 fromCentre;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 halfSize;
    float radius;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    // Signed distance to the rounded box's edge; one unit of soft edge against jaggies.
    vec2 q = abs(fromCentre) - halfSize + vec2(radius);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - outside, 0.0, 1.0);
    fragColor = texture(source, texCoord) * (coverage * qt_Opacity);
}
