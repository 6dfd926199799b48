// Joins three record files of one recorder as a person would, through the
// main window's File > join, and opens the joined file; writes PNGs of each
// step (run under a display, e.g. xvfb-run, with XDG_DATA_HOME pointing at a
// scratch folder):
//   export_screenshot OUT_PREFIX [GROUPS [text]]
// GROUPS display groups (default 4), text files with "text". The second
// file's event file holds only its header (a recording without alarms).
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/state.h"
#include "export/frmfilecoupling.h"
#include "platform/appdir.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "support/recwriter.h"

namespace fs = std::filesystem;

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// Three files of one recorder at 10 s, six hours each: the second follows the
// first at once, the third starts half an hour after the second ends.
bool WriteThree(const fs::path& folder, int groups, zvtest::Encoding enc) {
  constexpr std::int64_t kStart = 1704067200;  // 2024/01/01 00:00:00
  constexpr std::int64_t kRecords = 6 * 360;
  const std::int64_t starts[3] = {kStart, kStart + kRecords * 10, kStart + 2 * kRecords * 10 + 1800};
  for (int i = 0; i < 3; ++i) {
    const std::string digits = "010" + std::to_string(i + 1);
    zvtest::MeasDesc s = zvtest::SimpleDesc(4, 3, 2, 0, starts[i], 4);
    s.fileName = "S" + digits + ".FDT";
    s.model = "SAMPLE RECORDER";
    s.serial = "SN000001";
    s.version = "V1.00";
    const char* tags[] = {"TEMP-IN", "TEMP-OUT", "PRESSURE", "FLOW"};
    for (int c = 0; c < 4; ++c) s.channels[c].tag = tags[c];
    s.dis[0].tag = "PUMP";
    s.dis[1].tag = "VALVE";
    s.groupCount = groups;
    s.groupCountText = std::string(9, ' ') + std::to_string(groups);  // the text header's count field
    s.groups.clear();
    for (int g = 1; g <= groups; ++g) s.groups.push_back({"GROUP " + std::to_string(g), {g % 4 + 1, (g + 1) % 4 + 1, 129}});
    if (!zvtest::WriteLargeMeasFile((folder / s.fileName).string(), s, enc, kRecords, starts[i])) return false;
    std::vector<zvtest::EventDesc> ev = {{starts[i] + 3600, 'A', i + 1, 1, 1, 1, ""},
                                         {starts[i] + 5400, 'A', i + 1, 1, 1, 0, ""},
                                         {starts[i] + 7200, 'M', 0, 0, 0, 0, "FILE " + digits}};
    if (i == 1) ev.clear();
    zvtest::EventHeader h{"A" + digits + ".FDT", s.model, s.serial, s.version};
    if (!zvtest::WriteEventFile((folder / ("A" + digits + ".FDT")).string(), ev, enc == zvtest::Encoding::Binary, h))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1100, 760);
  const fs::path folder = fs::path(platform::AppPath()) / "plant-a";
  fs::create_directories(folder);
  const int groups = argc > 2 ? std::atoi(argv[2]) : 4;
  const auto enc = argc > 3 && std::string(argv[3]) == "text" ? zvtest::Encoding::TextDi : zvtest::Encoding::Binary;
  if (!WriteThree(folder, groups, enc)) return 3;

  platform::SetMsgBoxHandler([](const QString& text, int, const QString&) {
    std::printf("message: %s\n", text.toUtf8().constData());
    return platform::vbOK;
  });
  platform::SetModalHandler([&](QDialog& d) {
    auto* c = dynamic_cast<exports::frmFileCoupling*>(&d);
    if (!c) return;
    d.move(f->x() + 60, f->y() + 80);
    c->SetFolder(QString::fromStdString(folder.string()));
    for (int i = 0; i < c->fileLocal->count(); ++i) c->fileLocal->item(i)->setSelected(true);
    c->cmdSelect_Click();
    Settle();
    c->grab().save(out + "-dialog.png");
    c->cmdCoupling_Click();
    Settle();
    c->grab().save(out + "-joined.png");
    c->accept();
  });
  QTimer::singleShot(300, [&] {
    f->mnuFileFileCoupling_Click();
    platform::SetModalHandler({});
    std::printf("open: %d\n", shell::targets::MeasFileOpen(QString::fromStdString((folder / "SC101.FDT").string())));
    const core::FileRec& r = core::FileRecArr[core::CurFileNo];
    std::printf("in use %d, records %lld, groups %d, alarms %d, messages %d\n", r.InUse ? 1 : 0,
                static_cast<long long>(r.RecCount), r.GroupCount, core::EventListRecArr[core::CurFileNo].AlarmCount,
                core::EventListRecArr[core::CurFileNo].MessageCount);
  });
  QTimer::singleShot(3000, [&] {
    f->grab().save(out + "-opened.png");
    QApplication::exit(0);
  });
  return app.exec();
}
