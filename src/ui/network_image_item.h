// The state behind KxNetworkImage: loads the picture at `url` through the app's image
// loader, decoded `decodeWidth` pixels wide (0: at its own size; below 0: not known
// yet, so nothing is fetched until it is), and draws it.
// `status` tells the view what to show: nothing asked for (no address), loading, the
// picture, or a failure. A picture already in memory shows at once; one that is not is
// fetched once the item is near view (it stays loading until then).
#pragma once

#include "ui/near_view.h"
#include "ui/rounded_image_item.h"

#include <QString>

#include <optional>

namespace kx {

class NetworkImageItem : public RoundedImageItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxNetworkImageItem)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth WRITE setDecodeWidth NOTIFY decodeWidthChanged)
    Q_PROPERTY(int status READ status NOTIFY statusChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit NetworkImageItem(QQuickItem* parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    int decodeWidth() const { return m_decodeWidth; }
    void setDecodeWidth(int width);
    int status() const { return int(m_status); }

signals:
    void urlChanged();
    void decodeWidthChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void reload();
    void load();
    void fetch(quint64 generation);
    std::optional<int> decodeWidthOption() const {
        return m_decodeWidth > 0 ? std::optional<int>(m_decodeWidth) : std::nullopt;
    }
    void setStatus(Status status);

    QString m_url;
    int m_decodeWidth = 0;
    Status m_status = Null;
    bool m_complete = false;
    quint64 m_generation = 0;  // only the latest load may land
    NearViewWatch m_nearView;  // active while a fetch waits for the item to come near
};

}  // namespace kx
