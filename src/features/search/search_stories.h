// Up to six stories matching a search query, for the stories section above the title
// results. Each query's entry goes once no section shows it.
#pragma once

#include "data/models/story.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QString>

namespace kx {

inline constexpr qint64 searchStoriesLimit = 6;

// An empty list, without a request, for a query that is not searchable; an empty list
// too when the request fails: the section then simply does not show.
extern const ProviderFamily<FutureProvider<QList<Story>>, QString> searchStoriesProvider;

}  // namespace kx
