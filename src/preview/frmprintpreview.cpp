#include "preview/frmprintpreview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/mdiframe.h"
#include "platform/modal.h"
#include "platform/vbnum.h"
#include "print/dialogs.h"
#include "print/job.h"
#include "print/printer.h"
#include "print/state.h"

namespace preview {
namespace {

// The single preview window. It is reset when the window closes or is destroyed, so
// ShowPrintPreview builds a fresh one next time.
frmPrintpreview*& Instance() {
  static frmPrintpreview* w = nullptr;
  return w;
}

// Rounds half to even, then narrows to 32 bits.
std::int32_t R32(double v) { return static_cast<std::int32_t>(platform::RoundToInt(v)); }
// Saturates rather than wraps; for example, 40000 becomes 32767.
std::int16_t Clamp16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); }

// One toolbar button: its slot in Command1, the UiText id of its caption, and its left edge and
// width in twips.
struct ButtonDesign {
  int index, caption, left, width;
};
constexpr ButtonDesign kButtons[] = {
    {0, 11017, 0, 615},     {1, 11018, 720, 1095},  {2, 11019, 1920, 1215}, {3, 11020, 3240, 855},
    {4, 11021, 4200, 1333}, {5, 11022, 5640, 1575}, {6, 11023, 7320, 855},  {7, 11024, 8280, 975},
    {9, 11005, 9360, 975},  {10, 11006, 10440, 975}, {8, 11025, 11520, 735},
};

// The grey border above and beside the paper, twips.
constexpr std::int32_t kPaperMargin = 80;

// Twips to whole pixels, rounded; for example, 615 twips gives 41 pixels.
int Px(double twips) { return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel)); }

}  // namespace

frmPrintpreview* PreviewWindow() { return Instance(); }

// Form_Load runs only when the window is created; later calls just bring the existing window to
// the front.
frmPrintpreview* ShowPrintPreview() {
  if (!Instance()) {
    Instance() = new frmPrintpreview();
    Instance()->Form_Load();
  }
  Instance()->show();
  Instance()->raise();
  Instance()->activateWindow();
  return Instance();
}

