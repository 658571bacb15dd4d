# Precompiled headers: the Qt, QCoro, Boost.JSON and standard headers nearly every source includes are
# parsed once per kind of target instead of once per file, which takes most of the time of a clean build.
#
# - lidora_core precompiles them for itself (position-independent code, a static library);
# - the test programs share one precompiled set owned by the object library lidora_test_pch, the
#   benchmarks another (lidora_bench_pch): GCC refuses a header precompiled for -fPIC in a -fPIE compile,
#   so the library's own set cannot be reused by executables;
# - lidora-server precompiles its own (cpp-httplib, SQLite, Boost.JSON).
# LIDORA_PRECOMPILED_HEADERS=OFF builds without them (every source still includes what it uses).
option(LIDORA_PRECOMPILED_HEADERS "Precompile the common Qt, QCoro, Boost and standard headers" ON)

set(LIDORA_PCH_STD <algorithm> <cmath> <functional> <memory> <optional> <utility> <vector>)
set(LIDORA_PCH_CLIENT
  ${LIDORA_PCH_STD}
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QList> <QtCore/QLocale> <QtCore/QObject>
  <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QString> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>
  <QtCore/QAbstractListModel> <QtCore/QFile> <QtCore/QDir>
  <QtGui/QColor> <QtGui/QFont> <QtGui/QFontMetrics> <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QMouseEvent>
  <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QPixmap> <QtGui/QIcon>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QFrame> <QtWidgets/QVBoxLayout>
  <QtWidgets/QHBoxLayout> <QtWidgets/QGridLayout> <QtWidgets/QScrollArea> <QtWidgets/QScrollBar>
  <QtWidgets/QStackedWidget> <QtWidgets/QToolButton> <QtWidgets/QPushButton> <QtWidgets/QLineEdit>
  <QtWidgets/QListView> <QtWidgets/QStyledItemDelegate> <QtWidgets/QShortcut> <QtWidgets/QDialog>
  <QtNetwork/QNetworkReply>
  <QtConcurrent/QtConcurrentRun>
  <QCoro/QCoroTask> <QCoro/QCoroSignal> <QCoro/QCoroFuture>
  <boost/json/value.hpp> <boost/json/object.hpp> <boost/json/array.hpp> <boost/json/parse.hpp>)
set(LIDORA_PCH_TESTS
  ${LIDORA_PCH_CLIENT}
  <QtTest/QTest> <QtTest/QSignalSpy> <QtCore/QTemporaryDir> <QtCore/QElapsedTimer> <QtCore/QProcess>
  <QtGui/QAccessible> <QtNetwork/QTcpServer> <QtNetwork/QTcpSocket>)
set(LIDORA_PCH_SERVER
  ${LIDORA_PCH_STD} <array> <chrono> <cstdint> <map> <mutex> <stdexcept> <string> <string_view>
  <httplib.h> <sqlite3.h> <sodium.h>
  <boost/json/value.hpp> <boost/json/object.hpp> <boost/json/array.hpp> <boost/json/parse.hpp>
  <boost/json/serialize.hpp>)

# lidora_precompile(<target> <list variable>): the target precompiles the headers of the list.
function(lidora_precompile target list)
  if(LIDORA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${${list}})
  endif()
endfunction()

# lidora_add_pch_owner(<owner> <list variable> <link libraries...>): an object library that precompiles
# the headers of the list for executables linking the same libraries. It is compiled as a
# position-independent executable is, and carries the same usage requirements (include folders and
# definitions: GCC refuses a precompiled header made with a macro the user does not define).
function(lidora_add_pch_owner owner list)
  if(NOT LIDORA_PRECOMPILED_HEADERS OR TARGET ${owner})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Owner of shared precompiled headers; compiles to nothing.\n")
  endif()
  add_library(${owner} OBJECT ${source})
  target_link_libraries(${owner} PRIVATE ${ARGN})
  set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_compile_options(${owner} PRIVATE -fPIE)
  lidora_set_warnings(${owner})
  target_precompile_headers(${owner} PRIVATE ${${list}})
endfunction()

# lidora_reuse_pch(<target> <owner>): the executable uses the owner's precompiled headers.
function(lidora_reuse_pch target owner)
  if(LIDORA_PRECOMPILED_HEADERS AND TARGET ${owner})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
