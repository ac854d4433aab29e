#pragma once
// A control of a dialog: its identifier, its widget and the messages every control answers
// (its window text). Each kind adds the messages of its own.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Window.h"

namespace ui {

class Control : public Window {
 public:
  Control(const DialogItem& item, HWND dialog);

  int Id() const { return m_id; }
  ControlKind Kind() const { return m_kind; }
  HWND Dialog() const { return m_dialog; }
  QWidget* Widget() const override { return m_widget; }
  LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The widget that takes the keyboard focus when the control gets it.
  virtual QWidget* FocusTarget() const { return m_widget; }
  // Puts the focus in the control with its text selected, as a refused field is shown.
  virtual void FocusAndSelect();
  virtual void SetAccessibleName(const QString& name);

 protected:
  void SetWidget(QWidget* widget);
  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;

 private:
  int m_id;
  ControlKind m_kind;
  HWND m_dialog;
  QPointer<QWidget> m_widget;
};


}  // namespace ui
