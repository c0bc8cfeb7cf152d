// The App's start-up, shared by the exported entry point and the tests.
#pragma once

class QQmlEngine;
class QQuickView;

namespace kx {

// Prepares the toolkit (fonts, control style, QML types) and loads the root view into
// the host's window. Returns false when the root view could not be loaded.
bool appMain(QQuickView& window);

// Registers the App's QML types once; safe to call again.
void registerQmlTypes();

// Readies the toolkit before the first window: the control style, the app's font and
// palette, and the QML types. Safe to call again.
void prepareToolkit();

// Lets an engine import the App's module, QML-file types included, from the resources.
void prepareQmlEngine(QQmlEngine& engine);

}  // namespace kx
