#include "platform/ui/dialog/TlsSettingsDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialog/MessageBoxes.h"

namespace {

// A field named by its label (without the colon), as every field of the programs is.
QLineEdit* AddField(QDialog& dialog, QFormLayout& form, const QString& label, const std::string& value) {
  auto* field = new QLineEdit(QString::fromStdString(value), &dialog);
  // Room for a path, and for the hint of what an empty field means.
  field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 48);
  QString name = label;
  name.remove(u'&');
  field->setAccessibleName(name);
  auto* caption = new QLabel(label + u':', &dialog);
  caption->setBuddy(field);
  form.addRow(caption, field);
  return field;
}

QCheckBox* AddCheck(QDialog& dialog, QFormLayout& form, const QString& label, bool on) {
  auto* check = new QCheckBox(label, &dialog);
  check->setChecked(on);
  form.addRow(check);
  return check;
}

std::string Read(const QLineEdit* field) { return field->text().trimmed().toStdString(); }

}  // namespace

int CTlsSettingsDialog::DoModal() {
  QWidget* parent = nullptr;
  if (ui::Window* owner = m_pOwner ? ui::Lookup(m_pOwner->m_hWnd) : nullptr) {
    parent = owner->Widget() ? owner->Widget()->window() : nullptr;
  }
  QDialog dialog(parent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("TlsSettingsDialog"));
  dialog.setWindowTitle(QStringLiteral("TLS Settings"));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  auto* form = new QFormLayout(&dialog);

  QLineEdit* serverName = nullptr;
  QLineEdit* caFile = nullptr;
  QCheckBox* verify = nullptr;
  QCheckBox* askClients = nullptr;
  if (!m_bServer) {
    serverName = AddField(dialog, *form, QStringLiteral("Server &name"), m_settings.serverName);
    serverName->setPlaceholderText(QStringLiteral("the address, checked as an IP address"));
    caFile = AddField(dialog, *form, QStringLiteral("C&A file"), m_settings.caFile);
    caFile->setPlaceholderText(QStringLiteral("the system's store"));
  }
  QLineEdit* certificate = AddField(dialog, *form, QStringLiteral("&Certificate file"), m_settings.certificateFile);
  QLineEdit* key = AddField(dialog, *form, QStringLiteral("&Key file"), m_settings.keyFile);
  if (m_bServer) {
    certificate->setPlaceholderText(QStringLiteral("a self-signed certificate of Kestrane's own"));
    askClients = AddCheck(dialog, *form, QStringLiteral("Ask clients for a certi&ficate"), m_settings.askClientCertificate);
    caFile = AddField(dialog, *form, QStringLiteral("C&A file"), m_settings.caFile);
  } else {
    certificate->setPlaceholderText(QStringLiteral("none: no client certificate"));
    verify = AddCheck(dialog, *form, QStringLiteral("&Verify the server's certificate"), m_settings.verify);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  TlsSettings chosen;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    chosen = m_settings;
    chosen.certificateFile = Read(certificate);
    chosen.keyFile = Read(key);
    chosen.caFile = Read(caFile);
    if (serverName) chosen.serverName = Read(serverName);
    if (verify) chosen.verify = verify->isChecked();
    if (askClients) chosen.askClientCertificate = askClients->isChecked();
    const std::string problem = CheckTlsFiles(chosen, m_bServer != FALSE);
    if (problem.empty()) {
      dialog.accept();
      return;
    }
    // The box belongs to this dialog; the fields keep what was typed.
    QMessageBox box(QMessageBox::Warning, ui::ToQString(ui::ApplicationName().view()),
                    QString::fromStdString(problem), QMessageBox::Ok, &dialog);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);

  (serverName ? serverName : certificate)->setFocus(Qt::OtherFocusReason);
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  m_settings = chosen;
  return IDOK;
}
