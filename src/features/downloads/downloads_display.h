// Texts the downloads screens show for download records; plain functions of their
// arguments. Sizes count in powers of 1024.
#pragma once

#include <QString>

namespace kx {

// "0 GB" below one byte; whole GB from 100 GB; GB with one decimal comma ("1,5 GB")
// from 1 GB; whole MB from 1 MB; else whole KB, at least 1.
QString formatSize(qint64 bytes);

struct OfflineItem;

// The meta value under `key` when it is a text, else "".
QString metaString(const OfflineItem& item, const QString& key);
// The meta value under `key` when it is a number, else 0.
double metaDouble(const OfflineItem& item, const QString& key);
// The account that downloaded the record: meta "userId" when it is a text, else "".
QString ownerOf(const OfflineItem& item);
// Meta "movieTitle" when not empty, else "Phim đã tải".
QString movieTitleOf(const OfflineItem& item);
// Meta "episodeTitle" when not empty, else "Tập " and the episode id's last six characters.
QString episodeTitleOf(const OfflineItem& item);
// Where offline playback resumes, whole seconds: 0 under 10 s or from 95 % of the watched
// duration (else of the source's duration), otherwise the saved position.
qint64 resumeSecOf(const OfflineItem& item);

}  // namespace kx
