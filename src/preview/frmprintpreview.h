#pragma once
// The print preview: the page that the print job puts on paper, drawn on a
// picture at a zoom, one page of the job's page sequence at a time, with the
// buttons to print, edit the title and the print settings, redraw, turn the
// page, zoom and page through.
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls_widget.h"
#include "print/page.h"

class QPushButton;

namespace preview {

// The page geometry of one orientation, twips.
struct PreviewPageRec {
  std::int32_t ViewWidth = 0;   // the view that shows the paper, scroll bars off
  std::int32_t ViewHeight = 0;
  std::int32_t PaperWidth = 0, PaperHeight = 0;
  std::int32_t PictLeft = 0, PictTop = 0;
  std::int32_t PictWidth = 0, PictHeight = 0;
};
// By orientation 1 (portrait) and 2 (landscape); element 0 unused.
inline std::array<PreviewPageRec, 3> PreviewPages{};

// What the preview needs of the main window, installed by it.
inline void (*MainEnableHook)(bool enabled) = nullptr;
inline void (*TimerOffHook)() = nullptr;
inline void (*TimerRestoreHook)() = nullptr;

class frmPrintpreview : public QWidget {
 public:
  frmPrintpreview();
  ~frmPrintpreview() override;

  // Event handlers.
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  void Command1_Click(int index);
  void VScroll1_Change();
  void HScroll1_Change();

  // Builds the page of the current page number, portrait or landscape;
  // reload 1 reads the page's points again.
  void DispHeight(std::int16_t reload);
  void DispWidth(std::int16_t reload);
  void PrevPage();
  void NextPage();
  void ZoomChange(std::int16_t direction);
  void PreviewClose();
  // After the print settings dialog's OK: back to the first page.
  void SettingsApplied();

  // The page parts on the page picture at the zoom, each in the trend's
  // layout, drawn by the print job's own parts.
  void HeaderDisp();
  void CursorValueDisp();
  void ScaleDisp(std::int16_t i);
  void LengthLineDisp();
  void WidthLineDisp();
  void WakuDisp();
  void BeforeDisp();
  void MarkDisp();
  void CursorLineDisp();
  // The marks and cursors of a page of a continuous range.
  void AllMarkDisp();
  void AllCursorLineDisp();
  // One pen and one time label of the page picture: drawn as on paper.
  static void WaveDisp2(print::Page& page, bool horizontal, std::int32_t pos, double extent, double origin,
                        const std::string& colour);
  static void TimeDataDisp(print::Page& page, bool horizontal, std::int32_t at, std::int32_t time);

  std::unique_ptr<platform::PictureBox> Picture3;  // the view
  std::unique_ptr<platform::PictureBox> Picture1;  // the paper
  std::unique_ptr<platform::PictureBox> Picture2;  // the page picture
  std::unique_ptr<platform::ScrollBarBox> VScroll1, HScroll1;
  QWidget* Picture4 = nullptr;                      // the button bar
  std::array<QPushButton*, 11> Command1{};

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Build(bool landscape, std::int16_t reload);
  // The page picture as a page to draw on; a page of a continuous range
  // sets allRange.
  print::Page PreviewPage(bool allRange = false);
  void PlacePaper();
  void Redraw();
  void SetPageButtons();
  bool unloaded_ = false;
  int shown_ = 0;  // the orientation of the page on show, 0 before the first
};

// The one preview window while it is open, else null.
frmPrintpreview* PreviewWindow();
// Shows the preview (a new one when none is open), modeless and without an
// owner.
frmPrintpreview* ShowPrintPreview();

}  // namespace preview
