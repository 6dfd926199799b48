/*
 * Keeps one process-wide QPrinter as the current printer, created on first use on A4 portrait with
 * PDF output when the system has no default printer. GetPrinterSetting and SetPrinterSetting move
 * its device, paper, orientation and bin to and from the Saved values, and ShowPrinter runs the
 * dialog or a test handler in its place. PrintCommand calls these in order: store the window,
 * compute geometry, apply saved settings, show the dialog, read the settings back, fill the point
 * buffer for the paper, initialise and print. It then refills the buffer for the screen. Each job
 * draws on a fresh printer copied from the current one.
 */
#include "print/printer.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/pagesurface.h"
#include "platform/vbnum.h"
#include "print/job.h"
#include "print/state.h"
#include "trend/trendwindow.h"

namespace print {
namespace {

// An empty handler here means ShowPrinter opens the real QPrintDialog.
PrintDialogHandler& DialogHandler() {
  static PrintDialogHandler h;
  return h;
}

bool IsPdf(const QPrinter& p) { return p.outputFormat() == QPrinter::PdfFormat; }

// A printer with the current printer's device, file, paper, bin, quality,
// colour and duplex that has printed nothing yet: a PDF engine that once
// failed to write drops all it is given later, so no job draws on the
// printer of an earlier one.
std::unique_ptr<QPrinter> JobPrinter(const QPrinter& from) {
  // A native printer gets the device name, and a PDF printer gets the output format. The output
  // file name is copied only when one is set.
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (IsPdf(from)) p->setOutputFormat(QPrinter::PdfFormat);
  else p->setPrinterName(from.printerName());
  if (!from.outputFileName().isEmpty()) p->setOutputFileName(from.outputFileName());
  p->setPageLayout(from.pageLayout());
  p->setPaperSource(from.paperSource());
  p->setResolution(from.resolution());
  p->setColorMode(from.colorMode());
  p->setDuplex(from.duplex());
  return p;
}

}  // namespace

QPrinter& CurrentPrinter() {
  // Created once on first call and held for the rest of the program.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    // Without an installed printer the PDF file is the printer.
    if (QPrinterInfo::defaultPrinter().isNull()) p->setOutputFormat(QPrinter::PdfFormat);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    return p;
  }();
  return *printer;
}

QStringList PrinterNames() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  // The PDF entry comes after every installed printer.
  names.append(kPdfPrinterName);
  return names;
}

void GetPrinterSetting() {
  QPrinter& p = CurrentPrinter();
  SavedDevName = IsPdf(p) ? kPdfPrinterName : p.printerName();
  SavedPaperSize = platform::PaperCodeOf(p.pageLayout().pageSize());
  // Orientation codes are 1 for portrait and 2 for landscape, the same codes PaperOrient uses when
  // a job starts.
  SavedOrient = p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  SavedPaperBin = static_cast<std::int16_t>(p.paperSource());
}

bool SetPrinterSetting(const QString& devName, std::int16_t paperSize, std::int16_t orient, std::int16_t bin) {
  QPrinter& p = CurrentPrinter();
  if (devName.compare(kPdfPrinterName, Qt::CaseInsensitive) == 0) {
    p.setOutputFormat(QPrinter::PdfFormat);
  } else {
    // Matching ignores letter case, but the installed printer's own spelling is what gets set. An
    // unknown name returns false before the printer is changed.
    QString found;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
      if (name.compare(devName, Qt::CaseInsensitive) == 0) {
        found = name;
        break;
      }
    if (found.isEmpty()) return false;
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(found);
  }
  p.setPageSize(platform::PageSizeOfCode(paperSize));
  // Any orientation code other than 1 or 2 keeps the printer's current orientation.
  if (orient == 1 || orient == 2)
    p.setPageOrientation(orient == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  p.setPaperSource(static_cast<QPrinter::PaperSource>(bin));
  return true;
}

void SetPrintDialogHandler(PrintDialogHandler handler) { DialogHandler() = std::move(handler); }

bool ShowPrinter(std::int32_t /*flags*/, QWidget* owner) {
  QPrinter& p = CurrentPrinter();
  const QPageLayout::Orientation kept = p.pageLayout().orientation();
  bool ok;
  if (DialogHandler()) {
    ok = DialogHandler()(p);
  } else {
    QPrintDialog dlg(&p, owner);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    ok = dlg.exec() == QDialog::Accepted;
  }
  if (!ok) return false;
  // A paper size the dialog left invalid is reported and replaced by A4.
  if (!p.pageLayout().pageSize().isValid()) {
    platform::MsgBox(QStringLiteral("The stecified size of the form can not be used."), platform::vbOKOnly,
                     QStringLiteral("Printer setting"));
    p.setPageSize(QPageSize(QPageSize::A4));
  }
  // The page's orientation comes from the program, not from the dialog.
  p.setPageOrientation(kept);
  return true;
}

bool PrintOnCurrentPrinter(QWidget* owner) {
  QPrinter& printer = CurrentPrinter();
  printer.setPageOrientation(core::PaperOrient == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A PDF printer without a file name asks for one first. Cancelling returns false, and nothing is
  // printed.
  if (IsPdf(printer) && printer.outputFileName().isEmpty()) {
    platform::FileDialogRequest req;
    req.title = core::UiText(11017);
    req.filterText = QStringLiteral("PDF (*.pdf)");
    req.patterns = QStringLiteral("*.pdf");
    req.save = true;
    req.mustExist = false;
    std::optional<QString> path = platform::ShowFileDialog(owner, req);
    if (!path) return false;
    printer.setOutputFileName(*path);
  }
  // The job draws on a copy of the current printer, not on the current printer itself.
  const std::unique_ptr<QPrinter> job = JobPrinter(printer);
  platform::PageSurface page(*job);
  if (TrendPrint(page)) return true;
  platform::MsgBox(core::UiText(11133), platform::vbOKOnly);
  return false;
}

void PrintCommand(QWidget* owner) {
  core::DisplayRec& d = core::CurDisplay();
  // The window is stored before the geometry is computed and before anything else changes.
  SavedWinStart = d.ViewStart;
  SavedWinEnd = d.ViewEnd;
  PrintGeometry();
  // The result is ignored: a saved name no longer installed leaves the printer as it was.
  SetPrinterSetting(SavedDevName, SavedPaperSize, SavedOrient, SavedPaperBin);
  if (ShowPrinter(0x1C000C, owner)) {
    GetPrinterSetting();
    if (SavedOrient == 1 || SavedOrient == 2) core::PaperOrient = SavedOrient;
    // The point buffer is filled for the plot length of the chosen paper before printing.
    core::subOplRangeRead(PlotLength(core::PaperOrient));
    PrintInit();
    PrintOnCurrentPrinter(owner);
  }
  // The screen's point buffer again, whatever became of the job.
  if (trend::TrendWindow* w = d.TrendForm) {
    const double len = w->Horizontal() ? w->Picture1->ScaleWidth() : w->Picture1->ScaleHeight();
    core::subOplRangeRead(static_cast<std::int32_t>(platform::RoundToInt(len)));
  }
}

}  // namespace print
