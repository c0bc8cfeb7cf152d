// Live QObjects counted by class, through QtCore's object hooks: two censuses subtracted
// show which objects a repeated step leaves alive (a page not destroyed, a model kept).
#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QQmlContext>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

extern "C" Q_CORE_EXPORT quintptr qtHookData[];

namespace kxbench {

class ObjectCensus {
public:
    // Starts counting objects made from now on (earlier ones are not seen).
    static void install() {
        s_previousAdd = qtHookData[AddIndex];
        s_previousRemove = qtHookData[RemoveIndex];
        qtHookData[AddIndex] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveIndex] = reinterpret_cast<quintptr>(&removed);
    }

    // Live objects by class name (objects of other threads included).
    static std::map<std::string, int> take() {
        QMutexLocker lock(&mutex());
        std::map<std::string, int> counts;
        for (QObject* object : live())
            ++counts[object->metaObject()->className()];
        return counts;
    }

    // Live QML contexts by the file they belong to and the class of their context object:
    // where the contexts that outlive their page come from.
    static std::map<std::string, int> takeContexts() {
        QMutexLocker lock(&mutex());
        std::map<std::string, int> counts;
        for (QObject* object : live()) {
            if (std::string(object->metaObject()->className()) != "QQmlContext")
                continue;
            auto* context = static_cast<QQmlContext*>(object);
            if (!context->isValid()) {
                ++counts["QQmlContext (invalid)"];
                continue;
            }
            QObject* owner = context->contextObject();
            ++counts["QQmlContext " + context->baseUrl().fileName().toStdString() + "/" +
                     (owner ? owner->metaObject()->className() : "none")];
        }
        return counts;
    }

    static void printGrowth(const std::map<std::string, int>& before, const std::map<std::string, int>& after,
                            int top = 25) {
        std::vector<std::pair<int, std::string>> growth;
        for (const auto& [name, count] : after) {
            const auto found = before.find(name);
            const int change = count - (found == before.end() ? 0 : found->second);
            if (change != 0)
                growth.emplace_back(change, name);
        }
        std::sort(growth.begin(), growth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("live objects grown by class:");
        for (int i = 0; i < int(growth.size()); ++i) {
            const bool named = growth[i].second.find("kx::") == 0 || growth[i].second.find("Movie") != std::string::npos ||
                               growth[i].second.find("Stack") != std::string::npos;
            if (i < top || named)
                std::printf(" %s %+d;", growth[i].second.c_str(), growth[i].first);
        }
        std::printf("\n");
    }

private:
    // QtCore's hook slots for objects made and destroyed (qhooks_p.h).
    static constexpr int AddIndex = 3;
    static constexpr int RemoveIndex = 4;
    using Callback = void (*)(QObject*);

    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static std::unordered_set<QObject*>& live() {
        static std::unordered_set<QObject*> set;
        return set;
    }
    static void added(QObject* object) {
        {
            QMutexLocker lock(&mutex());
            live().insert(object);
        }
        if (s_previousAdd)
            reinterpret_cast<Callback>(s_previousAdd)(object);
    }
    static void removed(QObject* object) {
        {
            QMutexLocker lock(&mutex());
            live().erase(object);
        }
        if (s_previousRemove)
            reinterpret_cast<Callback>(s_previousRemove)(object);
    }

    static inline quintptr s_previousAdd = 0;
    static inline quintptr s_previousRemove = 0;
};

}  // namespace kxbench
