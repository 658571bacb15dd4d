# Precompiled headers: the Qt, QCoro, Boost.JSON and standard headers nearly every source includes are
# parsed once per kind of target instead of once per file, which takes most of the time of a clean build.
#
# - lidora_core precompiles them for itself (position-independent code, a static library);
# - the test programs and benchmarks share one precompiled set owned by the object library
#   lidora_programs_pch, compiled as they are: GCC refuses a precompiled header made with other
#   position-independence flags or with a macro the user defines differently;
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
  <QtWidgets/QListView> <QtWidgets/QStyledItemDelegate> <QtGui/QShortcut> <QtWidgets/QDialog>
  <QtConcurrent/QtConcurrentRun>
  <QCoro/QCoroTask> <QCoro/QCoroSignal> <QCoro/QCoroFuture>
  <boost/json/value.hpp> <boost/json/object.hpp> <boost/json/array.hpp> <boost/json/parse.hpp>)
# Test programs and benchmarks: no Qt Test headers. Qt Test defines the test's own build and source
# folders as macros its headers look at, which differ from one test folder to the next, and GCC uses a
# precompiled header only where every macro it was made with is defined the same way.
set(LIDORA_PCH_PROGRAMS
  ${LIDORA_PCH_CLIENT}
  <QtCore/QTemporaryDir> <QtCore/QElapsedTimer> <QtCore/QProcess> <QtGui/QAccessible>
  <QtNetwork/QNetworkReply> <QtNetwork/QTcpServer> <QtNetwork/QTcpSocket>)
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
# the headers of the list for executables that link at least the same libraries. It is compiled as a
# position-independent executable is. The users may define more macros than the owner (Qt Test's,
# the test support's), as long as no precompiled header looks at them.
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
    # A program whose classes are all in its own source (which includes their moc output) gets an
    # empty file of moc output from AUTOMOC; loading the precompiled headers for it alone took about
    # two seconds per program.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
endfunction()
