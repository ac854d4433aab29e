#pragma once
// The three plain controls, each a thin skin over one toolkit widget; kept together because each
// is a handful of lines.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/dialog/Control.h"

namespace ui {

// A push button: clicking it sends WM_COMMAND with BN_CLICKED to the dialog. Never a default
// button: Enter on another control is the dialog's OK, not this button.
class ButtonControl : public Control {
 public:
  ButtonControl(const DialogItem& item, HWND dialog, QWidget* parent);
  LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;
  QPushButton* Button() const { return m_button; }

 protected:
  QString Text() const override { return m_button->text(); }
  void SetText(const QString& text) override { m_button->setText(text); }

 private:
  QPushButton* m_button;
};

// A single-line edit field.
class EditControl : public Control {
 public:
  EditControl(const DialogItem& item, HWND dialog, QWidget* parent);
  void FocusAndSelect() override;
  QLineEdit* Edit() const { return m_edit; }

 protected:
  // For a kind of field with a line edit of its own; the edit's parent owns it.
  EditControl(const DialogItem& item, HWND dialog, QLineEdit* edit);
  QString Text() const override { return m_edit->text(); }
  void SetText(const QString& text) override { m_edit->setText(text); }

 private:
  QLineEdit* m_edit;
};

// A left-aligned label.
class StaticControl : public Control {
 public:
  StaticControl(const DialogItem& item, HWND dialog, QWidget* parent);

 protected:
  QString Text() const override { return m_label->text(); }
  void SetText(const QString& text) override { m_label->setText(text); }

 private:
  QLabel* m_label;
};

}  // namespace ui
