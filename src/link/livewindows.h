#pragma once
// The on-line monitor's live windows besides the trend: bar graphs and
// instant values of one display group, and every channel at once; the
// Window menu commands that open them and the two tilings of the monitor's
// windows.
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QScrollBar;
class QTabBar;

namespace reclink {

// One panel of instant values (also the all-channel window's).
struct ValuePanel {
  QFrame* Picture1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label9 = nullptr;
  std::array<QLabel*, 4> Lamp{};  // Label5..Label8: levels 1..4
};

class frmComBargraph : public QWidget {
 public:
  explicit frmComBargraph(QWidget* parent = nullptr);
  ~frmComBargraph() override;
  void Form_Load();
  void TabStrip1_Click();
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;
  QTabBar* TabStrip1;
  std::array<QFrame*, 10> Picture1{};
  std::array<QFrame*, 10> Picture2{};  // the bars
  std::array<QLabel*, 10> Label1{};
  // The bars' height and top, twips.
  std::array<double, 10> BarHeight{}, BarTop{};
  void SetBar(int i, double height);

 protected:
  void closeEvent(QCloseEvent* e) override;
};

class frmComInstantvalue : public QWidget {
 public:
  explicit frmComInstantvalue(QWidget* parent = nullptr);
  ~frmComInstantvalue() override;
  void Form_Load();
  void TabStrip1_Click();
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;
  QTabBar* TabStrip1;
  std::array<ValuePanel, 10> Panel{};

 protected:
  void closeEvent(QCloseEvent* e) override;
};

class frmComWholedisplay : public QWidget {
 public:
  explicit frmComWholedisplay(QWidget* parent = nullptr);
  ~frmComWholedisplay() override;
  void Form_Load();
  void Form_Resize();
  void HScroll1_Change();
  void VScroll1_Change();
  bool InLoad = false;
  int PanelAreaWidth = 13215;
  int PanelAreaHeight = 0;
  QFrame* Picture3;  // the visible part
  QFrame* Picture2;  // the panel area
  std::array<ValuePanel, 36> Panel{};  // positions 1..35
  QScrollBar *VScroll1, *HScroll1;
  // Outer size in twips.
  double OuterWidth() const;
  double OuterHeight() const;
  void SetOuterSize(double width, double height);
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

void subComBarInit();
void subComBarUpdate();
void subComInstantInit();
void subComInstantUpdate();
void subComWholeInit();
void subComWholeUpdate();

frmComBargraph* ComBarForm();
frmComInstantvalue* ComInstForm();
frmComWholedisplay* ComWholeForm();
// Unloads the live windows whose flags are set (the next session's start).
void UnloadComWindows();

// Window menu commands in monitor views.
void mnuWindowTrando_Click();
// A new trend window of the monitor with its caption.
void OpenComTrend(const QString& caption);
void mnuWindowAllmoment_Click();
void mnuWindowBarGrafu_Click();
void ShowComInstant();  // Window > instant values while DisplayMode is not 1
void subTileComWindowsVer();
void subTileComWindowsHori();

}  // namespace reclink
