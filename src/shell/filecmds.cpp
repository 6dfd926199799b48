// The File menu commands of the main window.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/progress.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/binfile.h"
#include "platform/filedialog.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/frmmain.h"
#include "shell/frmopenselect.h"
#include "shell/targets.h"

namespace shell {
namespace {

using platform::MsgBox;
using platform::vbOKOnly;

// The entry of a folder whose name equals name without regard to ASCII case
// (the recorders' files were named on a system that ignores case), or an
// empty text.
QString FindNoCase(const QString& folder, const QString& name) {
  if (QFileInfo::exists(folder + u'/' + name)) return folder + u'/' + name;
  QDir dir(folder);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + u'/' + entry;
  return QString();
}

// Whether two paths name the same file, the names compared without regard to
// case.
bool SameFileNoCase(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  QFileInfo fa(a), fb(b);
  QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
  QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
  if (ca == cb) return true;
  QFileInfo da(fa.absolutePath()), db(fb.absolutePath());
  QString dirA = da.exists() ? da.canonicalFilePath() : da.absoluteFilePath();
  QString dirB = db.exists() ? db.canonicalFilePath() : db.absoluteFilePath();
  return dirA == dirB && fa.fileName().compare(fb.fileName(), Qt::CaseInsensitive) == 0;
}

void RemoveIfExists(const QString& path) {
  if (!path.isEmpty() && QFileInfo::exists(path)) QFile::remove(path);
}

}  // namespace

void frmMain::mnuFileOpen_Click() {
  for (;;) {
    frmOpenSelect dlg(this);
    platform::ShowModal(dlg);
    int choice = dlg.Chosen();
    if (choice == frmOpenSelect::Direct) {
      dlgCommonDialog.FileName = dlg.ChosenPath();
      // A refused name or a full set of slots brings the choice back.
      if (targets::MeasFileOpen(dlgCommonDialog.FileName) == 1) continue;
    } else if (choice == frmOpenSelect::Record) {
      targets::ShowGroupManager();
    }
    return;
  }
}

void frmMain::mnuFileAdditionView_Click() {
  platform::FileDialogRequest req;
  req.title = core::UiText(11171);
  req.filterText = core::UiText(11177);
  req.patterns = QStringLiteral("T*.FDT;D*.FDT;M*.FDT;E*.FDT");
  req.mustExist = true;
  std::optional<QString> chosen = platform::ShowFileDialog(this, req);
  if (!chosen) return;
  dlgCommonDialog.FileName = *chosen;
  const QString path = *chosen;

  // A file name of 2 to 8 characters and a four-character extension; its first
  // letter is the kind.
  QString title = path.mid(path.lastIndexOf(u'/') + 1);
  QString ext = path.right(3).toUpper();
  int kind = 0;
  if (title.size() >= 6 && title.size() <= 12 && title.at(title.size() - 4) == u'.' && ext == QLatin1String("FDT")) {
    static const QString kKinds = QStringLiteral("TDWMYRE");
    kind = static_cast<int>(kKinds.indexOf(title.at(0).toUpper())) + 1;
  }
  if (kind <= 0) {
    MsgBox(core::UiText(11112), vbOKOnly);
    return;
  }
  if (!targets::FindFreeTotalSlot()) {
    MsgBox(core::UiText(11113), vbOKOnly);
    return;
  }
  core::TotalSlotRec& slot = core::TotalSlotRecArr[core::CurTotalSlot];
  slot = core::TotalSlotRec{};
  slot.FilePath = path.toStdString();
  slot.FileLength = std::max<std::int64_t>(0, platform::FileLength(slot.FilePath));
  slot.Kind = static_cast<std::int16_t>(kind);
  // A file that cannot be read here goes to the loader all the same, which
  // reports it and gives the slot back.
  unsigned char b103 = 0xFF;
  platform::BinFile f(slot.FilePath, platform::BinFile::Read);
  if (!f.IsOpen() || !f.ReadAt(102, &b103, 1)) b103 = 0xFF;
  f.Close();
  if (b103 == 0) {
    slot.HdrBinary = 1;
    targets::ReadTotalFileBin();
  } else {
    slot.HdrBinary = 0;
    targets::ReadTotalFileText();
  }
}

void frmMain::mnuFileClose_Click() {
  if (QMdiSubWindow* sub = mdiArea()->activeSubWindow()) sub->close();
}

void frmMain::mnuFileSaveDispSet_Click() {
  // A failed write says so rather than passing in silence.
  if (targets::FFileWrite()) MsgBox(core::UiText(19502), vbOKOnly);
  else MsgBox(core::UiText(11107), vbOKOnly | platform::vbExclamation);
}

void frmMain::mnuFileChange_Click() {
  QWidget* active = ActiveForm();
  if (!active) {
    MsgBox(core::UiText(11131), vbOKOnly);
    return;
  }
  QString caption = active->windowTitle();
  if (caption == core::UiText(19728)) {
    MsgBox(core::UiText(11131), vbOKOnly);
    return;
  }
  int cut = -1;
  for (int i = 0; i < caption.size(); ++i)
    if (caption[i] == u'0' || caption[i] == u'1') { cut = i; break; }
  QString head = cut < 0 ? caption : caption.left(cut);
  bool total = false;
  for (const QString& c : core::WinCaptions)
    if (!c.isEmpty() && head == c) total = true;

  std::int16_t kind = total ? 2 : 1;
  std::int16_t result = 0;
  if (total) {
    QString src = QString::fromStdString(core::TotalSlotRecArr[core::CurTotalSlot].FilePath);
    QString csv = src.left(src.size() - 4) + QStringLiteral(".CSV");
    if (targets::CsvExists(2) == 1) {
      MsgBox(core::UiText(11130), vbOKOnly);
      return;
    }
    result = targets::TotalToCsv(csv);
  } else {
    QString src = QString::fromStdString(core::CurFile().FilePath);
    QString csv = src.left(src.size() - 4) + QStringLiteral(".CSV");
    QString ev = QString::fromStdString(core::CurEvents().AFilePath);
    QString evCsv = ev.isEmpty() ? QString() : ev.left(ev.size() - 4) + QStringLiteral(".CSV");
    if (targets::CsvExists(1) == 1) {
      MsgBox(core::UiText(11130), vbOKOnly);
      return;
    }
    result = targets::MeasToCsv(csv, evCsv);
  }
  if (result == 1) {
    MsgBox(core::UiText(11131), vbOKOnly);
    targets::KillCsv(kind);
  } else {
    MsgBox(core::UiText(11132), vbOKOnly);
  }
}

void frmMain::mnuFileSaveas_Click() {
  platform::FileDialogRequest req;
  req.title = core::UiText(11172);
  req.filterText = core::UiText(11173);
  req.patterns = QStringLiteral("S*.FDT");
  req.save = true;
  req.mustExist = false;
  std::optional<QString> chosen = platform::ShowFileDialog(this, req);
  if (!chosen) return;
  dlgSave.FileName = *chosen;
  const QFileInfo target(*chosen);
  const QString folder = target.absolutePath();
  const QString title = target.fileName();
  const QString source = QString::fromStdString(core::CurFile().FilePath);
  const QString sourceEvent = QString::fromStdString(core::CurEvents().AFilePath);

  // An existing file is never overwritten, whatever the case of its name, and
  // the file being saved from can never be the target.
  if (!FindNoCase(folder, title).isEmpty() || SameFileNoCase(*chosen, source) || SameFileNoCase(*chosen, sourceEvent)) {
    MsgBox(core::UiText(11181), vbOKOnly);
    return;
  }
  if (title.size() < 6 || title.size() > 12 || !title.startsWith(u'S', Qt::CaseInsensitive) ||
      !title.endsWith(QLatin1String("FDT"), Qt::CaseInsensitive)) {
    MsgBox(core::UiText(11180), vbOKOnly);
    return;
  }

  QString eventTarget;
  if (!sourceEvent.isEmpty()) {
    eventTarget = folder + u'/' + u'A' + title.mid(1);
    // Reading the source event file while writing over it would destroy it.
    if (SameFileNoCase(eventTarget, sourceEvent) || SameFileNoCase(eventTarget, source)) {
      MsgBox(core::UiText(11181), vbOKOnly);
      return;
    }
    QString existing = FindNoCase(folder, u'A' + title.mid(1));
    if (!existing.isEmpty()) {
      QString q = core::ReplacePlaceholder(core::UiText(11185), QStringLiteral("@SaveFileName@"), existing);
      if (MsgBox(q, platform::vbYesNo) != platform::vbYes) return;
      // Written over under its own name, and only once the new one is whole:
      // a failed save keeps the old event file.
      eventTarget = existing;
    }
  }

  core::ProgressShow(core::UiText(11186));
  int failKind = 0;
  if (targets::MeasRangeSave(*chosen) != 0) failKind = 3;
  else if (!eventTarget.isEmpty() && targets::AlarmRangeSave(eventTarget) != 0) failKind = 4;
  core::ProgressHide();
  if (failKind == 0) {
    MsgBox(core::UiText(11184), vbOKOnly);
    return;
  }
  MsgBox(core::UiText(failKind == 3 ? 11182 : 11183), vbOKOnly);
  // A failed save leaves nothing of its own; only the measurement file that
  // this command created goes when its event file could not follow. The
  // event target may be the user's older file and is never deleted here.
  if (failKind == 4) RemoveIfExists(*chosen);
}

void frmMain::mnuFilePrint_Click() {
  AutoFTPTimer.SetEnabled(false);
  targets::PrintTrend();
  subAutoFtpTimerRestore();
}

void frmMain::mnuFileV_Click() { targets::ShowPrintPreview(); }

void frmMain::mnuFileFileCoupling_Click() { targets::ShowFileCoupling(); }

}  // namespace shell
