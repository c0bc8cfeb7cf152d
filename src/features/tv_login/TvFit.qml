import QtQuick

// Holds one child at its natural size (a TV button keeps its width instead of
// stretching to the space around it).
Row {}
