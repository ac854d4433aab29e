#pragma once
// The window a box or dialog of the layer opens over: the newest modal one still open (a dialog
// that opened it through the program), else its owner's window. Over the newest, so that nothing
// beneath takes a click while it waits.
class CWnd;
class QWidget;

namespace ui {

QWidget* ModalParent(CWnd* owner);

}  // namespace ui
