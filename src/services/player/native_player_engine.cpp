/*
 * Gives the factory provider no default; it yields a factory only once overridden.
 */
#include "services/player/native_player_engine.h"

namespace kx {

const Provider<NativePlayerEngineFactory> nativePlayerEngineFactoryProvider =
    Provider<NativePlayerEngineFactory>::mustOverride(QStringLiteral("nativePlayerEngineFactoryProvider"));

}  // namespace kx
