#pragma once
// The IP address control: four fields of 0 to 255 in one frame. Its window text is the four
// numbers joined by dots (a blank field counts as 0); IPM_SETADDRESS and IPM_GETADDRESS carry the
// address as one number with the first field in the most significant byte.
#include <QFrame>
#include <QLineEdit>
#include <array>

#include "platform/ui/Control.h"

namespace ui {

class IpAddressControl : public Control {
 public:
  IpAddressControl(const DialogItem& item, HWND dialog, QWidget* parent);
  LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;
  QWidget* FocusTarget() const override;
  void FocusAndSelect() override;
  void SetAccessibleName(const QString& name) override;

 protected:
  QString Text() const override;
  void SetText(const QString& text) override;

 private:
  void SetAddress(DWORD address);
  DWORD Address(int* filledFields) const;

  QFrame* m_frame;
  std::array<QLineEdit*, 4> m_fields{};
};

}  // namespace ui
