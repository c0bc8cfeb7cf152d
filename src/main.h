// The App's start-up, shared by the exported entry point and the tests.
#pragma once

class QQmlEngine;
class QQuickView;

namespace kx {

// Prepares the toolkit (fonts, control style, QML types), opens the secure store and
// loads the device identity, then loads the root view into the host's window. A key
// store that cannot be opened shows the start-up error view (Retry, Quit); a root view
// that cannot be loaded ends the event loop with status 1. What start-up makes belongs
// to the application object and goes before it. Returns false only when the start-up
// could not begin (no application object).
bool appMain(QQuickView& window);

// Registers the App's QML types once; safe to call again.
void registerQmlTypes();

// Readies the toolkit before the first window: the control style, the app's font and
// palette, and the QML types. Safe to call again.
void prepareToolkit();

// The part of the toolkit's preparation that may run on any thread, once the application
// object exists: the app's fonts and the views' plug-in libraries. prepareToolkit() does
// what is left of it.
void prepareOffUiThread();

// Lets an engine import the App's module, QML-file types included, from the resources,
// and gives what its views fetch over the network the app's TLS trust.
void prepareQmlEngine(QQmlEngine& engine);

}  // namespace kx
