// The TV search's editing rules and texts: what each action key does to the typed text,
// how a reader hears that text, and the count and no-result lines of the title results.
#pragma once

#include <QString>

namespace kx {

// Without its last character (a whole code point); unchanged when empty.
QString tvSearchBackspace(const QString& text);
// With one blank appended, unless the text is empty or already ends with a blank.
QString tvSearchSpace(const QString& text);
// `12 kết quả cho "naruto"`: the total, or the cards shown when the total is below 1.
QString tvSearchCountText(qint64 total, qsizetype cards, const QString& query);
// `Không có phim nào cho "naruto".`
QString tvSearchEmptyMessage(const QString& query);
// What a reader hears of the typed text: "Đã gõ: naruto", with ", dấu cách" while it ends
// with a blank (the one thing the space key changes), or "Chưa gõ gì" with nothing typed.
QString tvSearchSpokenText(const QString& text);

}  // namespace kx
