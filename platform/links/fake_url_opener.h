// A stand-in for the desktop's opener in tests: it records what would have been opened
// and answers as told.
#pragma once

#include "platform/links/url_opener.h"

#include <QList>

#include <stdexcept>
#include <utility>

namespace kx {

class FakeUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        if (fails)
            throw std::runtime_error("opener failed");
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
    bool fails = false;  // throw instead of answering
};

// Installs a FakeUrlOpener for the scope and puts the previous opener back afterwards.
class ScopedFakeUrlOpener {
public:
    ScopedFakeUrlOpener() : fake_(std::make_shared<FakeUrlOpener>()), previous_(installUrlOpener(fake_)) {}
    ~ScopedFakeUrlOpener() { installUrlOpener(std::move(previous_)); }
    ScopedFakeUrlOpener(const ScopedFakeUrlOpener&) = delete;
    ScopedFakeUrlOpener& operator=(const ScopedFakeUrlOpener&) = delete;

    FakeUrlOpener& operator*() const { return *fake_; }
    FakeUrlOpener* operator->() const { return fake_.get(); }

private:
    std::shared_ptr<FakeUrlOpener> fake_;
    std::shared_ptr<UrlOpener> previous_;
};

}  // namespace kx
