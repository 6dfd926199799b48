#pragma once
// Printer selection and the print command. The current printer is Qt's
// printer; a PDF file is offered as a printer of its own ("PDF"). The print
// dialog runs behind a test hook.
#include <QString>
#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;

namespace print {

// The device name under which a PDF file is offered as a printer.
inline const QString kPdfPrinterName = QStringLiteral("PDF");

// The current printer.
QPrinter& CurrentPrinter();
// The installed printers' device names, the PDF file last.
QStringList PrinterNames();

// SavedDevName, SavedPaperSize, SavedOrient, SavedPaperBin := the current
// printer's.
void GetPrinterSetting();
// Makes the printer of that name (without regard to letter case) current
// and gives it the paper, orientation and bin; false when no printer has
// that name.
bool SetPrinterSetting(const QString& devName, std::int16_t paperSize, std::int16_t orient, std::int16_t bin);
// The print dialog for the current printer; true when confirmed. The
// printer keeps the orientation it had before the dialog.
bool ShowPrinter(std::int32_t flags, QWidget* owner);

// A test handler in place of the dialog: it may change the printer and
// answers true for OK.
using PrintDialogHandler = std::function<bool(QPrinter&)>;
void SetPrintDialogHandler(PrintDialogHandler handler);  // empty: the real dialog

// Prints the current slot's trend as File > Print does, from saving the
// window to filling the point buffer for the screen again; a failed job is
// reported. The retrieval timer is the caller's.
void PrintCommand(QWidget* owner);

// Prints with the current printer's settings, the geometry, the tables and
// the point buffer as they stand: asks for the PDF file's name when it has
// none, and reports a failure. Each job has a printer of its own, so none
// inherits the state of an earlier one. False when nothing was printed.
bool PrintOnCurrentPrinter(QWidget* owner);

}  // namespace print
