// The yardstick of the start-up timing: a bare Qt Quick window of the app's size showing
// one filled rectangle. Prints how long after the process began its first frame was on
// screen, then quits. Run under the same display as the app.
// With --stay it stays open after its first frame until ended, for the resident memory
// benchmark (bench/first_page_memory.sh) to read its size as it reads the app's.
#include "platform/host_info/process_age.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool stay = app.arguments().contains(QStringLiteral("--stay"));
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"#0A0F0C\" }\n", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root)
        return 1;
    view.setContent(QUrl(), &component, root);
    bool reported = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (reported)
            return;
        reported = true;
        QTextStream(stdout) << "first frame after " << qRound(kx::msSinceProcessStart()) << " ms\n";
        if (!stay)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    view.show();
    return app.exec();
}
