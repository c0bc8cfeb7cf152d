// Deletes a download record together with all its files.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

class OfflineStore;

class OfflineItemRemover {
public:
    explicit OfflineItemRemover(std::shared_ptr<OfflineStore> store);
    virtual ~OfflineItemRemover() = default;

    // Deletes the video, its partial file, the three subtitle files and any subtitle
    // refresh left behind (".moi"), then the record. File errors are ignored (the record
    // still goes); store errors reach the caller. Nothing for an unknown id.
    virtual QCoro::Task<> deleteItem(QString id);

private:
    std::shared_ptr<OfflineStore> m_store;
};

}  // namespace kx
