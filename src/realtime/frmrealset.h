#pragma once
// The real-time settings dialog: the connection settings of section REALTIME
// of the settings file, checked and written by Show, which then opens the
// real-time trend window.
#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace realtime {

class frmRealSet : public QDialog {
  Q_OBJECT
 public:
  explicit frmRealSet(QWidget* parent = nullptr);

  void Form_Load();
  void cmbCommunication_Click();
  void IP_LostFocus(int index);
  void txtSno_LostFocus();
  void cmdShow_Click();
  // Takes the controls into memory and writes six keys; false (nothing
  // written) when a box or a list holds no usable value.
  bool bsubIniWrite();

  QLabel *Label2, *Label4, *Label9, *Label5, *Label3, *Label10, *Label11;
  std::array<QLabel*, 3> DotLabels{};  // Label6..Label8
  QComboBox *cmbCommunication, *cmbCycle, *cmbCom, *cmbRate, *cmbParity;
  QLineEdit* txtSno;
  std::array<QLineEdit*, 4> IP{};
  QGroupBox *Frame1, *Frame2;
  QPushButton* cmdShow;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool subRealIniRead2();
  bool subRealControlsInit();
  void subSetDefaults();
  void subEtherFrameOn();
  void subSerialFrameOn();
  // The 0..255 check of a number box; false (message shown, focus back,
  // text selected) when it fails. An empty box passes when allowEmpty.
  bool FieldCheck(QLineEdit* box, bool allowEmpty);
  bool checking_ = false;
};

// The default address of the recorder.
inline constexpr const char* kRealDefaultIp = "192.168.0.1";

// Opens the dialog modally (the Communication menu's real-time entry).
void ShowRealSet();
// Shows the real-time trend window (set by the window's code).
inline std::function<void()> ShowRealTrendHook;

}  // namespace realtime
