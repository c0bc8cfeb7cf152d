#version 440

layout(location = 0) in vec4 vertexCoord;
layout(location = 1) in vec2 vertexTexCoord;

layout(location = 0) out vec2 texCoord;
layout(location = 1) out vec2 fromCentre;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 halfSize;
    float radius;
};

out gl_PerVertex { vec4 gl_Position; };

void main() {
    texCoord = vertexTexCoord;
    // The box starts at the item's origin.
    fromCentre = vertexCoord.xy - halfSize;
    gl_Position = qt_Matrix * vertexCoord;
}