frmPrintpreview::frmPrintpreview() : QWidget(nullptr) {
  // Closing deletes the window, and the destructor then releases the picture boxes in order.
  setAttribute(Qt::WA_DeleteOnClose);
  Picture4 = new QWidget(this);
  Picture4->setGeometry(0, 0, Px(14055), Px(495));
  for (const ButtonDesign& b : kButtons) {
    auto* btn = new QPushButton(Picture4);
    btn->setGeometry(Px(b.left), Px(120), Px(b.width), Px(375));
    const int index = b.index;
    // Each button's lambda captures its own index, which Command1_Click switches on.
    connect(btn, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
    Command1[static_cast<std::size_t>(b.index)] = btn;
  }
  // Picture3 is the grey view, Picture1 the paper inside it, and Picture2 the printable area on
  // the paper that all drawing goes to.
  Picture3 = std::make_unique<platform::PictureBox>(this, 0);
  Picture3->g().BackColor = 0x808080;
  Picture3->Move(0, 600, 15000, 9000);
  Picture1 = std::make_unique<platform::PictureBox>(Picture3.get(), 0);
  Picture1->g().BackColor = 0xE0E0E0;
  Picture2 = std::make_unique<platform::PictureBox>(Picture1.get(), 0);
  Picture2->g().BackColor = 0xFFFFFF;
  VScroll1 = std::make_unique<platform::ScrollBarBox>(Picture3.get(), false);
  HScroll1 = std::make_unique<platform::ScrollBarBox>(Picture3.get(), true);
  for (platform::ScrollBar* s : {static_cast<platform::ScrollBar*>(VScroll1.get()), static_cast<platform::ScrollBar*>(HScroll1.get())}) {
    s->SetMin(0);
    // The ranges stay 0 to 0 until PlacePaper sets them from the paper and view sizes.
    s->SetMax(0);
    s->SetSmallChange(100);
    s->SetLargeChange(1000);
  }
  VScroll1->Move(15000 - 255, 0, 255, 9000);
  HScroll1->Move(0, 9000 - 255, 15000 - 255, 255);
  VScroll1->Change = [this] { VScroll1_Change(); };
  HScroll1->Change = [this] { HScroll1_Change(); };
  // The hook goes through PreviewWindow, so it does nothing once no preview window exists;
  // Form_Unload also clears it.
  print::PrnSetAppliedHook = [] {
    if (frmPrintpreview* w = PreviewWindow()) w->SettingsApplied();
  };
}

frmPrintpreview::~frmPrintpreview() {
  if (!unloaded_) Form_Unload();
  if (Instance() == this) Instance() = nullptr;
  // The controls go before the widgets that hold them.
  VScroll1.reset();
  HScroll1.reset();
  Picture2.reset();
  Picture1.reset();
  Picture3.reset();
}

void frmPrintpreview::Form_Load() {
  if (TimerOffHook) TimerOffHook();
  setWindowTitle(core::UiText(10710));
  for (const ButtonDesign& b : kButtons) Command1[static_cast<std::size_t>(b.index)]->setText(core::UiText(b.caption));
  // Every load starts at half size.
  print::PrvZoom = 0.5;
  // As wide and as high as the screen: the frame with its title bar, so that
  // the scroll bars stay on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) platform::FitFrame(this, screen->availableGeometry(), true);
  Form_Resize();
  print::PrintInit();
  print::PrnFirstCh = 0;
  print::PrintGeometry();
  core::DisplayRec& d = core::CurDisplay();
  // The trend's view range is saved here, because page moves overwrite it and Form_Unload puts it
  // back.
  print::SavedWinStart = d.ViewStart;
  print::SavedWinEnd = d.ViewEnd;
  // An empty PrvNav makes the first Build keep page 0 instead of moving.
  print::PrvNav.clear();
  print::PrvPageNo = 0;
  // Orientation 2 draws the landscape page; any other value draws the portrait page, both with
  // data reloaded.
  if (core::PaperOrient == 2) DispWidth(1);
  else DispHeight(1);
  SetPageButtons();
}

void frmPrintpreview::Form_Activate() {
  // A window system may still report an activation of the closed window.
  if (unloaded_) return;
  // The main window stays disabled while the preview is active.
  if (MainEnableHook) MainEnableHook(false);
}

void frmPrintpreview::Form_Resize() {
  // The pixel size is converted to twips; for example, 1000 pixels gives 15000 twips.
  const double w = width() * platform::kTwipsPerPixel, h = height() * platform::kTwipsPerPixel;
  Picture3->SetWidth(w);
  // The horizontal bar spans the view width minus the vertical bar, and the vertical bar stands at
  // that x.
  const double bar = Picture3->ScaleWidth() - VScroll1->Width();
  HScroll1->SetWidth(bar);
  VScroll1->SetLeft(bar);
  const double rest = h - Picture3->Top();
  // The heights change only when the window is taller than the view's top, so the view height
  // never becomes zero or negative.
  if (rest > 0) {
    Picture3->SetHeight(rest);
    VScroll1->SetHeight(Picture3->ScaleHeight());
    HScroll1->SetTop(Picture3->ScaleHeight() - HScroll1->Height());
  }
  Picture3->Cls();
  // Before the first Build, shown_ is 0 and PlacePaper returns at once.
  PlacePaper();
}

void frmPrintpreview::Form_Unload() {
  // Both closeEvent and the destructor call this, so unloaded_ makes it run only once.
  if (unloaded_) return;
  unloaded_ = true;
  core::DisplayRec& d = core::CurDisplay();
  d.ViewStart = print::SavedWinStart;
  d.ViewEnd = print::SavedWinEnd;
  // However the window closes, the trend is drawn again for its own window.
  core::TrendRedrawPending = true;
  if (MainEnableHook) MainEnableHook(true);
  if (TimerRestoreHook) TimerRestoreHook();
  if (print::PrnSetAppliedHook) print::PrnSetAppliedHook = nullptr;
}

void frmPrintpreview::closeEvent(QCloseEvent* e) {
  Form_Unload();
  // The instance is cleared here already, so a ShowPrintPreview during the close builds a new
  // window.
  if (Instance() == this) Instance() = nullptr;
  e->accept();
}

void frmPrintpreview::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Skips resize events that arrive before the picture boxes exist.
  if (Picture3) Form_Resize();
}

void frmPrintpreview::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmPrintpreview::VScroll1_Change() {
  // At value 0 the paper's top stands kPaperMargin below the view's top; larger values move it up.
  Picture1->SetTop(static_cast<float>(kPaperMargin - VScroll1->Value()));
}

