#pragma once
// The IP address control: four fields of 0 to 255 in one frame. Its window text is the four
// numbers joined by dots (a blank field counts as 0); IPM_SETADDRESS and IPM_GETADDRESS carry the
// address as one number with the first field in the most significant byte. A field may hold "300"
// while typed; it becomes 255 when left, and whatever reads the address reads four numbers of
// 0 to 255, never a text that something would take for a host name.
#include <QFrame>
#include <QLineEdit>
#include <array>

#include "platform/ui/dialog/Control.h"

namespace ui {

// A field's value as the control reads it: its number, 255 for anything larger, 0 for an empty
// or unreadable field.
unsigned AddressFieldValue(const QString& text);
// What a field shows once left: the value above, or the empty field as it was.
QString ClampedAddressField(const QString& text);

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
  // Puts every field in range, as happens when one is left or the address is read.
  void ClampFields() const;
  DWORD Address(int* filledFields) const;

  QFrame* m_frame;
  std::array<QLineEdit*, 4> m_fields{};
};

}  // namespace ui
