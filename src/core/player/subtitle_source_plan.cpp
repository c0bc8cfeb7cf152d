#include "core/player/subtitle_source_plan.h"

#include "core/player/subtitle_style.h"

namespace kx {

SubtitleSourcePlan subtitleSourcePlan(SourceKind kind, const SubtitleStyle& style) {
    if (style.infoOnly)
        return SubtitleSourcePlan::infoOnly;
    if (kind == SourceKind::hls)
        return SubtitleSourcePlan::styled;
    if (style.hasDefaultLook())
        return SubtitleSourcePlan::external;
    return SubtitleSourcePlan::styled;
}

SubtitleChangeAction subtitleChangeAction(const std::optional<SubtitleStyle>& previous, bool hasExternalAss,
                                          SourceKind kind, const SubtitleStyle& next) {
    if (!hasExternalAss)
        return SubtitleChangeAction::none;
    const SubtitleSourcePlan plan = subtitleSourcePlan(kind, next);
    const std::optional<SubtitleSourcePlan> previousPlan =
        previous ? std::optional<SubtitleSourcePlan>(subtitleSourcePlan(kind, *previous)) : std::nullopt;
    switch (plan) {
    case SubtitleSourcePlan::infoOnly:
        if (previousPlan != plan)
            return SubtitleChangeAction::reloadInfoOnly;
        return previous->timeOffsetSec == next.timeOffsetSec ? SubtitleChangeAction::none
                                                             : SubtitleChangeAction::reloadInfoOnly;
    case SubtitleSourcePlan::external:
        return previousPlan && *previousPlan != plan ? SubtitleChangeAction::reloadExternal
                                                     : SubtitleChangeAction::none;
    case SubtitleSourcePlan::styled:
        break;
    }
    if (previousPlan != plan)
        return SubtitleChangeAction::reloadStyled;
    SubtitleStyle before = *previous;
    SubtitleStyle after = next;
    before.show = true;
    after.show = true;
    return before == after ? SubtitleChangeAction::none : SubtitleChangeAction::reloadStyled;
}

}  // namespace kx
