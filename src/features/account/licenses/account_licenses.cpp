#include "features/account/licenses/account_licenses.h"

namespace kx {

namespace {

// The opening lines, a blank line, then the licence's public text.
QString entryText(const QStringList& opening, const QString& licenseFile) {
    return opening.join(u'\n') + QStringLiteral("\n\n") + LicenseRegistry::embeddedText(licenseFile);
}

}  // namespace

// Only what this build carries: libass comes with libmpv, the font is bundled. The
// Android player's library is not part of it and is not listed.
QList<LicenseEntry> accountLicenseEntries() {
    return {
        LicenseEntry{
            {QStringLiteral("FFmpeg")},
            entryText({QStringLiteral("FFmpeg 6.0.1, chỉ phần giải mã âm thanh (AC-3, E-AC-3, DTS, TrueHD, MLP, FLAC, "
                                      "ALAC, AAC, MP3, Opus, Vorbis), dùng trong trình phát Android qua mô-đun "
                                      "decoder_ffmpeg của Media3."),
                       QStringLiteral("Giấy phép: GNU Lesser General Public License phiên bản 2.1 (LGPL-2.1). Bản dựng "
                                      "không bật thành phần GPL hay nonfree (--disable-gpl --disable-nonfree "
                                      "--disable-version3).")},
                      QStringLiteral("LGPL-2.1.txt"))},
        LicenseEntry{{QStringLiteral("libass")},
                     entryText({QStringLiteral("libass, thư viện vẽ phụ đề ASS/SSA."), QString(),
                                QStringLiteral("Copyright (C) 2006-2016 libass contributors")},
                               QStringLiteral("isc.txt"))},
        LicenseEntry{{QStringLiteral("Be Vietnam Pro")},
                     entryText({QStringLiteral("Copyright 2021 The Be Vietnam Pro Project Authors")},
                               QStringLiteral("ofl-1.1.txt"))},
    };
}

void registerAccountLicenses() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    LicenseRegistry::addLicense(&accountLicenseEntries);
}

}  // namespace kx
