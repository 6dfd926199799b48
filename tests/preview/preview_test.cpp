// The print preview on an opened file, offscreen: zoom, paper, page moves,
// the marks and cursors of continuous pages, closing, and its page against
// the PDF page of the same job.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "preview/frmprintpreview.h"
#include "print/dialogs.h"
#include "print/printer.h"
#include "print/state.h"
#include "shell/targets.h"
#include "trendview/fixture.h"

namespace {

using preview::frmPrintpreview;

class PreviewTest : public tvtest::TrendViewTest {
 protected:
  void TearDown() override {
    if (frmPrintpreview* w = preview::PreviewWindow()) w->close();
    Flush();
    print::SetPrintDialogHandler({});
    platform::SetNowForTest(std::nullopt);
    TrendViewTest::TearDown();
  }
  frmPrintpreview* OpenPreview(const zvtest::MeasDesc& desc) {
    if (!Open(desc)) return nullptr;
    form->mnuFileV_Click();
    Flush();
    return preview::PreviewWindow();
  }
  static bool Enabled(frmPrintpreview* w, int i) { return w->Command1[static_cast<std::size_t>(i)]->isEnabled(); }
};

TEST_F(PreviewTest, ZoomSteps) {
  frmPrintpreview* w = OpenPreview(Desc(600, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(print::PrvZoom, 0.5);
  const double in[] = {0.6, 0.7, 0.8, 0.9};
  for (double z : in) {
    w->Command1_Click(6);
    EXPECT_NEAR(print::PrvZoom, z, 1e-9);
  }
  w->Command1_Click(6);
  EXPECT_LT(print::PrvZoom, 1.0);  // just below one: not clamped yet
  w->Command1_Click(6);
  EXPECT_EQ(print::PrvZoom, 1.0);
  w->Command1_Click(6);
  EXPECT_EQ(print::PrvZoom, 1.0);
  print::PrvZoom = 0.5;
  w->Command1_Click(7);
  EXPECT_NEAR(print::PrvZoom, 0.4, 1e-9);
  w->Command1_Click(7);
  EXPECT_GT(print::PrvZoom, 0.3);  // just above
  w->Command1_Click(7);
  EXPECT_EQ(print::PrvZoom, 0.3);
}

TEST_F(PreviewTest, PaperAtHalfZoom) {
  frmPrintpreview* w = OpenPreview(Desc(600, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  const preview::PreviewPageRec& r = preview::PreviewPages[1];
  EXPECT_EQ(r.PaperWidth, 5954);
  EXPECT_EQ(r.PaperHeight, 8363);
  EXPECT_EQ(r.PictLeft, 50);
  EXPECT_EQ(r.PictWidth, 5954 - 100);
  EXPECT_EQ(w->Picture1->Left(), (w->Picture3->ScaleWidth() - w->VScroll1->Width()) / 2 - 5954 / 2.0);
  EXPECT_EQ(w->Picture1->Top(), 80);
  EXPECT_EQ(w->Picture2->Width(), 5854);
  // Landscape swaps the paper; the scroll bar moves it back and forth.
  w->Command1_Click(5);
  EXPECT_EQ(core::PaperOrient, 2);
  EXPECT_EQ(preview::PreviewPages[2].PaperWidth, 8363);
  w->VScroll1->SetMax(2000);
  w->VScroll1->SetValue(500);
  EXPECT_EQ(w->Picture1->Top(), 80 - 500);
  w->Command1_Click(4);
  EXPECT_EQ(core::PaperOrient, 1);
}

TEST_F(PreviewTest, PagesOfAContinuousRange) {
  frmPrintpreview* w = OpenPreview(Desc(7200, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Enabled(w, 9));
  EXPECT_FALSE(Enabled(w, 10));  // one window, one sheet
  // Continuous, the shown span as the step, four windows at most.
  core::DisplayRec& d = core::CurDisplay();
  print::SavedWinEnd = print::SavedWinStart + 600;
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  core::PrnPage = 2;
  w->SettingsApplied();
  EXPECT_TRUE(Enabled(w, 10));
  const std::int32_t start = print::SavedWinStart;
  for (int page = 1; page <= 3; ++page) {
    w->Command1_Click(10);
    EXPECT_EQ(print::PrvPageNo, page);
    EXPECT_EQ(d.ViewStart, start + 600 * page);
    EXPECT_EQ(d.ViewEnd - d.ViewStart, 600);
    EXPECT_TRUE(Enabled(w, 9));
  }
  EXPECT_FALSE(Enabled(w, 10));  // PrnPage + 2 windows
  w->Command1_Click(9);
  EXPECT_EQ(print::PrvPageNo, 2);
  EXPECT_EQ(d.ViewStart, start + 1200);
  EXPECT_TRUE(Enabled(w, 10));
}

TEST_F(PreviewTest, TwoSheetsOfALargeGroup) {
  zvtest::MeasDesc desc = Desc(3600, {{1, 2}}, 32, 2);
  ASSERT_NE(Open(desc), nullptr);
  core::CurDisplay().GroupNo = 9;
  form->mnuFileV_Click();
  frmPrintpreview* w = preview::PreviewWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(print::TwoPage);
  EXPECT_TRUE(Enabled(w, 10));
  // "Screen": Next shows the second half and disables itself.
  w->Command1_Click(10);
  EXPECT_EQ(print::PrvPageNo, 1);
  EXPECT_EQ(print::PrnFirstCh, 17);
  EXPECT_FALSE(Enabled(w, 10));
  EXPECT_TRUE(Enabled(w, 9));
  w->Command1_Click(9);
  EXPECT_EQ(print::PrnFirstCh, 0);
  EXPECT_FALSE(Enabled(w, 9));

  // "All": the first Next stays in the window, the second moves on.
  print::SavedWinEnd = print::SavedWinStart + 600;
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  core::PrnPage = 0;
  w->SettingsApplied();
  const std::int32_t start = core::CurDisplay().ViewStart;
  w->Command1_Click(10);
  EXPECT_EQ(core::CurDisplay().ViewStart, start);
  EXPECT_EQ(print::PrnFirstCh, 17);
  w->Command1_Click(10);
  EXPECT_EQ(core::CurDisplay().ViewStart, start + 600);
  EXPECT_EQ(print::PrnFirstCh, 0);
}

TEST_F(PreviewTest, ClosingByTheCloseBoxRestoresEverything) {
  ASSERT_NE(Open(Desc(7200, {{1, 2}})), nullptr);
  core::CurDisplay().ViewEnd = core::CurDisplay().ViewStart + 600;  // the trend zoomed in
  const std::int32_t start = core::CurDisplay().ViewStart, end = core::CurDisplay().ViewEnd;
  form->mnuFileV_Click();
  frmPrintpreview* w = preview::PreviewWindow();
  ASSERT_NE(w, nullptr);
  w->Form_Activate();
  EXPECT_FALSE(form->isEnabled());
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  w->SettingsApplied();
  w->Command1_Click(10);
  EXPECT_NE(core::CurDisplay().ViewStart, start);
  core::TrendRedrawPending = false;
  w->close();  // the window's own close box
  Flush();
  EXPECT_EQ(preview::PreviewWindow(), nullptr);
  EXPECT_EQ(core::CurDisplay().ViewStart, start);
  EXPECT_EQ(core::CurDisplay().ViewEnd, end);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(core::TrendRedrawPending);
  // The main window's next activation redraws the trend and clears it.
  form->MDIForm_Activate();
  EXPECT_FALSE(core::TrendRedrawPending);
  // A second opening starts on page 0 of the trend's window.
  w = preview::ShowPrintPreview();
  EXPECT_EQ(print::PrvPageNo, 0);
  EXPECT_EQ(print::SavedWinStart, start);
}

TEST_F(PreviewTest, ContinuousPagesDrawMarksAndCursors) {
  zvtest::MeasDesc desc = Desc(3600, {{1, 2}});
  ASSERT_NE(Open(desc), nullptr);
  core::DisplayRec& d = core::CurDisplay();
  d.Cursor1Set = true;
  d.Cursor1Time = d.ViewStart + 100;
  core::TrendHorizontal = true;
  form->mnuFileV_Click();
  frmPrintpreview* w = preview::PreviewWindow();
  ASSERT_NE(w, nullptr);
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  w->SettingsApplied();
  // Cyan shows on the page: the cursor line of the continuous page.
  const QImage img = w->Picture2->raster().Image();
  int cyan = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == qRgb(0, 255, 255)) ++cyan;
  EXPECT_GT(cyan, 50);
}

// As wide and as high as the screen is the window's outer size: the frame
// with its title bar fills the screen's available area, and both scroll bars
// lie on the screen. Also when it opens before any other window is framed.
TEST_F(PreviewTest, FrameFillsTheScreensAvailableArea) {
  for (bool mainShown : {true, false}) {
    SCOPED_TRACE(mainShown ? "main window shown" : "main window hidden");
    if (!mainShown) {
      form->hide();
      Flush();
    }
    frmPrintpreview* w = OpenPreview(Desc(600, {{1, 2}}));
    ASSERT_NE(w, nullptr);
    Flush();
    ASSERT_NE(w->frameGeometry().size(), w->size()) << "the window is framed";
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->frameGeometry(), avail);
    for (const QWidget* b : {static_cast<QWidget*>(w->HScroll1.get()), static_cast<QWidget*>(w->VScroll1.get())}) {
      const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
      EXPECT_TRUE(avail.contains(onScreen)) << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
                                            << onScreen.height();
    }
    w->close();
    Flush();
  }
}

TEST_F(PreviewTest, ResizingLaysOutTheViewAndItsScrollBars) {
  frmPrintpreview* w = OpenPreview(Desc(600, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  w->resize(800, 600);
  Flush();
  EXPECT_EQ(w->Picture3->Width(), 800 * 15);
  EXPECT_EQ(w->Picture3->Height(), 600 * 15 - 600);
  EXPECT_EQ(w->VScroll1->Left(), 800 * 15 - 255);
  EXPECT_EQ(w->HScroll1->Top(), 600 * 15 - 600 - 255);
  // Lower than the view's top: only the widths follow.
  w->resize(700, 30);
  Flush();
  EXPECT_EQ(w->Picture3->Width(), 700 * 15);
  EXPECT_EQ(w->Picture3->Height(), 600 * 15 - 600);
}

// Every edge of the paper can be brought into the view with the scroll
// bars, whatever the zoom, the window's size and the orientation; the paper
// stands where the bars' values say, before and after the page is built anew.
TEST_F(PreviewTest, EveryPartOfThePaperCanBeReached) {
  frmPrintpreview* w = OpenPreview(Desc(600, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  struct Case {
    int orient, widthPx, heightPx, zoomSteps;  // zoom 0.5 + 0.1 x steps
  } cases[] = {
      {2, 1280, 1000, 6},  // landscape at zoom 1.0: wider than the 15000-twip view
      {1, 700, 1000, 6},   // portrait in a narrow window
      {1, 700, 1000, -3},  // portrait at zoom 0.3 still wider than the window
      {2, 1920, 1080, 6},  // landscape in a wide window: no scrolling across
      {1, 1920, 1080, 0},
      {2, 500, 300, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orient << " " << c.widthPx << "x" << c.heightPx << " " << c.zoomSteps);
    w->resize(c.widthPx, c.heightPx);
    Flush();
    print::PrvZoom = 0.5;
    w->Command1_Click(c.orient == 1 ? 4 : 5);
    for (int i = 0; i < std::abs(c.zoomSteps); ++i) w->Command1_Click(c.zoomSteps > 0 ? 6 : 7);
    const double viewW = w->Picture3->ScaleWidth() - w->VScroll1->Width();
    const double viewH = w->Picture3->ScaleHeight() - w->HScroll1->Height();
    const double paperW = w->Picture1->Width(), paperH = w->Picture1->Height();
    ASSERT_EQ(paperW, preview::PreviewPages[static_cast<std::size_t>(c.orient)].PaperWidth);
    // Across: at one end the left edge shows, at the other the right edge.
    w->HScroll1->SetValue(w->HScroll1->Min());
    EXPECT_GE(w->Picture1->Left(), 0);
    w->HScroll1->SetValue(w->HScroll1->Max());
    EXPECT_LE(w->Picture1->Left() + paperW, viewW);
    if (paperW + 160 <= viewW) {
      EXPECT_EQ(w->HScroll1->Min(), 0);
      EXPECT_EQ(w->HScroll1->Max(), 0);
      EXPECT_EQ(w->Picture1->Left(), viewW / 2 - paperW / 2);
    }
    // Down: the top edge at 0, the bottom edge at the end.
    w->VScroll1->SetValue(0);
    EXPECT_EQ(w->Picture1->Top(), 80);
    w->VScroll1->SetValue(w->VScroll1->Max());
    EXPECT_LE(w->Picture1->Top() + paperH, viewH);
    // A new build keeps the paper where the bars say.
    const std::int16_t h = w->HScroll1->Max(), v = w->VScroll1->Max();
    w->Command1_Click(3);
    EXPECT_EQ(w->HScroll1->Value(), h);
    EXPECT_EQ(w->VScroll1->Value(), v);
    EXPECT_EQ(w->Picture1->Left(), viewW / 2 - paperW / 2 - h);
    EXPECT_EQ(w->Picture1->Top(), 80 - v);
  }
}

// Print settings, accepted or cancelled, then Close: the main window is
// enabled, and an activation of the closed preview that the window system
// delivers late does not disable it again.
TEST_F(PreviewTest, MainWindowIsUsableAfterPrintSettingsAndClose) {
  ASSERT_NE(Open(Desc(600, {{1, 2}})), nullptr);
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    form->mnuFileV_Click();
    Flush();
    frmPrintpreview* w = preview::PreviewWindow();
    ASSERT_NE(w, nullptr);
    w->Form_Activate();
    EXPECT_FALSE(form->isEnabled());
    platform::SetModalHandler([accept](QDialog& d) {
      auto* settings = dynamic_cast<print::dlgPrnSet*>(&d);
      ASSERT_NE(settings, nullptr);
      if (accept) settings->OKButton_Click();
      else settings->CancelButton_Click();
    });
    w->Command1_Click(2);
    platform::SetModalHandler({});
    w->Form_Activate();  // back from the dialog
    EXPECT_FALSE(form->isEnabled());
    w->Command1_Click(8);
    EXPECT_TRUE(form->isEnabled());
    w->Form_Activate();
    EXPECT_TRUE(form->isEnabled());
    Flush();
    EXPECT_EQ(preview::PreviewWindow(), nullptr);
    EXPECT_TRUE(form->isEnabled());
  }
}

// Dark pixels of a that have a dark pixel of b within r pixels, as a share.
double Covered(const QImage& a, const QImage& b, int dx, int dy, int r, QRect area) {
  int dark = 0, hit = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(a.pixel(x, y)) > 100) continue;
      ++dark;
      bool found = false;
      for (int v = -r; v <= r && !found; ++v)
        for (int u = -r; u <= r && !found; ++u) {
          const int bx = x + dx + u, by = y + dy + v;
          if (bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && qGray(b.pixel(bx, by)) <= 160) found = true;
        }
      if (found) ++hit;
    }
  return dark ? static_cast<double>(hit) / dark : 0;
}

TEST_F(PreviewTest, PreviewPageMatchesThePdfPage) {
  platform::SetNowForTest(1714550400);
  frmPrintpreview* w = OpenPreview(Desc(3600, {{1, 2, 3}}));
  ASSERT_NE(w, nullptr);
  // Zoom 1: 15 twips a pixel, as a PDF page rendered at 96 dpi.
  while (print::PrvZoom < 1.0) w->Command1_Click(6);
  const QImage page = w->Picture2->raster().Image();
  const QString pdf = QString::fromStdString(dir()) + QStringLiteral("/preview.pdf");
  print::SetPrintDialogHandler([&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  });
  w->Command1_Click(0);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString png = QString::fromStdString(dir()) + QStringLiteral("/pdfpage");
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, png});
  const QImage paper(png + QStringLiteral(".png"));
  ASSERT_FALSE(paper.isNull());
  // The logical page lies centred on the A4 sheet: (11906 - 11680) / 2 and
  // (16838 - 16495) / 2 twips in. Header, value table, scales and the top
  // of the chart are compared (the bottom of the paper's layout follows the
  // sheet's height, the preview's the picture's).
  const int dx = static_cast<int>(std::lround(113 / 15.0)), dy = static_cast<int>(std::lround(171.5 / 15.0));
  const QRect area(0, 0, std::min(page.width(), 740), 9000 / 15);
  EXPECT_GT(Covered(page, paper, dx, dy, 3, area), 0.9);
  EXPECT_GT(Covered(paper, page, -dx, -dy, 3, area.translated(dx, dy)), 0.9);
}

}  // namespace