void frmPrintpreview::HScroll1_Change() {
  const PreviewPageRec& r = PreviewPages[static_cast<std::size_t>(shown_)];
  // At value 0 the paper is centred. For example, a 14000-twip view and 5954-twip paper give a
  // left edge of 4023; negative values move the paper right.
  Picture1->SetLeft(static_cast<float>(r.ViewWidth / 2.0 - r.PaperWidth / 2.0 - HScroll1->Value()));
}

// The paper is centred in the view as it is now, and the scroll bars reach
// every edge of it at any zoom and window size, in both orientations: the
// page that prints must be seen whole. The bars keep their values as far as
// the new ranges allow, and the paper stands where they say.
void frmPrintpreview::PlacePaper() {
  // shown_ is 0 until the first Build, and then no page sizes exist to place.
  if (shown_ == 0) return;
  PreviewPageRec& r = PreviewPages[static_cast<std::size_t>(shown_)];
  r.ViewWidth = R32(Picture3->ScaleWidth() - VScroll1->Width());
  r.ViewHeight = R32(Picture3->ScaleHeight() - HScroll1->Height());
  // The amount by which the paper and its two margins overrun the view. For example, 80 + 8363 +
  // 80 - 8000 = 523 gives a maximum of 1523, including 1000 twips of slack.
  const std::int32_t vExcess = kPaperMargin + r.PaperHeight + kPaperMargin - r.ViewHeight;
  VScroll1->SetMin(0);
  VScroll1->SetMax(vExcess > 0 ? Clamp16(vExcess + 1000) : 0);
  const std::int32_t hExcess = kPaperMargin + r.PaperWidth + kPaperMargin - r.ViewWidth;
  // The horizontal range is symmetric because the paper is centred. An excess of 523 gives (524 /
  // 2) + 1000 = 1262, so the range is -1262 to 1262.
  const std::int16_t h = hExcess > 0 ? Clamp16((hExcess + 1) / 2 + 1000) : 0;
  HScroll1->SetMin(static_cast<std::int16_t>(-h));
  HScroll1->SetMax(h);
  // Values are clamped to the new ranges before the paper is moved to match them.
  for (platform::ScrollBarBox* bar : {VScroll1.get(), HScroll1.get()})
    bar->SetValue(std::clamp(bar->Value(), bar->Min(), bar->Max()));
  VScroll1_Change();
  HScroll1_Change();
}

void frmPrintpreview::DispHeight(std::int16_t reload) { Build(false, reload); }
void frmPrintpreview::DispWidth(std::int16_t reload) { Build(true, reload); }

