# Precompiled headers: the Qt, QCoro and standard headers that most of our files include,
# parsed once per target instead of once per file. Only system headers go in, so the
# precompiled header is the same in every clone and the compiler cache can reuse it.
set(KORVANTA_PCH_HEADERS
  <algorithm> <functional> <memory> <optional> <stdexcept> <utility> <vector>
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
  <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant>)

# korvanta_precompile(target [CORO] [QUICK] [TESTS]): CORO adds QCoro's task, QUICK adds
# Qt Quick, TESTS adds GoogleTest and Qt Test; each only for targets that link them.
function(korvanta_precompile target)
  cmake_parse_arguments(PCH "CORO;QUICK;TESTS" "" "" ${ARGN})
  set(_headers ${KORVANTA_PCH_HEADERS})
  if(PCH_CORO)
    list(APPEND _headers <QCoro/QCoroTask>)
  endif()
  if(PCH_QUICK)
    list(APPEND _headers <QQuickItem> <QQuickWindow> <QtQml/qqmlregistration.h>)
  endif()
  if(PCH_TESTS)
    list(APPEND _headers <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QtTest/QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()
