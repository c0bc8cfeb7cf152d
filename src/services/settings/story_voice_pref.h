// The preferred reading voice of the settings page: its row's text and its picker.
#pragma once

#include "data/models/story.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

class ScreenContext;

// "Mặc định" without a preferred voice or when no listed voice has its key; else the
// voice's name, or its key when the name is empty.
QString storyVoicePrefLabel(const std::optional<QString>& preferred, const QList<StoryVoice>& voices);

// Waits for the voices and the stored choice, offers "Mặc định" and each voice, stores
// the pick (the default as none) and refreshes the stored choice. Dismissing changes nothing.
QCoro::Task<> pickPreferredStoryVoice(ScreenContext screen);

}  // namespace kx
