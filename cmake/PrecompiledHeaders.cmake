# Parsing Qt's headers is half of every file's compile time. The widget layers and the tests
# share one precompiled set each (Qt's headers only, never ours, so a change to ours rebuilds as
# before): a third of GCC's build time. GCC only: the sanitizer build with clang spends its time
# in code generation and gained nothing measurable.
option(PERSONNEL_PCH "Precompile Qt's headers (GCC)" ON)

set(PERSONNEL_PCH_WIDGET_HEADERS
  <QApplication> <QComboBox> <QDir> <QFile> <QFrame> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QHeaderView> <QLabel> <QLineEdit> <QPainter> <QPointer> <QPushButton> <QString>
  <QStringList> <QTableView> <QToolButton> <QVBoxLayout> <QVariant> <QWidget>)

function(personnel_pch_enabled out)
  if(PERSONNEL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The target that compiles the set; the others reuse it.
function(personnel_pch_make target)
  personnel_pch_enabled(on)
  if(on)
    target_precompile_headers(${target} PRIVATE ${ARGN} ${PERSONNEL_PCH_WIDGET_HEADERS})
  endif()
endfunction()

function(personnel_pch_reuse target holder)
  personnel_pch_enabled(on)
  if(on)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()