void frmPrintpreview::Build(bool landscape, std::int16_t reload) {
  const double z = print::PrvZoom;
  // Both boxes stay hidden while the page is rebuilt and drawn, and become visible again at the
  // end.
  Picture1->SetVisible(false);
  Picture2->SetVisible(false);
  Picture2->Cls();

  // shown_ selects the PreviewPages entry: 1 for portrait, 2 for landscape.
  shown_ = landscape ? 2 : 1;
  PreviewPageRec& r = PreviewPages[shown_];
  // The paper size at zoom 1 is scaled by z. At 0.5 in portrait, the width is 5953.5, which rounds
  // to 5954, and the height is 8363.25, which rounds to 8363.
  r.PaperWidth = R32(z * (landscape ? 16726.5 : 11907));
  r.PaperHeight = R32(z * (landscape ? 11907 : 16726.5));
  Picture1->SetWidth(r.PaperWidth);
  Picture1->SetHeight(r.PaperHeight);
  Picture1->Cls();
  // The printable rectangle comes from print::L values scaled by the zoom; its width and height
  // are the paper's inner size less the scaled amounts.
  r.PictLeft = R32(z * print::L(15104));
  r.PictTop = R32(z * print::L(15105));
  r.PictWidth = R32(Picture1->ScaleWidth() - z * print::L(15106));
  r.PictHeight = R32(Picture1->ScaleHeight() - z * print::L(15107));
  Picture2->Move(r.PictLeft, r.PictTop, r.PictWidth, r.PictHeight);
  Picture2->Cls();
  PlacePaper();

  // The page move: the pages are those the print job prints.
  const std::vector<print::PageSpec> pages = print::PageSequence();
  // Only "Next" and "Prev" move the page; "other" and an empty PrvNav keep the current one.
  if (print::PrvNav == "Next" || print::PrvNav == "Prev") {
    std::int32_t n = print::PrvPageNo + (print::PrvNav == "Next" ? 1 : -1);
    // The step cannot leave the print job's page list.
    n = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(pages.size()) - 1);
    print::PrvPageNo = n;
    const print::PageSpec& pageAt = pages[static_cast<std::size_t>(n)];
    core::DisplayRec& d = core::CurDisplay();
    // The page's range becomes the trend's view range, which the print routines below draw from.
    d.ViewStart = pageAt.start;
    d.ViewEnd = pageAt.end;
    print::PrnFirstCh = pageAt.firstCh;
  }
  SetPageButtons();

  // Data is read again only when reload is 1; Redraw passes 0 and keeps what is loaded.
  if (reload == 1) core::subOplRangeRead(print::PlotLength(landscape ? 2 : 1));

  platform::Surface& s = Picture2->g();
  // The surface is reset so settings left over from earlier drawing do not carry into this page.
  s.ForeColor = 0;
  s.DrawWidth = 1;
  s.SetFontBold(false);
  // The parts in the print job's order.
  try {
    HeaderDisp();
    // With a cursor mode set and a group other than 9, the flag table is drawn instead of the
    // cursor values.
    if (core::PrnCursorMode != 0 && core::CurDisplay().GroupNo != 9) {
      print::Page page = PreviewPage();
      print::FlagTablePrint(page);
    } else {
      CursorValueDisp();
    }
    // At most three scales, indices 0 to 2, are drawn.
    for (std::int16_t i = 0; i < print::ScaleCount && i <= 2; ++i) ScaleDisp(i);
    LengthLineDisp();
    WidthLineDisp();
    WakuDisp();
    BeforeDisp();
    // An "All" range uses the all-range cursor lines and the shared mark drawing.
    if (print::PrintRangeStr == "All") {
      AllMarkDisp();
      AllCursorLineDisp();
    } else {
      MarkDisp();
      CursorLineDisp();
    }
  } catch (const print::PageFault&) {
    // The page shows what was drawn; the window stays usable.
  }
  Picture1->SetVisible(true);
  Picture2->SetVisible(true);
}

print::Page frmPrintpreview::PreviewPage(bool allRange) {
  // Each part gets a fresh page bound to Picture2's surface. The page is scaled by the zoom and
  // sized to Picture2's inner size, and the full height is also the page height.
  print::Page page{Picture2->g()};
  page.k = print::PrvZoom;
  page.W = Picture2->ScaleWidth();
  page.H = page.SH = Picture2->ScaleHeight();
  page.preview = true;
  page.allRange = allRange;
  return page;
}

void frmPrintpreview::HeaderDisp() {
  print::Page p = PreviewPage();
  print::HeaderPrint(p);
}

void frmPrintpreview::CursorValueDisp() {
  print::Page p = PreviewPage();
  print::CursorValuePrint(p);
}

void frmPrintpreview::ScaleDisp(std::int16_t i) {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::ScalePrint(p, i) : print::ScalePrint_Ver(p, i);
}

void frmPrintpreview::LengthLineDisp() {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::LengthLinePrint(p, TimeDataDisp) : print::LengthLinePrint_Ver(p, TimeDataDisp);
}

// Passed to the length-line routine, which calls it for each time label.
void frmPrintpreview::TimeDataDisp(print::Page& page, bool horizontal, std::int32_t at, std::int32_t time) {
  print::TimeDataPrint(page, horizontal, at, time);
}

void frmPrintpreview::WidthLineDisp() {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::WidthLinePrint(p) : print::WidthLinePrint_Ver(p);
}

void frmPrintpreview::WakuDisp() {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::WakuPrint(p) : print::WakuPrint_Ver(p);
}

void frmPrintpreview::BeforeDisp() {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::BeforePrint(p, WaveDisp2) : print::BeforePrint_Ver(p, WaveDisp2);
}

void frmPrintpreview::WaveDisp2(print::Page& page, bool horizontal, std::int32_t pos, double extent, double origin,
                                const std::string& colour) {
  print::WavePrint2(page, horizontal, pos, extent, origin, colour);
}

void frmPrintpreview::MarkDisp() {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::MarkPrint(p) : print::MarkPrint_Ver(p);
}

// A continuous range's pages show the marks as a single window does.
void frmPrintpreview::AllMarkDisp() { MarkDisp(); }

