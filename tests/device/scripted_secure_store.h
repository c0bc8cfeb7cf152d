// A secure store for tests: entries in memory, with switchable failures, an optional
// delay before each operation completes, and a count of reads.
#pragma once

#include "core/storage/memory_secure_store.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace kxtest {

class ScriptedSecureStore : public kx::MemorySecureStore {
public:
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    std::chrono::milliseconds delay{0};
    int reads = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        co_await pause();
        if (failReads)
            throw kx::KeychainError(QStringLiteral("read refused"));
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        co_await pause();
        if (failWrites)
            throw kx::KeychainError(QStringLiteral("write refused"));
        co_await MemorySecureStore::write(key, value);
    }
    QCoro::Task<void> remove(QString key) override {
        co_await pause();
        if (failRemoves)
            throw kx::KeychainError(QStringLiteral("delete refused"));
        co_await MemorySecureStore::remove(key);
    }

private:
    QCoro::Task<void> pause() {
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
    }
};

}  // namespace kxtest
