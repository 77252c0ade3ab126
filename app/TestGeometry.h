#pragma once
// A seam for the end-to-end tests. When the environment variable
// TINKOLA_TEST_GEOMETRY names a file, every time one of the program's windows
// or menus is shown the program appends to that file a block describing every
// visible window: each named widget and each named menu action with its global
// rectangle and its text. Nothing else changes; without the variable nothing
// is installed.
//
// The file is plain UTF-8 text, one item per line, fields split by a tab:
//   show<TAB><name of the window or menu that was shown>
//   <objectName><TAB><x><TAB><y><TAB><width><TAB><height><TAB><text><TAB>
//     <window><TAB><flags><TAB><needed width><TAB><needed height>
// A block ends with the line "end". Tabs, line breaks and backslashes in a
// text are written as \t, \n and \\. A window without a name is written
// as "~" and its class; a label or button without one as "~", its class, "#"
// and its number in the window. <window> names the item's window; <flags>
// holds "l" for a label with a text, "b" for a button, "s" for a widget inside
// a scroll area; for a label with a text the needed size is what its whole text takes at its width (a wrapping label's
// width is its own: 0).

#include <QString>

class QWidget;

inline constexpr const char* kTestGeometryVariable = "TINKOLA_TEST_GEOMETRY";

// Installs the seam on the running application when the variable is set.
void InstallTestGeometry();

// Appends one block for AShown to the file; false when it cannot be written.
bool WriteTestGeometry(const QString& AFileName, const QWidget* AShown);