void frmPrintpreview::CursorLineDisp() {
  print::Page p = PreviewPage();
  core::TrendHorizontal ? print::CursorLinePrint(p) : print::CursorLinePrint_Ver(p);
}

void frmPrintpreview::AllCursorLineDisp() {
  print::Page p = PreviewPage(true);
  core::TrendHorizontal ? print::CursorLinePrint(p) : print::CursorLinePrint_Ver(p);
}

// Prev needs a page before the current one, and Next needs one after it. For example, with 3 pages
// and page 2 shown, Next is disabled.
void frmPrintpreview::SetPageButtons() {
  const std::size_t pages = print::PageSequence().size();
  Command1[9]->setEnabled(print::PrvPageNo > 0);
  Command1[10]->setEnabled(static_cast<std::size_t>(print::PrvPageNo) + 1 < pages);
}

void frmPrintpreview::Redraw() {
  // Reload 0 redraws from the data already read.
  if (core::PaperOrient == 2) DispWidth(0);
  else DispHeight(0);
}

void frmPrintpreview::PrevPage() {
  print::PrvNav = "Prev";
  // An orientation other than 1 or 2 leaves the page as it is.
  if (core::PaperOrient == 1) DispHeight(1);
  else if (core::PaperOrient == 2) DispWidth(1);
}

void frmPrintpreview::NextPage() {
  print::PrvNav = "Next";
  if (core::PaperOrient == 1) DispHeight(1);
  else if (core::PaperOrient == 2) DispWidth(1);
}

void frmPrintpreview::ZoomChange(std::int16_t direction) {
  // Direction 1 zooms in by 0.1 up to 1.0; any other value zooms out by 0.1 down to 0.3.
  if (direction == 1) {
    print::PrvZoom += 0.1;
    if (print::PrvZoom >= 1.0) print::PrvZoom = 1.0;
  } else {
    print::PrvZoom -= 0.1;
    if (print::PrvZoom <= 0.3) print::PrvZoom = 0.3;
  }
}

void frmPrintpreview::PreviewClose() {
  core::TrendRedrawPending = true;
  close();
}

void frmPrintpreview::SettingsApplied() {
  // Called through PrnSetAppliedHook; the preview returns to the start with data reloaded.
  Command1[9]->setEnabled(false);
  print::PrvNav.clear();
  print::PrnFirstCh = 0;
  if (core::PaperOrient == 2) DispWidth(1);
  else DispHeight(1);
}

void frmPrintpreview::Command1_Click(int index) {
  // Setting "other" makes every redraw from these buttons keep the current page; Prev and Next
  // overwrite it.
  print::PrvNav = "other";
  switch (index) {
    case 0: {
      // The printer dialog starts from the saved settings, and a cancelled dialog leaves
      // everything unchanged.
      print::SetPrinterSetting(print::SavedDevName, print::SavedPaperSize, print::SavedOrient, print::SavedPaperBin);
      if (!print::ShowPrinter(0x1C000C, this)) return;
      print::GetPrinterSetting();
      if (print::SavedOrient == 1 || print::SavedOrient == 2) {
        // The page is redrawn after the dialog, with data reloaded only when the orientation
        // changed.
        const std::int16_t reload = core::PaperOrient != print::SavedOrient ? 1 : 0;
        core::PaperOrient = print::SavedOrient;
        if (core::PaperOrient == 1) DispHeight(reload);
        else DispWidth(reload);
      }
      print::PrintOnCurrentPrinter(this);
      return;
    }
    case 1: {
      print::dlgTitle dlg(this);
      platform::ShowModal(dlg);
      Redraw();
      return;
    }
    case 2: {
      print::dlgPrnSet dlg(this);
      // The page is not redrawn here.
      platform::ShowModal(dlg);
      return;
    }
    case 3: Redraw(); return;
    case 4:
      // The orientation is set both for the display and as the saved printer setting, and the data
      // is reloaded for the new plot length.
      core::PaperOrient = 1;
      print::SavedOrient = 1;
      DispHeight(1);
      return;
    case 5:
      core::PaperOrient = 2;
      print::SavedOrient = 2;
      DispWidth(1);
      return;
    case 6: ZoomChange(1); Redraw(); return;
    case 7: ZoomChange(2); Redraw(); return;
    case 8: PreviewClose(); return;
    case 9: PrevPage(); return;
    case 10: NextPage(); return;
    default: return;
  }
}

}  // namespace preview
